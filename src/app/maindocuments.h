#pragma once
// The main window's open documents: its MDI children, in the order they were
// made; opening a file into a new one, finding the one that shows a file, the
// active one, cascading them, and the registry list of those open at the
// close, which the next run reopens.

#include "label/jobs/documenthost.h"

#include <QIcon>
#include <QList>
#include <QMdiSubWindow>

#include <memory>

class AppServices;
class DocumentDialogs;
class DocumentView;
class DocumentViewFactory;
class QMdiArea;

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

// The images of the recent-documents list and of the document windows
// (4 label, 20 label job).
QIcon DocumentImage(int index);

class MainDocuments : public DocumentHost {
public:
    static constexpr char OpenLabelsKey[] = "Software\\Tarnell\\Stavora\\Openlabels";

    // The documents' windows go into `area`; each document is made with
    // `host` and `dialogs`. registryFile: the registry store (empty: the user's).
    MainDocuments(QMdiArea& area, AppServices& services, LabelWindowHost& host, DocumentDialogs& dialogs,
                  QString registryFile);
    ~MainDocuments() override;

    // The views the windows show their documents in; null keeps the present one.
    void SetViewFactory(std::unique_ptr<DocumentViewFactory> factory);

    // The MDI children in creation order (closed ones that wait to go are left out).
    QList<DocumentSubWindow*> Children() const;
    QList<TMDILabel*> Documents() const;
    DocumentSubWindow* SubWindowOf(const TMDILabel* document) const;
    // The active MDI child; null when there is none or it is closing.
    DocumentSubWindow* ActiveSubWindow() const;
    TMDILabel* Active() const;

    // A new window of `kind` with the file read into it when it exists.
    TMDILabel* OpenDocument(const QString& fileName, int kind);
    // A new, empty window of `kind` named "Newlabel", "NewJob" or
    // "NewApptsJob" and the number of open windows plus one; a label takes
    // the settings' font.
    TMDILabel* NewDocument(int kind);
    // Opens a file by its extension, compared with letter case; no window for others.
    TMDILabel* OpenByExtension(const QString& fileName);
    TMDILabel* GetLabel(const QString& fileName, bool openIfMissing) override;
    void BringToFront(TMDILabel* window) override;
    // The windows one behind the other, in creation order, the last in front.
    void Cascade();

    // The registry list of open documents: written at the close, read back
    // (files that are gone leave it) at the next start.
    void SaveOpenLabels();
    void ReopenLabels();

    // Each document's close question in turn; false at the first that refuses.
    bool CloseQuery();
    // Every window goes at once, without its close question.
    void DeleteAll();

private:
    int frameExtra(DocumentSubWindow* window) const;
    void place(DocumentSubWindow* window, int index) const;

    QMdiArea& area_;
    AppServices& services_;
    LabelWindowHost& host_;
    DocumentDialogs& dialogs_;
    QString registryFile_;
    std::unique_ptr<DocumentViewFactory> viewFactory_;
};
