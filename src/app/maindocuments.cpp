/*
 * Keeps the main window's documents as MDI subwindows; each owns its TMDILabel and shows it
 * through a view from the current factory. OpenDocument makes the document, wraps it in a window,
 * reads the file while the designer rests, and drops the window again if reading throws. The
 * lookups all walk Children, which skips windows already closing. The windows' creation order
 * drives their placement, cascading, and the numbered registry values that SaveOpenLabels writes
 * and ReopenLabels reads back.
 */
#include "app/maindocuments.h"

#include "app/core/appservices.h"
#include "app/core/settings.h"
#include "app/documentdialogs.h"
#include "app/documentviews.h"
#include "app/icons.h"
#include "app/mru/adpmru.h"
#include "label/document/mdilabel.h"
#include "platform/registry/registry.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>

// ---- DocumentSubWindow -------------------------------------------------------

DocumentSubWindow::DocumentSubWindow(std::unique_ptr<TMDILabel> document, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document))
{
    // With delete-on-close, an accepted close deletes the window and, with it, the document it
    // owns.
    setAttribute(Qt::WA_DeleteOnClose);
    // The system menu and the close button only: a label window is as large
    // as its label, so it is neither minimised nor maximised.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The title follows each change of the document.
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
    // This is null when the widget is not a DocumentView.
    return dynamic_cast<DocumentView*>(widget());
}

void DocumentSubWindow::syncCaption()
{
    if (windowTitle() != document_->Caption())
        setWindowTitle(document_->Caption());
}

void DocumentSubWindow::closeEvent(QCloseEvent* event)
{
    // A window already accepted once takes a repeated close without asking the document again.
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
    // From here on, Children and ActiveSubWindow leave this window out while its deletion waits.
    closing_ = true;
    QMdiSubWindow::closeEvent(event);
}

// ---- MainDocuments -------------------------------------------------------------

QIcon DocumentImage(int index)
{
    switch (index) {
    case TadpMRU::LabelImageIndex:
        return StavoraIcon(QStringLiteral("label"));
    case TadpMRU::JobImageIndex:
        return StavoraIcon(QStringLiteral("job"));
    default:
        // Any other index gives a null icon.
        return {};
    }
}

MainDocuments::MainDocuments(QMdiArea& area, AppServices& services, LabelWindowHost& host, DocumentDialogs& dialogs,
                             QString registryFile)
    : area_(area),
      services_(services),
      host_(host),
      dialogs_(dialogs),
      registryFile_(std::move(registryFile)),
      viewFactory_(std::make_unique<ReadOnlyViewFactory>())
{
}

MainDocuments::~MainDocuments() = default;

void MainDocuments::SetViewFactory(std::unique_ptr<DocumentViewFactory> factory)
{
    // A null factory is ignored, so there is always a factory to create views with.
    if (factory)
        viewFactory_ = std::move(factory);
}

QList<DocumentSubWindow*> MainDocuments::Children() const
{
    QList<DocumentSubWindow*> result;
    // Creation order is what place, Cascade and the registry numbering rely on.
    for (QMdiSubWindow* w : area_.subWindowList(QMdiArea::CreationOrder))
        if (auto* d = qobject_cast<DocumentSubWindow*>(w); d && !d->isClosing())
            result << d;
    return result;
}

QList<TMDILabel*> MainDocuments::Documents() const
{
    QList<TMDILabel*> result;
    for (DocumentSubWindow* w : Children())
        result << &w->document();
    return result;
}

DocumentSubWindow* MainDocuments::SubWindowOf(const TMDILabel* document) const
{
    for (DocumentSubWindow* w : Children())
        if (&w->document() == document)
            return w;
    return nullptr;
}

DocumentSubWindow* MainDocuments::ActiveSubWindow() const
{
    auto* w = qobject_cast<DocumentSubWindow*>(area_.activeSubWindow());
    return w && !w->isClosing() ? w : nullptr;
}

TMDILabel* MainDocuments::Active() const
{
    DocumentSubWindow* w = ActiveSubWindow();
    return w ? &w->document() : nullptr;
}

int MainDocuments::frameExtra(DocumentSubWindow* window) const
{
    // The frame's own margins, not the window less its content: a window
    // whose layout has not caught up with a large label yet would give a
    // negative frame and step the window up out of view.
    const QMargins margins = window->contentsMargins();
    return margins.top() + margins.bottom();
}

void MainDocuments::place(DocumentSubWindow* window, int index) const
{
    // Each window steps 15 px to the right and the frame height less 4 down per index: with frame
    // margins of 30 in all, the third window (index 2) lands at (30, 52).
    window->move(15 * index, (frameExtra(window) - 4) * index);
}

