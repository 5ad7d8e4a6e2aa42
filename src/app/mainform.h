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

#include "app/maindialogs.h"
#include "label/document/labelhost.h"
#include "label/jobs/documenthost.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

class AppServices;
class DocumentView;
class DocumentViewFactory;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class TadpMRU;
class TMDILabel;
class Tlogindlg;

// The hot-key table as the main window and its documents ask it.
class HotkeyHooks {
public:
    virtual ~HotkeyHooks() = default;
    virtual int ShortCutForFile(const QString& fileName) = 0;
    virtual QString ShortCutCaptionForFile(const QString& fileName) = 0;
    virtual void RenameHotkeyFile(const QString& oldName, const QString& newName) = 0;
    // The "Hotkey" pop-up item and the "HotKeys" command.
    virtual void AssignHotkeyToLabel(const QString& fileName) = 0;
    virtual void ShowHotkeys() = 0;
};

// The property panel as the main window asks it.
class InspectorHooks {
public:
    virtual ~InspectorHooks() = default;
    virtual void ShowInInspector(QObject* object) = 0; // null empties it
    virtual bool InspectorEditing() const = 0;
};

// One MDI child: the document and the widget that shows it. Closing asks the
// document's close question; a closed window goes after the current event.
class DocumentSubWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    DocumentSubWindow(std::unique_ptr<TMDILabel> document, QWidget* parent = nullptr);
    ~DocumentSubWindow() override;
    TMDILabel& document() const { return *document_; }
    DocumentView* view() const;
    bool isClosing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void syncCaption();
    std::unique_ptr<TMDILabel> document_;
    bool closing_ = false;
};

class TMainForm : public QMainWindow,
                  public LabelWindowHost,
                  public LabelWindowDialogs,
                  public DocumentHost,
                  public JobDialogs {
    Q_OBJECT
public:
    static constexpr char OpenLabelsKey[] = "Software\\Tarnell\\Stavora\\Openlabels";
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

    // ---- plug points ---------------------------------------------------------
    void SetViewFactory(std::unique_ptr<DocumentViewFactory> factory);
    void SetHotkeys(HotkeyHooks* hooks) { hotkeys_ = hooks; }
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
    QIcon Image(int index) const;

    // ---- documents -----------------------------------------------------------
    TMDILabel* OpenDocument(const QString& fileName, int kind);
    TMDILabel* GetLabel(const QString& fileName, bool openIfMissing) override;
    void BringToFront(TMDILabel* window) override;
    void SaveDocumentAs(const QString& fileName);
    TMDILabel* ActiveLabelWindow() const;
    bool IsLabelActive() const;
    bool IsJobActive() const;
    bool SelectionEditable() const;
    // The MDI children in creation order (closed ones that wait to go are left out).
    QList<DocumentSubWindow*> Children() const;
    QList<TMDILabel*> Documents() const;
    DocumentSubWindow* SubWindowOf(const TMDILabel* document) const;

    void UpdateUi() override;
    void RefreshLabelCaptions();
    void CloseAllLabels();
    bool ClosingLabels() const { return closingLabels_; }
    void SaveOpenLabels();
    void ReopenLabels();
    void RebuildTrayPrintMenu();
    // The command line's document, or the last run's.
    void OpenFromCommandLine(const QStringList& arguments);

    // The commands of the menus.
    void NewDocument(int kind);
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileSaveAll();
    void Cascade();
    // Opens a file by its extension, compared with letter case; no window for others.
    TMDILabel* OpenByExtension(const QString& fileName);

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

    // ---- LabelWindowHost ------------------------------------------------------
    QString ProgDir() const override;
    const ComponentClassRegistry& Classes() const override;
    PrinterSetup* PrinterSetupComponent() override;
    void EventLog(const QString& line) override;
    void ShowInInspector(QObject* object) override;
    bool InspectorEditing() const override;
    int ShortCutForFile(const QString& fileName) override;
    QString ShortCutCaptionForFile(const QString& fileName) override;
    void RenameHotkeyFile(const QString& oldName, const QString& newName) override;
    void AddRecentFile(const QString& fileName) override;
    // ---- LabelWindowDialogs ---------------------------------------------------
    bool ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    Answer AskYesNoCancel(const QString& message) override;
    bool ExecuteTextEditor(QStringList& lines) override;
    // ---- JobDialogs -----------------------------------------------------------
    bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) override;
    void ShowError(const QString& message) override;

    // Runs a step that writes the event log: a log that cannot be written is
    // reported once and then passed over, so the program keeps working.
    void WithLog(const std::function<void()>& step);
    // The program folder was found unwritable and the user told so: log
    // failures pass quietly from now on.
    void SetLogFailureReported() { logFailureReported_ = true; }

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
    void buildActions();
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
    void positionNew(DocumentSubWindow* window, int n);
    int frameExtra(DocumentSubWindow* window) const;
    void timerTick();

    AppServices& services_;
    std::unique_ptr<MainDialogs> ownDialogs_;
    MainDialogs* dialogs_;
    QString registryFile_;
    std::unique_ptr<DocumentViewFactory> viewFactory_;
    HotkeyHooks* hotkeys_ = nullptr;
    InspectorHooks* inspector_ = nullptr;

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
    bool logFailureReported_ = false;
};
