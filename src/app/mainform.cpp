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
#include "platform/registry/registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QSystemTrayIcon>

// ---- DocumentSubWindow -------------------------------------------------------

DocumentSubWindow::DocumentSubWindow(std::unique_ptr<TMDILabel> document, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The system menu and the close button only: a label window is as large
    // as its label, so it is neither minimised nor maximised.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    connect(document_.get(), &TForm::Changed, this, &DocumentSubWindow::syncCaption);
    syncCaption();
}

DocumentSubWindow::~DocumentSubWindow()
{
    // The view looks at the document: it goes first.
    delete widget();
}

DocumentView* DocumentSubWindow::view() const
{
    return dynamic_cast<DocumentView*>(widget());
}

void DocumentSubWindow::syncCaption()
{
    if (windowTitle() != document_->Caption())
        setWindowTitle(document_->Caption());
}

void DocumentSubWindow::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    // A save that fails on the way out keeps the window, and the error goes on
    // to the handler: a document is never closed unsaved by an error.
    event->ignore();
    if (!document_->FormCloseQuery())
        return;
    event->accept();
    closing_ = true;
    QMdiSubWindow::closeEvent(event);
}

// ---- TMainForm: documents --------------------------------------------------------

TMainForm::~TMainForm()
{
    // The documents close before the services they use are gone. An ending
    // copy's list is the first copy's, read at its start: not written back.
    if (endingWithoutClose_ && mru_)
        mru_->SetRegistryPath(QString());
    delete mru_;
    mru_ = nullptr;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        delete w;
    services_.session.Terminate();
    // The exchange file is the running copy's, not a second copy's.
    const QString data = services_.progDir + QStringLiteral("Data.txt");
    if (!endingWithoutClose_ && QFile::exists(data))
        QFile::remove(data);
}

QList<DocumentSubWindow*> TMainForm::Children() const
{
    QList<DocumentSubWindow*> result;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* d = qobject_cast<DocumentSubWindow*>(w); d && !d->isClosing())
            result << d;
    return result;
}

QList<TMDILabel*> TMainForm::Documents() const
{
    QList<TMDILabel*> result;
    for (DocumentSubWindow* w : Children())
        result << &w->document();
    return result;
}

DocumentSubWindow* TMainForm::SubWindowOf(const TMDILabel* document) const
{
    for (DocumentSubWindow* w : Children())
        if (&w->document() == document)
            return w;
    return nullptr;
}

int TMainForm::frameExtra(DocumentSubWindow* window) const
{
    // The frame's own margins, not the window less its content: a window
    // whose layout has not caught up with a large label yet would give a
    // negative frame and step the window up out of view.
    const QMargins margins = window->contentsMargins();
    return margins.top() + margins.bottom();
}

void TMainForm::positionNew(DocumentSubWindow* window, int n)
{
    window->move(15 * (n - 1), (frameExtra(window) - 4) * (n - 1));
}

TMDILabel* TMainForm::OpenDocument(const QString& fileName, int kind)
{
    EventLog(QStringLiteral("Creating ") + fileName);
    std::unique_ptr<TMDILabel> made = CreateDocument(kind, *this, *this, *this, *this);
    if (!made)
        return nullptr;
    TMDILabel* document = made.get();
    document->SetPrinting(services_.printing());
    auto* window = new DocumentSubWindow(std::move(made));
    window->setWidget(viewFactory_->CreateView(*document, window));
    window->setWindowIcon(Image(kind == 0 ? TadpMRU::LabelImageIndex : TadpMRU::JobImageIndex));
    mdi_->addSubWindow(window);
    document->SetCaption(QFileInfo(fileName).fileName());
    if (kind == 0) {
        const QList<TMDILabel*> documents = Documents();
        TMDILabel::ApplyPrinterSetups({documents.constData(), size_t(documents.size())});
    }

    // A file that cannot be read leaves no window behind: the error goes to
    // the caller with the window gone.
    struct DropOnFailure {
        DocumentSubWindow* window;
        QMdiArea* area;
        bool kept = false;
        ~DropOnFailure()
        {
            if (kept)
                return;
            area->removeSubWindow(window);
            delete window;
        }
    } drop{window, mdi_};
    if (QFileInfo(fileName).isFile()) {
        document->SetFileName(fileName);
        // A label's design surface rests while the file is read into it.
        struct DesignerOff {
            FormDesigner* designer;
            explicit DesignerOff(FormDesigner* d) : designer(d)
            {
                if (designer)
                    designer->SetActive(false);
            }
            ~DesignerOff()
            {
                if (designer)
                    designer->SetActive(true);
            }
        } designerOff{kind == 0 ? document->Designer() : nullptr};
        LoadDocument(*document, fileName);
    }
    drop.kept = true;
    // A label window is as large as its label and no larger: it follows the
    // view's size and cannot be stretched by hand.
    if (kind == 0 && window->layout())
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->adjustSize();
    window->show();
    positionNew(window, int(Children().size()));
    return document;
}

TMDILabel* TMainForm::OpenByExtension(const QString& fileName)
{
    const int kind = DocumentKindOfFile(fileName);
    if (kind < 0)
        return nullptr;
    return OpenDocument(fileName, kind);
}

