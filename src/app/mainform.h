#pragma once
// The main window "Stavora Designer": an MDI area of document windows
// (labels, label jobs, appointment jobs), the toolbar and menus, the
// "Object Properties" panel on the right, the status bar with the hints,
// and the tray icon with its Print submenu.
//
// Other windows plug in without changing it: the views of documents come
// from a DocumentViewFactory, the property inspector fills the panel through
// SetInspector, the hot-key table answers through SetHotkeys, and every
// command is a QAction found by its name (Action("FileNew1")).

#include "app/documentdialogs.h"
#include "app/maindialogs.h"
#include "app/maindocuments.h"
#include "app/mainlabelhost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

class AppServices;
class DocumentViewFactory;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class TadpMRU;
class TMDILabel;
class Tlogindlg;

// The window's duties to its documents are three collaborators it owns: the
// document set (the MDI children: finding, opening, arranging them), the
// label windows' host and the dialogs the documents ask through. Members
// other windows call stay here as forwards.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* OpenLabelsKey = MainDocuments::OpenLabelsKey;
    static constexpr char MRUKey[] = "Software\\Tarnell\\Stavora\\MRU";
    static constexpr char OpenFilter[] = "Stavora Files (*.lbl;*.lbj;*.lba)|*.lbl;*.lbj;*.lba|Labels (*.lbl)|*.lbl|"
                                         "Label Jobs (*.lbj)|*.lbj|Appointment Jobs (*.lba)|*.lba|All Files (*.*)|*.*";

    // dialogs: null for Qt's own. registryFile: the registry store (empty:
    // the user's). The steps of the window's creation run in FormCreate.
    TMainForm(AppServices& services, MainDialogs* dialogs = nullptr, QString registryFile = {},
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The creation steps after the window is built: log lines, binding,
    // login, classes, recent documents, the printer check. Errors reach the
    // caller (the program hands them to the application-wide handler).
    void FormCreate(const QStringList& arguments, Tlogindlg* loginDialog);

    // ---- collaborators -------------------------------------------------------
    MainDocuments& DocumentSet() const { return *documents_; }
    MainLabelHost& LabelHost() const { return *labelHost_; }
    DocumentDialogs& Dialogs() const { return *documentDialogs_; }

    // ---- plug points ---------------------------------------------------------
    void SetViewFactory(std::unique_ptr<DocumentViewFactory> factory);
    void SetHotkeys(HotkeyHooks* hooks) { labelHost_->SetHotkeys(hooks); }
    void SetInspector(InspectorHooks* hooks, QWidget* panel);
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QMenu* Menu(const QString& name) const { return menus_.value(name); }
    QToolBar* ToolBar() const { return toolBar_; }
    QMdiArea* MdiArea() const { return mdi_; }
    QSystemTrayIcon* TrayIcon() const { return tray_; }
    QMenu* TrayPrintMenu() const { return trayPrint_; }
    TadpMRU* MRU() const { return mru_; }
    QLabel* ObjectTypeLabel() const { return typeLabel_; }
    AppServices& services() const { return services_; }
    // The images of the recent-documents list (4 label, 20 label job).
    QIcon Image(int index) const { return DocumentImage(index); }

    // ---- documents -----------------------------------------------------------
    TMDILabel* OpenDocument(const QString& fileName, int kind) { return documents_->OpenDocument(fileName, kind); }
    TMDILabel* GetLabel(const QString& fileName, bool openIfMissing)
    {
        return documents_->GetLabel(fileName, openIfMissing);
    }
    void SaveDocumentAs(const QString& fileName);
    TMDILabel* ActiveLabelWindow() const { return documents_->Active(); }
    bool IsLabelActive() const;
    bool IsJobActive() const;
    bool SelectionEditable() const;
    QList<DocumentSubWindow*> Children() const { return documents_->Children(); }
    QList<TMDILabel*> Documents() const { return documents_->Documents(); }
    DocumentSubWindow* SubWindowOf(const TMDILabel* document) const { return documents_->SubWindowOf(document); }

    void UpdateUi();
    void RefreshLabelCaptions();
    void CloseAllLabels();
    bool ClosingLabels() const { return closingLabels_; }
    void SaveOpenLabels() { documents_->SaveOpenLabels(); }
    void ReopenLabels() { documents_->ReopenLabels(); }
    void RebuildTrayPrintMenu();
    // The command line's document, or the last run's.
    void OpenFromCommandLine(const QStringList& arguments);

    // The commands of the menus.
    void NewDocument(int kind);
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileSaveAll();
    void Cascade() { documents_->Cascade(); }

    // The tray: hide to it, come back from it.
    void MinimizeToTray();
    void RestoreFromTray();
    void SetAlwaysOnTop(bool on);
    // Another copy asked this one to come to the front.
    void ComeToFront();

    // A second copy that is ending: it binds no further than its splash,
    // asks no questions at its close and writes neither the open-documents
    // list nor anything of the first copy's.
    void SetEndingWithoutClose(bool on);

    // What the hot-key window and the designer ask of the main window.
    int ShortCutForFile(const QString& fileName) { return labelHost_->ShortCutForFile(fileName); }
    void AddRecentFile(const QString& fileName) { labelHost_->AddRecentFile(fileName); }
    void ShowError(const QString& message) { documentDialogs_->ShowError(message); }
    // The program folder was found unwritable and the user told so: log
    // failures pass quietly from now on.
    void SetLogFailureReported() { labelHost_->SetLogFailureReported(); }

signals:
    // Emitted at every activation after the login and the version lines.
    void activated();
    // The close went through: the program ends.
    void closedGracefully();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The commands, by menu; each is a QAction named as Action() finds it.
    void buildActions();
    void buildFileActions();
    void buildEditActions();
    void buildWindowActions();
    void buildHelpActions();
    void buildMenus();
    void buildToolBar();
    void buildPanel();
    void buildTray();
    QAction* addAction(const QString& name, const QString& caption, const QString& icon,
                       const QString& hint, void (TMainForm::*slot)() = nullptr);
    void FormActivate();
    void rebuildWindowMenu();
    void runEditCommand(const QString& name);
    void printActive(bool preview);
    void helpCommand(int command);
    void setUpMRU();
    void timerTick();

    AppServices& services_;
    std::unique_ptr<MainDialogs> ownDialogs_;
    MainDialogs* dialogs_;
    QString registryFile_;
    std::unique_ptr<MainLabelHost> labelHost_;
    std::unique_ptr<DocumentDialogs> documentDialogs_;
    std::unique_ptr<MainDocuments> documents_;

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QWidget* inspectorHolder_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMenu* trayPrint_ = nullptr;
    QMenu* editPopup_ = nullptr;
    TadpMRU* mru_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QTimer timer1_;
    bool closingLabels_ = false;
    bool activating_ = false;
    bool endingWithoutClose_ = false;
};
