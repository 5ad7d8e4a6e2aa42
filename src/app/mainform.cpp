/*
 * Carries the main window's behaviour around its documents. It tears down in order, recomputes
 * which commands are enabled, closes label windows in two passes, opens what the command line asks
 * for, rebuilds the tray's print menu and runs the file commands. closingLabels_ is set while
 * labels close and is cleared only by the timer tick; in that span UpdateUi does nothing and
 * SelectionEditable is false. endingWithoutClose_ marks a copy that ends without closing: it
 * accepts its close without questions, skips activation, and leaves the recent list and the
 * exchange file alone.
 */
#include "app/mainform.h"

#include "app/core/appservices.h"
#include "app/commandline.h"
#include "app/documentviews.h"
#include "app/mru/adpmru.h"
#include "app/uirules.h"
#include "label/document/labelclasses.h"
#include "label/document/mdilabel.h"
#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "lib1/utils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>

TMainForm::~TMainForm()
{
    // The documents close before the services they use are gone. An ending
    // copy's list is the first copy's, read at its start: not written back.
    if (endingWithoutClose_ && mru_)
        mru_->SetRegistryPath(QString());
    // The host's MRU pointer is cleared along with the delete, so nothing is left pointing at the
    // freed list while the documents go.
    delete mru_;
    mru_ = nullptr;
    labelHost_->SetMRU(nullptr);
    // The documents go here without their close questions, and the session ends only after them.
    documents_->DeleteAll();
    services_.session.Terminate();
    // The exchange file is the running copy's, not a second copy's.
    const QString data = services_.progDir + QStringLiteral("Data.txt");
    if (!endingWithoutClose_ && QFile::exists(data))
        QFile::remove(data);
}

bool TMainForm::IsLabelActive() const
{
    try {
        const TMDILabel* d = ActiveLabelWindow();
        // Kind 0 is a label, and kinds 1 and 2 count as jobs in IsJobActive; any exception while
        // looking gives false.
        return d && d->Kind() == 0;
    } catch (...) {
        return false;
    }
}

bool TMainForm::IsJobActive() const
{
    try {
        const TMDILabel* d = ActiveLabelWindow();
        return d && (d->Kind() == 1 || d->Kind() == 2);
    } catch (...) {
        return false;
    }
}

bool TMainForm::SelectionEditable() const
{
    // While labels are closing, nothing counts as editable.
    if (closingLabels_)
        return false;
    DocumentSubWindow* w = documents_->ActiveSubWindow();
    return w && w->view() && !w->view()->SelectedControls().isEmpty();
}

void TMainForm::SaveDocumentAs(const QString& fileName)
{
    TMDILabel* d = ActiveLabelWindow();
    if (!d)
        return;
    if (fileName.isEmpty()) {
        // An empty name lets the document ask for a name itself.
        d->SaveLabelAs();
        return;
    }
    d->SaveLabelUnder(fileName);
}

namespace {

SelectedKind kindOfControl(QObject* control)
{
    // Most derived first: a PDF417 element counts as "other".
    if (qobject_cast<TEStPDF417Barcode*>(control))
        return SelectedKind::Other;
    if (qobject_cast<TELabel*>(control))
        return SelectedKind::Text;
    if (qobject_cast<TEImage*>(control))
        return SelectedKind::Graphic;
    if (qobject_cast<TEStBarcode*>(control))
        return SelectedKind::Barcode;
    if (qobject_cast<TEShape*>(control))
        return SelectedKind::Shape;
    if (qobject_cast<TELine*>(control))
        return SelectedKind::Line;
    return SelectedKind::Other;
}

void enable(QAction* action, bool on)
{
    // A missing action is skipped, so a name with no action behind it does nothing.
    if (action)
        action->setEnabled(on);
}

} // namespace