TMDILabel* TMainForm::GetLabel(const QString& fileName, bool openIfMissing)
{
    const QList<TMDILabel*> documents = Documents();
    const std::vector<TMDILabel*> windows(documents.begin(), documents.end());
    return FindOrOpenDocument(
        fileName, openIfMissing, windows, [this](const QString& line) { EventLog(line); },
        [this](const QString& name, int kind) { return OpenDocument(name, kind); });
}

void TMainForm::BringToFront(TMDILabel* window)
{
    if (DocumentSubWindow* w = SubWindowOf(window)) {
        w->showNormal();
        mdi_->setActiveSubWindow(w);
        w->raise();
    }
}

TMDILabel* TMainForm::ActiveLabelWindow() const
{
    auto* w = qobject_cast<DocumentSubWindow*>(mdi_->activeSubWindow());
    if (!w || w->isClosing())
        return nullptr;
    return &w->document();
}

bool TMainForm::IsLabelActive() const
{
    try {
        const TMDILabel* d = ActiveLabelWindow();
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
    if (closingLabels_)
        return false;
    auto* w = qobject_cast<DocumentSubWindow*>(mdi_->activeSubWindow());
    return w && !w->isClosing() && w->view() && !w->view()->SelectedControls().isEmpty();
}

void TMainForm::SaveDocumentAs(const QString& fileName)
{
    TMDILabel* d = ActiveLabelWindow();
    if (!d)
        return;
    if (fileName.isEmpty()) {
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
    if (action)
        action->setEnabled(on);
}

} // namespace

void TMainForm::UpdateUi()
{
    if (closingLabels_)
        return;
    if (windowTitle() != QLatin1String(MainCaption))
        setWindowTitle(QLatin1String(MainCaption));

    UiInputs in;
    in.closingLabels = closingLabels_;
    in.previousTypeText = typeLabel_->text();
    in.anyPromptValue = services_.settings.AnyPromptValue();
    in.csType = services_.session.CSType();
    auto* w = qobject_cast<DocumentSubWindow*>(mdi_->activeSubWindow());
    if (w && !w->isClosing()) {
        const TMDILabel& d = w->document();
        in.activeKind = d.Kind();
        in.fileExists = !d.FileName().isEmpty() && QFileInfo(d.FileName()).isFile();
        in.printerNone = d.LabelPrinter() == TMDILabel::printer_none;
        if (DocumentView* view = w->view()) {
            in.canCopy = view->CanCopy();
            in.canPaste = view->CanPaste();
            const QList<Control*> selected = view->SelectedControls();
            in.selectedCount = int(selected.size());
            if (selected.size() == 1)
                in.selected = kindOfControl(reinterpret_cast<QObject*>(selected.first()));
        }
    }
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
    RebuildTrayPrintMenu();
}

void TMainForm::RefreshLabelCaptions()
{
    for (TMDILabel* d : Documents())
        d->MarkModified(d->Modified());
}

void TMainForm::CloseAllLabels()
{
    closingLabels_ = true;
    EventLog(QStringLiteral("Closing Labels"));
    try {
        ShowInInspector(nullptr);
        for (int pass : {2, 0}) {
            const QList<DocumentSubWindow*> windows = Children();
            for (DocumentSubWindow* w : windows)
                if (w->document().Kind() == pass)
                    w->close();
        }
    } catch (...) {
        try {
            EventLog(QStringLiteral("### Error in Closealllabels ###"));
        } catch (...) {
        }
    }
    timer1_.start();
}

void TMainForm::timerTick()
{
    timer1_.stop();
    closingLabels_ = false;
}

namespace {

std::unique_ptr<Registry> openRegistry(const QString& file)
{
    return file.isEmpty() ? std::make_unique<Registry>() : std::make_unique<Registry>(file);
}

QString labelValue(int n)
{
    return QStringLiteral("Label") + QString::number(n);
}

} // namespace

void TMainForm::SaveOpenLabels()
{
    auto registry = openRegistry(registryFile_);
    if (!registry->OpenKey(QLatin1String(OpenLabelsKey), true))
        return;
    for (int n = 1; registry->ValueExists(labelValue(n)); ++n)
        registry->DeleteValue(labelValue(n));
    const QList<TMDILabel*> documents = Documents();
    for (int i = 0; i < documents.size(); ++i)
        registry->WriteString(labelValue(i + 1), documents[i]->FileName());
    registry->CloseKey();
}

void TMainForm::ReopenLabels()
{
    EventLog(QStringLiteral("Loading labels"));
    auto registry = openRegistry(registryFile_);
    if (!registry->OpenKey(QLatin1String(OpenLabelsKey), false))
        return;
    for (int n = 1; registry->ValueExists(labelValue(n)); ++n) {
        const QString path = registry->ReadString(labelValue(n));
        if (QFileInfo::exists(path))
            OpenByExtension(path);
        else
            registry->DeleteValue(labelValue(n));
    }
    registry->CloseKey();
}

void TMainForm::OpenFromCommandLine(const QStringList& arguments)
{
    const CommandLineDocument wanted = ParseCommandLine(arguments);
    switch (wanted.action) {
    case CommandLineDocument::OpenLabel:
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
            if (target && !target->isClosing())
                target->document().DoHotKey(TMDILabel::FromMenuItem);
        });
    }
}

