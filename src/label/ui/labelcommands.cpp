/*
 * Builds the main window's actions and runs each one against the window the LabelWindowProvider
 * reports as active at the moment it fires, so no window is held between commands. Every command
 * body runs inside guarded(), which turns a std::exception into one message through report(). The
 * six add-element actions share one index with ElementClasses, add_ and buttons_. A checked action
 * starts placing and hands the document an ActionButton, which the document later uses to release
 * the button. Printer set-up loads the numbered set-up file, runs the dialog, stores the printer's
 * name and then re-applies set-ups to every open document.
 */
#include "label/ui/labelcommands.h"

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/ui/designer/designsurface.h"
#include "label/ui/labelwindow.h"
#include "label/ui/printersetupdialog.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QMessageBox>

const std::array<const char*, 6> LabelCommands::ElementClasses
    = {"TELabel", "TEStBarcode", "TEStPDF417Barcode", "TEImage", "TEShape", "TELine"};

// An add-element action standing in for the toolbar button the label
// window holds down while it places.
class LabelCommands::ActionButton : public PlacingToolButton {
public:
    explicit ActionButton(QAction* action) : action_(action) {}
    // Only setChecked is called here, and Qt emits triggered only on user activation, so a release
    // by the document never reaches placingEnded; only a click by hand does.
    void SetDown(bool down) override
    {
        if (action_)
            action_->setChecked(down);
    }

private:
    QAction* action_;
};

namespace {

// Prefers the message of the program's own Exception type; any other std::exception falls back to
// what(), read in the local 8-bit encoding.
QString messageOf(const std::exception& e)
{
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->message() : QString::fromLocal8Bit(e.what());
}

} // namespace