void TMainForm::UpdateUi()
{
    // Skipping the update while labels close keeps it from reading windows that are on their way
    // out.
    if (closingLabels_)
        return;
    // The title is set only when it differs, so repeated updates leave it alone.
    if (windowTitle() != QLatin1String(MainCaption))
        setWindowTitle(QLatin1String(MainCaption));

    UiInputs in;
    in.closingLabels = closingLabels_;
    in.previousTypeText = typeLabel_->text();
    in.anyPromptValue = services_.settings.AnyPromptValue();
    in.csType = services_.session.CSType();
    if (DocumentSubWindow* w = documents_->ActiveSubWindow()) {
        const TMDILabel& d = w->document();
        in.activeKind = d.Kind();
        in.fileExists = !d.FileName().isEmpty() && QFileInfo(d.FileName()).isFile();
        in.printerNone = d.LabelPrinter() == TMDILabel::printer_none;
        if (DocumentView* view = w->view()) {
            in.canCopy = view->CanCopy();
            in.canPaste = view->CanPaste();
            const QList<Control*> selected = view->SelectedControls();
            in.selectedCount = int(selected.size());
            // Only a single selection is classified; with none or several selected, the selected
            // kind stays as UiInputs starts it.
            if (selected.size() == 1)
                in.selected = kindOfControl(reinterpret_cast<QObject*>(selected.first()));
        }
    }
    // ComputeUi decides every enabled state from these inputs, and the code below only applies
    // them.
    const UiState s = ComputeUi(in);
    enable(Action(QStringLiteral("FileSave1")), s.save);
    enable(Action(QStringLiteral("FileSaveAs1")), s.saveAs);
    enable(Action(QStringLiteral("EditCut1")), s.cut);
    enable(Action(QStringLiteral("EditCopy1")), s.copy);
    enable(Action(QStringLiteral("EditPaste1")), s.paste);
    for (const char* name : {"SendToBack", "AlignToGrid", "Alignment", "Resize", "EditDelete1"})
        enable(Action(QLatin1String(name)), s.selectionEditable);
    enable(Action(QStringLiteral("SelectAll")), s.selectAll);
    enable(Action(QStringLiteral("edHotkey")), s.hotkey);
    for (const char* name : {"AddText", "AddBarcode", "AddPDF417", "AddGraphic", "AddLine", "AddShape"})
        enable(Action(QLatin1String(name)), s.addElements);
    enable(Action(QStringLiteral("ClearPromptVariables")), s.clearPromptVariables);
    enable(Action(QStringLiteral("FilePrint1")), s.print);
    enable(Action(QStringLiteral("PrintPreview")), s.printPreview);
    enable(Action(QStringLiteral("LoginDetails")), s.loginDetails);
    if (typeLabel_->text() != s.typeText)
        typeLabel_->setText(s.typeText);
    // The tray menu is rebuilt on each update that runs, so its entries follow the open windows.
    RebuildTrayPrintMenu();
}

void TMainForm::RefreshLabelCaptions()
{
    // Marking each document with its own modified flag makes it redraw its caption without
    // changing the flag.
    for (TMDILabel* d : Documents())
        d->MarkModified(d->Modified());
}

void TMainForm::CloseAllLabels()
{
    closingLabels_ = true;
    labelHost_->EventLog(QStringLiteral("Closing Labels"));
    try {
        // The inspector lets go of any element first, so it shows nothing from a window that is
        // being closed.
        labelHost_->ShowInInspector(nullptr);
        // Kind 2 windows close in the first pass and labels in the second; Children is read again
        // for each pass, so windows already closing are left out.
        for (int pass : {2, 0}) {
            const QList<DocumentSubWindow*> windows = Children();
            for (DocumentSubWindow* w : windows)
                if (w->document().Kind() == pass)
                    w->close();
        }
    } catch (...) {
        try {
            labelHost_->EventLog(QStringLiteral("### Error in Closealllabels ###"));
        } catch (...) {
        }
    }
    // closingLabels_ stays set until the timer fires and timerTick clears it.
    timer1_.start();
}

void TMainForm::timerTick()
{
    timer1_.stop();
    closingLabels_ = false;
}

