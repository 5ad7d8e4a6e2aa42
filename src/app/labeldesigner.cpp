/*
 * Connects the label design windows to the main window. LabelDesigner, a child of the main window,
 * creates the property inspector and wires its callbacks to the active label window, installs
 * itself as view factory through a forwarding wrapper, and keeps the five printer setup items and
 * their alias captions in step. Its CreateView gives kind 0 documents a DesignerLabelView and any
 * other kind a read-only job window. DesignerLabelView runs the edit commands on its design
 * surface; an add command starts placing an element class, with a toolbar action shown checked in
 * place of a held-down button.
 */
#include "app/labeldesigner.h"

#include "app/core/appservices.h"
#include "app/inspector/propertyinspector.h"
#include "label/document/mdilabel.h"
#include "label/document/clipboardtext.h"
#include "label/ui/designer/designsurface.h"
#include "platform/ini.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>

namespace {

// The factory owns nothing; the main window's factory slot takes a
// forwarding one so the designer itself stays the main window's child.
class ForwardingFactory : public DocumentViewFactory {
public:
    explicit ForwardingFactory(DocumentViewFactory& target) : target_(target) {}
    QWidget* CreateView(TMDILabel& document, QWidget* parent) override { return target_.CreateView(document, parent); }

private:
    DocumentViewFactory& target_;
};

} // namespace

// A toolbar action standing in for the add button the window holds down.
class DesignerLabelView::ActionButton : public PlacingToolButton {
public:
    // SetDown checks the action so the toolbar shows it pressed while placing; once the action is
    // deleted, the pointer is null and calls do nothing.
    explicit ActionButton(QAction* action) : action_(action) {}
    void SetDown(bool down) override
    {
        if (!action_)
            return;
        action_->setCheckable(true);
        action_->setChecked(down);
    }

private:
    QPointer<QAction> action_;
};

namespace {

// Each add command's action name and the element class it places.
const struct {
    const char* action;
    const char* className;
} addCommands[] = {
    {"AddText", "TELabel"},   {"AddBarcode", "TEStBarcode"}, {"AddPDF417", "TEStPDF417Barcode"},
    {"AddGraphic", "TEImage"}, {"AddShape", "TEShape"},       {"AddLine", "TELine"},
};

} // namespace

// ---- the view --------------------------------------------------------------------------

DesignerLabelView::~DesignerLabelView() = default;

DesignerLabelView::DesignerLabelView(TMDILabel& document, TMainForm& main, QWidget* parent)
    : LabelWindow(document, parent), main_(main)
{
    surface().SetContextMenu(main.Menu(QStringLiteral("EditPopup")));
    // The view's errors and the selection changes of its surface go to the main window; the UI is
    // not updated while labels are closing.
    SetErrorHandler([&main](const QString& message) { main.ShowError(message); });
    connect(&surface(), &DesignSurface::SelectionChanged, &main, [&main] {
        if (!main.ClosingLabels())
            main.UpdateUi();
    });
}

bool DesignerLabelView::CanCopy() const { return !surface().Selection().isEmpty(); }

bool DesignerLabelView::CanPaste() const
{
    // Paste is offered only when ClipboardText finds label content in the clipboard.
    return !ClipboardText::FromMime(QApplication::clipboard()->mimeData()).isEmpty();
}

QList<Control*> DesignerLabelView::SelectedControls() const { return surface().Selection(); }