LabelCommands::LabelCommands(LabelWindowProvider& windows, PrinterSetup& setup, QString progDir,
                             PrinterAliasStore& aliases, QWidget* dialogParent, QObject* parent)
    : QObject(parent), windows_(windows), setup_(setup), progDir_(std::move(progDir)), aliases_(aliases),
      dialogParent_(dialogParent)
{
    static const char* const hints[] = {"Add Text line", "Add Bar Code", "Add PDF417 2D Barcode",
                                        "Add Graphic",   "Add Shape",    "Add Line"};
    addGroup_ = new QActionGroup(this);
    // ExclusiveOptional keeps at most one add button down, yet still lets a click uncheck the
    // button that is down, which is how placing is turned off by hand.
    addGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < 6; ++i) {
        QAction* a = new QAction(QLatin1String(hints[i]), this);
        a->setToolTip(QLatin1String(hints[i]));
        a->setCheckable(true);
        // Object names are "add" plus the class, e.g. "addTELabel" for index 0.
        a->setObjectName(QStringLiteral("add") + QLatin1String(ElementClasses[size_t(i)]));
        addGroup_->addAction(a);
        add_[size_t(i)] = a;
        buttons_[size_t(i)] = std::make_unique<ActionButton>(a);
        // A click that checks the button begins placing that class, and a click that unchecks it
        // ends placing. When another button is checked, the group unchecks the previous one
        // without emitting triggered, so only BeginPlacing runs.
        connect(a, &QAction::triggered, this, [this, i](bool checked) {
            if (checked)
                BeginPlacing(i);
            else
                placingEnded(i);
        });
    }

    auto make = [this](const QString& text, const QString& hint, const QKeySequence& key, void (LabelCommands::*slot)()) {
        QAction* a = new QAction(text, this);
        a->setToolTip(hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    cut = make(QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")), &LabelCommands::Cut);
    copy = make(QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")), &LabelCommands::Copy);
    paste = make(QStringLiteral("&Paste"), QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")), &LabelCommands::Paste);
    deleteSelection = make(QStringLiteral("Delete"), QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete), &LabelCommands::Delete);
    sendToBack = make(QStringLiteral("Send to Back"), QStringLiteral("Send to Back"), {}, &LabelCommands::SendToBack);
    alignToGrid = make(QStringLiteral("Align to Grid"), QStringLiteral("Align to Grid"), {}, &LabelCommands::AlignToGrid);
    selectAll = make(QStringLiteral("Select All"), QStringLiteral("Select All"), {}, &LabelCommands::SelectAll);
    alignment = make(QStringLiteral("Alignment"), QStringLiteral("Alignment"), {}, &LabelCommands::Alignment);
    resize = make(QStringLiteral("Resize"), QStringLiteral("Resize"), {}, &LabelCommands::Resize);
    print = make(QStringLiteral("&Print"), QStringLiteral("Print"), {}, &LabelCommands::Print);
    printPreview = make(QStringLiteral("Print Previe&w"), QStringLiteral("Print Preview"), {}, &LabelCommands::PrintPreview);
    resizeLabels = make(QStringLiteral("Resize labels"), QStringLiteral("Resize labels"), {}, &LabelCommands::ResizeLabels);
    // Printer actions carry their number, 1 to 5, in data() and sit at printers_[n - 1]. Their
    // captions start as "Printer n" and are then replaced by any stored alias.
    for (int n = 1; n <= 5; ++n) {
        QAction* a = new QAction(QStringLiteral("Printer %1").arg(n), this);
        a->setData(n);
        connect(a, &QAction::triggered, this, [this, n] { PrinterSetupCommand(n); });
        printers_[size_t(n - 1)] = a;
    }
    RefreshPrinterCaptions();
}

LabelCommands::~LabelCommands() = default;

void LabelCommands::RefreshPrinterCaptions()
{
    // An empty alias falls back to "Printer n", so clearing a name restores the default caption.
    for (int n = 1; n <= 5; ++n) {
        const QString alias = aliases_.Alias(n);
        printers_[size_t(n - 1)]->setText(alias.isEmpty() ? QStringLiteral("Printer %1").arg(n) : alias);
    }
}

void LabelCommands::report(const QString& message)
{
    // A handler set by the main window replaces the error box entirely.
    if (errorHandler_)
        errorHandler_(message);
    else
        QMessageBox::critical(dialogParent_, QApplication::applicationName(), message);
}

template <class F>
void LabelCommands::guarded(F f)
{
    // Only std::exception and its subclasses are caught and reported; the command simply stops
    // where it threw.
    try {
        f();
    } catch (const std::exception& e) {
        report(messageOf(e));
    }
}

template <class F>
void LabelCommands::onLabelWindow(F f)
{
    LabelWindow* window = windows_.ActiveLabelWindow();
    // When no label window is active, the command silently does nothing.
    if (!window)
        return;
    guarded([&] { f(*window); });
}

// ---- placing ---------------------------------------------------------------------------

void LabelCommands::BeginPlacing(int index)
{
    LabelWindow* window = windows_.ActiveLabelWindow();
    // Unchecks the button again so it does not stay down with nothing to place into.
    if (!window) {
        add_[size_t(index)]->setChecked(false);
        return;
    }
    guarded([&] {
        // The document gets the ActionButton so it can release the toolbar button itself when
        // placing finishes.
        window->document().BeginPlacing(QLatin1String(ElementClasses[size_t(index)]), buttons_[size_t(index)].get());
        // Focus moves to the surface so the next key and mouse input go to the label being edited.
        window->surface().setFocus();
    });
}

void LabelCommands::placingEnded(int index)
{
    // The held button let up by hand: placing is off.
    Q_UNUSED(index);
    LabelWindow* window = windows_.ActiveLabelWindow();
    if (!window)
        return;
    guarded([&] {
        window->surface().BeginPlacing(QString());
        window->document().FormDesignerPlaceComponent(nullptr);
    });
}

// ---- editing ------------------------------------------------------------------------------

void LabelCommands::Cut() { onLabelWindow([](LabelWindow& w) { w.surface().CutToClipboard(); }); }
void LabelCommands::Copy() { onLabelWindow([](LabelWindow& w) { w.surface().CopyToClipboard(); }); }
void LabelCommands::Paste() { onLabelWindow([](LabelWindow& w) { w.surface().PasteFromClipboard(); }); }
void LabelCommands::Delete() { onLabelWindow([](LabelWindow& w) { w.surface().DeleteSelection(); }); }
void LabelCommands::SendToBack() { onLabelWindow([](LabelWindow& w) { w.surface().SendToBack(); }); }
void LabelCommands::AlignToGrid() { onLabelWindow([](LabelWindow& w) { w.surface().AlignToGrid(); }); }
void LabelCommands::SelectAll() { onLabelWindow([](LabelWindow& w) { w.surface().SelectAll(); }); }
void LabelCommands::Alignment() { onLabelWindow([](LabelWindow& w) { w.ShowAlignmentDialog(); }); }
void LabelCommands::Resize() { onLabelWindow([](LabelWindow& w) { w.ShowSizeDialog(); }); }

// ---- printing -------------------------------------------------------------------------------

void LabelCommands::Print()
{
    TMDILabel* document = windows_.ActiveDocument();
    if (!document)
        return;
    guarded([&] {
        // Kind 0 documents print with data; every other kind prints the label alone.
        if (document->Kind() == 0)
            document->PrintWithData();
        else
            document->PrintLabel();
    });
}

void LabelCommands::PrintPreview()
{
    TMDILabel* document = windows_.ActiveDocument();
    if (!document)
        return;
    guarded([&] { document->PreviewLabel(); });
}

// ---- printer set-ups --------------------------------------------------------------------------

void LabelCommands::PrinterSetupCommand(int number)
{
    // Only set-ups 1 to 5 exist; any other number is ignored.
    if (number < 1 || number > 5)
        return;
    guarded([&] {
        // Each number has its own set-up file under the program folder.
        setup_.SetFileName(PrinterSetupFileName(progDir_, number));
        // The dialog opens on the stored printer and its settings.
        setup_.LoadSetup();
        // Without any printer the command ends here, with no dialog, no name prompt and no
        // resizing.
        if (!setup_.printer().HasPrinters())
            return;
        // A dialog set by the main window wins; otherwise a Qt dialog is made on first use and
        // kept for later set-ups.
        IPrinterSetupDialog* dialog = setupDialog_;
        if (!dialog) {
            if (!ownSetupDialog_)
                ownSetupDialog_ = std::make_unique<QtPrinterSetupDialog>(dialogParent_);
            dialog = ownSetupDialog_.get();
        }
        // Cancelling the set-up dialog leaves the alias and the open labels untouched.
        if (!setup_.Execute(*dialog))
            return;
        QAction* item = printers_[size_t(number - 1)];
        QString alias = item->text();
        const QString caption = QStringLiteral("Printer Name");
        const QString prompt = QStringLiteral("Enter a memorable name for this printer");
        bool ok = false;
        // The prompt starts from the current caption, so accepting it unchanged keeps the name.
        QString answer = alias;
        if (inputBox_) {
            ok = inputBox_(caption, prompt, answer);
        } else {
            answer = QInputDialog::getText(dialogParent_, caption, prompt, QLineEdit::Normal, alias, &ok);
        }
        // Cancel keeps the caption as it was, and that is still written.
        if (ok)
            alias = answer;
        aliases_.StoreAlias(number, alias);
        item->setText(alias);
        // Every open document re-applies its printer set-up, so label sizes follow the new
        // settings.
        ResizeLabels();
    });
}

void LabelCommands::ResizeLabels()
{
    // One guard covers the whole loop, so the first document that throws stops the rest and only
    // one error is reported.
    guarded([&] {
        for (TMDILabel* document : windows_.OpenDocuments())
            document->ApplyPrinterSetup();
    });
}