void TMainForm::NewDocument(int kind)
{
    static const char* const names[] = {"Newlabel", "NewJob", "NewApptsJob"};
    const int n = int(Children().size()) + 1;
    TMDILabel* d = OpenDocument(QLatin1String(names[kind]) + QString::number(n), kind);
    if (d && kind == 0) {
        const LabelFont& f = services_.settings.Font;
        ::Font font = d->GetFont();
        font.SetName(f.name);
        font.SetSize(f.size);
        ::Font::TFontStyles style;
        if (f.bold)
            style |= ::Font::fsBold;
        if (f.italic)
            style |= ::Font::fsItalic;
        font.SetStyle(style);
        font.SetColor(QColor(f.color & 0xFF, (f.color >> 8) & 0xFF, (f.color >> 16) & 0xFF));
        d->SetFont(font);
    }
}

void TMainForm::FileOpen()
{
    QString fileName;
    if (!dialogs_->OpenFile(fileName, QStringLiteral("lbl"), QLatin1String(OpenFilter),
                            services_.settings.LabelDirectory))
        return;
    // A file that fails to open stays out of the Reopen list.
    OpenByExtension(fileName);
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
    const QString ext = QLatin1String(extensions[qBound(0, d->Kind(), 2)]);
    QString fileName = d->FileName();
    if (!dialogs_->SaveFile(fileName, ext, QStringLiteral("Stavora Files (*.%1)|*.%1").arg(ext),
                            services_.settings.LabelDirectory))
        return;
    SaveDocumentAs(fileName);
    d->MarkModified(d->Modified());
}

void TMainForm::Cascade()
{
    const QList<DocumentSubWindow*> windows = Children();
    for (int i = 0; i < windows.size(); ++i) {
        DocumentSubWindow* w = windows[i];
        w->showNormal();
        w->move(15 * i, (frameExtra(w) - 4) * i);
        w->raise();
        mdi_->setActiveSubWindow(w);
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (endingWithoutClose_) {
        event->accept();
        return;
    }
    // Each document answers first; one that refuses, or fails to save, keeps
    // the program open.
    event->ignore();
    for (DocumentSubWindow* w : Children())
        if (!w->document().FormCloseQuery())
            return;
    try {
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
        ~Reset() { flag = false; }
    } reset{activating_};
    UpdateUi();
    WithLog([this] { services_.session.OnActivate(getprogVersion(QCoreApplication::applicationFilePath())); });
    emit activated();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// ---- LabelWindowHost and the dialogs ----------------------------------------------

QString TMainForm::ProgDir() const
{
    return services_.progDir;
}

const ComponentClassRegistry& TMainForm::Classes() const
{
    return services_.classes;
}

PrinterSetup* TMainForm::PrinterSetupComponent()
{
    return &services_.setup;
}

void TMainForm::EventLog(const QString& line)
{
    WithLog([&] { services_.log.Write(line); });
}

void TMainForm::WithLog(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EInOutError& error) {
        if (logFailureReported_)
            return;
        logFailureReported_ = true;
        services_.errors.HandleApplicationException(error);
    }
}

void TMainForm::ShowInInspector(QObject* object)
{
    if (inspector_)
        inspector_->ShowInInspector(object);
}

bool TMainForm::InspectorEditing() const
{
    return inspector_ && inspector_->InspectorEditing();
}

int TMainForm::ShortCutForFile(const QString& fileName)
{
    return hotkeys_ ? hotkeys_->ShortCutForFile(fileName) : 0;
}

QString TMainForm::ShortCutCaptionForFile(const QString& fileName)
{
    return hotkeys_ ? hotkeys_->ShortCutCaptionForFile(fileName) : QString();
}

void TMainForm::RenameHotkeyFile(const QString& oldName, const QString& newName)
{
    if (hotkeys_)
        hotkeys_->RenameHotkeyFile(oldName, newName);
}

void TMainForm::AddRecentFile(const QString& fileName)
{
    if (mru_)
        mru_->AddFile(fileName);
}

bool TMainForm::ExecuteSaveDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    return dialogs_->SaveFile(fileName, defaultExt, filter, services_.settings.LabelDirectory);
}

LabelWindowDialogs::Answer TMainForm::AskYesNoCancel(const QString& message)
{
    switch (dialogs_->AskYesNoCancel(message)) {
    case MainDialogs::Answer::Yes:
        return Answer::Yes;
    case MainDialogs::Answer::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool TMainForm::ExecuteTextEditor(QStringList& lines)
{
    return dialogs_->EditText(lines);
}

bool TMainForm::ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter)
{
    return dialogs_->OpenFile(fileName, defaultExt, filter, services_.settings.LabelDirectory);
}

void TMainForm::ShowError(const QString& message)
{
    dialogs_->ShowError(message);
}