// Returns true for every name it knows, even when the command threw, since the error has already
// been shown; false only for a name it does not handle.
bool DesignerLabelView::RunCommand(const QString& name)
{
    DesignSurface& s = surface();
    try {
        for (const auto& add : addCommands) {
            if (name == QLatin1String(add.action)) {
                // One ActionButton per command name, made on first use and kept in buttons_ for
                // later placings.
                auto& button = buttons_[name];
                if (!button)
                    button = std::make_unique<ActionButton>(main_.Action(name));
                document().BeginPlacing(QLatin1String(add.className), button.get());
                // Focus goes to the surface so the placing that follows gets its mouse and keys.
                s.setFocus();
                return true;
            }
        }
        if (name == QLatin1String("EditCut1"))
            s.CutToClipboard();
        else if (name == QLatin1String("EditCopy1"))
            s.CopyToClipboard();
        else if (name == QLatin1String("EditPaste1"))
            s.PasteFromClipboard();
        else if (name == QLatin1String("EditDelete1"))
            s.DeleteSelection();
        else if (name == QLatin1String("SendToBack"))
            s.SendToBack();
        else if (name == QLatin1String("AlignToGrid"))
            s.AlignToGrid();
        else if (name == QLatin1String("SelectAll"))
            s.SelectAll();
        else if (name == QLatin1String("Alignment"))
            ShowAlignmentDialog();
        else if (name == QLatin1String("Resize"))
            ShowSizeDialog();
        else
            return false;
    } catch (const Exception& e) {
        main_.ShowError(e.message());
    } catch (const std::exception& e) {
        main_.ShowError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

// ---- the designer in the main window ------------------------------------------------------

LabelDesigner* LabelDesigner::Install(TMainForm& main, AppServices& services)
{
    return new LabelDesigner(main, services);
}

LabelDesigner::LabelDesigner(TMainForm& main, AppServices& services)
    : QObject(&main), main_(main), services_(services)
{
    setObjectName(QStringLiteral("LabelDesigner"));
    // The inspector is a child of the main window, and its callbacks always act on whichever label
    // window is active when they run.
    inspector_ = new PropertyInspector(&main);
    inspector_->setObjectName(QStringLiteral("PropertyInspector"));
    inspector_->SetActiveKind([this] {
        TMDILabel* d = main_.ActiveLabelWindow();
        // 0 is returned when no label window is active.
        return d ? d->Kind() : 0;
    });
    inspector_->SetPrinterAliases([this] {
        QStringList aliases;
        for (const QString& a : services_.settings.PrinterAliases)
            aliases << a;
        return aliases;
    });
    inspector_->SetOnValueChanged([this] {
        // A value set through the panel marks the active document modified, then refreshes the
        // commands unless labels are closing.
        if (TMDILabel* d = main_.ActiveLabelWindow())
            d->MarkModified(true);
        if (!main_.ClosingLabels())
            main_.UpdateUi();
    });
    inspector_->SetOnValueSet([this] {
        if (LabelWindow* w = ActiveLabelWindow())
            w->surface().update();
    });
    inspector_->SetOnItemSelected([this] {
        if (!main_.ClosingLabels())
            main_.UpdateUi();
    });
    inspector_->SetErrorHandler([this](const QString& message) { main_.ShowError(message); });
    main.SetInspector(this, inspector_);
    inspector_->show();
    main.SetViewFactory(std::make_unique<ForwardingFactory>(*this));

    // The add actions are made checkable up front so ActionButton can show them held down.
    for (const auto& add : addCommands)
        if (QAction* a = main.Action(QLatin1String(add.action)))
            a->setCheckable(true);

    commands_ = new LabelCommands(*this, services.setup, services.progDir, *this, &main, this);
    commands_->SetErrorHandler([this](const QString& message) { main_.ShowError(message); });
    // Only setup items that exist are connected; each copies its menu caption to the command's
    // printer action before opening the setup for that number.
    for (int n = 1; n <= 5; ++n) {
        QAction* item = main.Action(QStringLiteral("PrinterSetup%1").arg(n));
        if (!item)
            continue;
        connect(item, &QAction::triggered, commands_, [this, n, item] {
            // The menu item's caption is the name the box offers.
            commands_->PrinterAction(n)->setText(item->text());
            commands_->PrinterSetupCommand(n);
        });
    }
    // A stored alias renames the matching setup item, and the loop below gives every item its
    // alias at start.
    connect(&services.settings, &Settings::printerAliasApplied, &main, [&main](int n, const QString& alias) {
        if (QAction* item = main.Action(QStringLiteral("PrinterSetup%1").arg(n)))
            item->setText(alias);
    });
    for (int n = 1; n <= 5; ++n)
        if (QAction* item = main.Action(QStringLiteral("PrinterSetup%1").arg(n)))
            item->setText(Alias(n));
    // Paste follows what another label or program put on the clipboard.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, &main, [&main] {
        if (!main.ClosingLabels())
            main.UpdateUi();
    });
}

void LabelDesigner::ShowInInspector(QObject* object) { inspector_->Inspect(object); }

bool LabelDesigner::InspectorEditing() const { return inspector_->InspectorEditing(); }

TMDILabel* LabelDesigner::ActiveDocument() { return main_.ActiveLabelWindow(); }

LabelWindow* LabelDesigner::ActiveLabelWindow()
{
    TMDILabel* d = main_.ActiveLabelWindow();
    // Only kind 0 documents have a designer window; any other kind, or none, gives null.
    if (!d || d->Kind() != 0)
        return nullptr;
    DocumentSubWindow* w = main_.SubWindowOf(d);
    return w ? qobject_cast<LabelWindow*>(w->widget()) : nullptr;
}

QList<TMDILabel*> LabelDesigner::OpenDocuments() { return main_.Documents(); }

QString LabelDesigner::Alias(int number) const
{
    // Printer numbers run from 1 to Settings::PrinterCount; any other number gives an empty alias.
    if (number < 1 || number > Settings::PrinterCount)
        return {};
    return services_.settings.PrinterAliases[size_t(number - 1)];
}

void LabelDesigner::StoreAlias(int number, const QString& alias)
{
    if (number < 1 || number > Settings::PrinterCount)
        return;
    // The alias is written to the local settings file, then to memory, and the signal renames the
    // menu item.
    IniFile local(services_.settings.LocalFileName());
    local.WriteString(QStringLiteral("Printers"), QStringLiteral("Printer%1").arg(number), alias);
    services_.settings.PrinterAliases[size_t(number - 1)] = alias;
    emit services_.settings.printerAliasApplied(number, alias);
}

QWidget* LabelDesigner::CreateView(TMDILabel& document, QWidget* parent)
{
    // Kind 0 gets a design view; any other kind gets a read-only view from a factory built per
    // call with the main window's save and hotkey actions.
    if (document.Kind() == 0)
        return new DesignerLabelView(document, main_, parent);
    // The job windows, with the main window's Save, Save As and Hotkey.
    return ReadOnlyViewFactory(JobWindowActions{main_.Action(QStringLiteral("FileSave1")),
                                                main_.Action(QStringLiteral("FileSaveAs1")),
                                                main_.Action(QStringLiteral("edHotkey"))},
                               [this](const std::exception& error) { services_.errors.HandleApplicationException(error); })
        .CreateView(document, parent);
}