TMDILabel* MainDocuments::OpenDocument(const QString& fileName, int kind)
{
    host_.EventLog(QStringLiteral("Creating ") + fileName);
    std::unique_ptr<TMDILabel> made = CreateDocument(kind, host_, dialogs_, *this, dialogs_);
    // When no document can be made for the kind, no window is added and null comes back.
    if (!made)
        return nullptr;
    TMDILabel* document = made.get();
    document->SetPrinting(services_.printing());
    auto* window = new DocumentSubWindow(std::move(made));
    // The view is created only after the document has its printing service.
    window->setWidget(viewFactory_->CreateView(*document, window));
    window->setWindowIcon(DocumentImage(kind == 0 ? TadpMRU::LabelImageIndex : TadpMRU::JobImageIndex));
    area_.addSubWindow(window);
    document->SetCaption(QFileInfo(fileName).fileName());
    if (kind == 0) {
        const QList<TMDILabel*> documents = Documents();
        // Opening a label reapplies the printer setups across every open document, the new one
        // included.
        TMDILabel::ApplyPrinterSetups({documents.constData(), size_t(documents.size())});
    }

    // A file that cannot be read leaves no window behind: the error goes to
    // the caller with the window gone.
    struct DropOnFailure {
        DocumentSubWindow* window;
        QMdiArea& area;
        bool kept = false;
        ~DropOnFailure()
        {
            // Until kept is set, leaving the scope through an exception removes the window from
            // the area and deletes it, and the document goes with it.
            if (kept)
                return;
            area.removeSubWindow(window);
            delete window;
        }
    } drop{window, area_};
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
            // The destructor turns the designer back on even when LoadDocument throws; jobs have
            // no designer and pass null.
            ~DesignerOff()
            {
                if (designer)
                    designer->SetActive(true);
            }
        } designerOff{kind == 0 ? document->Designer() : nullptr};
        LoadDocument(*document, fileName);
    }
    // This is reached only when reading succeeded or there was no file to read, as for a new
    // document's name.
    drop.kept = true;
    // A label window is as large as its label and no larger: it follows the
    // view's size and cannot be stretched by hand.
    if (kind == 0 && window->layout())
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->adjustSize();
    window->show();
    // The new window is the last child, so its index is the count less one.
    place(window, int(Children().size()) - 1);
    return document;
}

TMDILabel* MainDocuments::NewDocument(int kind)
{
    static const char* const names[] = {"Newlabel", "NewJob", "NewApptsJob"};
    // With two windows open, the new label is "Newlabel3"; kind indexes the names, so it must be
    // 0, 1 or 2.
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
        // The settings' colour holds red in the low byte, then green, then blue: 0x123456 gives
        // red 0x56, green 0x34 and blue 0x12.
        font.SetColor(QColor(f.color & 0xFF, (f.color >> 8) & 0xFF, (f.color >> 16) & 0xFF));
        d->SetFont(font);
    }
    return d;
}

TMDILabel* MainDocuments::OpenByExtension(const QString& fileName)
{
    const int kind = DocumentKindOfFile(fileName);
    // An extension that DocumentKindOfFile does not know gives a negative kind and no window.
    if (kind < 0)
        return nullptr;
    return OpenDocument(fileName, kind);
}

TMDILabel* MainDocuments::GetLabel(const QString& fileName, bool openIfMissing)
{
    const QList<TMDILabel*> documents = Documents();
    const std::vector<TMDILabel*> windows(documents.begin(), documents.end());
    // The lookup gets a snapshot of the open documents, writes its log lines through the host, and
    // opens a missing file with OpenDocument.
    return FindOrOpenDocument(
        fileName, openIfMissing, windows, [this](const QString& line) { host_.EventLog(line); },
        [this](const QString& name, int kind) { return OpenDocument(name, kind); });
}

void MainDocuments::BringToFront(TMDILabel* window)
{
    // A document with no window here is ignored.
    if (DocumentSubWindow* w = SubWindowOf(window)) {
        w->showNormal();
        area_.setActiveSubWindow(w);
        w->raise();
    }
}

void MainDocuments::Cascade()
{
    const QList<DocumentSubWindow*> windows = Children();
    for (int i = 0; i < windows.size(); ++i) {
        DocumentSubWindow* w = windows[i];
        w->showNormal();
        place(w, i);
        w->raise();
        // Each window is activated in turn, so the last in creation order ends up active and on
        // top.
        area_.setActiveSubWindow(w);
    }
}

bool MainDocuments::CloseQuery()
{
    for (DocumentSubWindow* w : Children())
        if (!w->document().FormCloseQuery())
            return false;
    return true;
}

void MainDocuments::DeleteAll()
{
    // This walks every subwindow, closing ones included, and deletes each one without a close
    // event, so no document is asked its question.
    for (QMdiSubWindow* w : area_.subWindowList())
        delete w;
}

namespace {

QString labelValue(int n)
{
    return QStringLiteral("Label") + QString::number(n);
}

} // namespace

void MainDocuments::SaveOpenLabels()
{
    auto registry = Registry::Open(registryFile_);
    if (!registry->OpenKey(QLatin1String(OpenLabelsKey), true))
        return;
    // The old list is cleared first: Label1, Label2 and onwards are deleted up to the first
    // missing number.
    for (int n = 1; registry->ValueExists(labelValue(n)); ++n)
        registry->DeleteValue(labelValue(n));
    const QList<TMDILabel*> documents = Documents();
    for (int i = 0; i < documents.size(); ++i)
        registry->WriteString(labelValue(i + 1), documents[i]->FileName());
    registry->CloseKey();
}

void MainDocuments::ReopenLabels()
{
    host_.EventLog(QStringLiteral("Loading labels"));
    auto registry = Registry::Open(registryFile_);
    // With no key there is nothing to reopen; passing false keeps a missing key from being
    // created.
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