void TMainForm::OpenFromCommandLine(const QStringList& arguments)
{
    const CommandLineDocument wanted = ParseCommandLine(arguments);
    switch (wanted.action) {
    case CommandLineDocument::OpenLabel:
        // A label opens as kind 0 and a job as kind 1.
        OpenDocument(wanted.fileName, 0);
        break;
    case CommandLineDocument::OpenJob:
        OpenDocument(wanted.fileName, 1);
        break;
    case CommandLineDocument::Nothing:
        break;
    case CommandLineDocument::Reopen:
        try {
            ReopenLabels();
        } catch (const std::exception& error) {
            // What opened stays open and the rest of the list is left; the
            // user learns why the document did not come back.
            try {
                services_.errors.ReportException(error);
            } catch (...) {
            }
        } catch (...) {
        }
        break;
    }
}

void TMainForm::RebuildTrayPrintMenu()
{
    if (!trayPrint_)
        return;
    trayPrint_->clear(); // deletes the entries it made
    for (DocumentSubWindow* w : Children()) {
        QPointer<DocumentSubWindow> target(w);
        QAction* item = trayPrint_->addAction(w->document().Caption());
        connect(item, &QAction::triggered, this, [target] {
            // The QPointer and the closing check keep a menu entry from reaching a window that was
            // deleted or started closing after the menu was built.
            if (target && !target->isClosing())
                target->document().DoHotKey(TMDILabel::FromMenuItem);
        });
    }
}

void TMainForm::NewDocument(int kind)
{
    documents_->NewDocument(kind);
}

void TMainForm::FileOpen()
{
    QString fileName;
    if (!documentDialogs_->ExecuteOpenDialog(fileName, QStringLiteral("lbl"), QLatin1String(OpenFilter)))
        return;
    // A file that fails to open stays out of the Reopen list.
    documents_->OpenByExtension(fileName);
    AddRecentFile(fileName);
}

void TMainForm::FileSave()
{
    if (TMDILabel* d = ActiveLabelWindow())
        d->SaveLabel();
}

void TMainForm::FileSaveAll()
{
    for (TMDILabel* d : Documents())
        d->SaveLabel();
}

void TMainForm::FileSaveAs()
{
    TMDILabel* d = ActiveLabelWindow();
    if (!d)
        return;
    static const char* const extensions[] = {"lbl", "lbj", "lba"};
    // The kind is clamped to 0..2 to pick the extension: kind 1 gives "lbj" and the filter
    // "Stavora Files (*.lbj)|*.lbj".
    const QString ext = QLatin1String(extensions[qBound(0, d->Kind(), 2)]);
    QString fileName = d->FileName();
    if (!documentDialogs_->ExecuteSaveDialog(fileName, ext, QStringLiteral("Stavora Files (*.%1)|*.%1").arg(ext)))
        return;
    SaveDocumentAs(fileName);
    // This refreshes the caption under the new name while keeping the modified flag.
    d->MarkModified(d->Modified());
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (endingWithoutClose_) {
        // An ending copy closes at once, with no document questions and no reopen list written.
        event->accept();
        return;
    }
    // Each document answers first; one that refuses, or fails to save, keeps
    // the program open.
    event->ignore();
    if (!documents_->CloseQuery())
        return;
    try {
        // A failure to write the reopen list does not keep the program open.
        SaveOpenLabels();
    } catch (...) {
    }
    services_.logQuietly(QStringLiteral("Closing gracefully"));
    if (tray_)
        tray_->hide();
    event->accept();
    emit closedGracefully();
}

void TMainForm::SetEndingWithoutClose(bool on)
{
    endingWithoutClose_ = on;
    // Nothing of an ending copy's shows, its tray icon included.
    if (on && tray_)
        tray_->hide();
}

void TMainForm::FormActivate()
{
    if (activating_)
        return; // the login dialog of this activation takes the focus and gives it back
    if (endingWithoutClose_)
        return; // an ending copy logs in to nothing
    activating_ = true;
    struct Reset {
        bool& flag;
        // The flag is cleared on every way out, exceptions included, so the next activation can
        // run.
        ~Reset() { flag = false; }
    } reset{activating_};
    UpdateUi();
    // The session's activation gets the program file's version and runs under the host's log.
    labelHost_->WithLog([this] { services_.session.OnActivate(getprogVersion(QCoreApplication::applicationFilePath())); });
    emit activated();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only a change that leaves this window active runs the activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}
