// The rules that enable the main window's commands and name the selection.
#include "app/uirules.h"
#include "mainform_fixture.h"

#include <QAction>

namespace {

// csType is 7, unlike the 6 that turns login details off in the table.
UiInputs active(int kind, bool fileExists = true)
{
    UiInputs in;
    in.activeKind = kind;
    in.fileExists = fileExists;
    in.csType = 7;
    return in;
}

// Takes its inputs by value and applies the change to that copy, so each case starts from its own
// base.
UiInputs with(UiInputs in, const std::function<void(UiInputs&)>& change)
{
    change(in);
    return in;
}

} // namespace

// Each case pairs inputs with a predicate over the computed state. The loop runs each case through
// ComputeUi and names any case whose predicate fails.
TEST(UiRules, EveryRuleOfTheTable)
{
    struct Case {
        const char* name;
        UiInputs in;
        std::function<bool(const UiState&)> check;
    };
    // Kind -1 with no file stands for no active window.
    const UiInputs none = active(-1, false);
    const Case cases[] = {
        {"nothing active", none,
         [](const UiState& s) {
             // With nothing active, every command is off and the type reads "No Object Selected".
             return !s.save && !s.saveAs && !s.cut && !s.copy && !s.paste && !s.selectionEditable && !s.selectAll
                 && !s.hotkey && !s.addElements && !s.print && !s.printPreview
                 && s.typeText == QLatin1String("No Object Selected");
         }},
        {"label with its file", active(0),
         [](const UiState& s) {
             // A label with its file has save, print and add commands on, but cut and paste stay
             // off without a copyable selection.
             return s.save && s.saveAs && s.selectAll && s.hotkey && s.addElements && s.print && s.printPreview
                 && !s.cut && !s.paste && s.typeText == QLatin1String("Type: Label");
         }},
        {"label without a file", active(0, false), [](const UiState& s) { return !s.save && s.saveAs && !s.hotkey; }},
        {"job", active(1),
         [](const UiState& s) {
             // A job can be saved and printed but takes no elements and has no select-all.
             return s.save && s.saveAs && s.hotkey && !s.addElements && !s.selectAll && s.print
                 && s.typeText == QLatin1String("Type: Job");
         }},
        {"appointment job", active(2), [](const UiState& s) { return s.typeText == QLatin1String("Type: Job"); }},
        {"label on printer_none", with(active(0), [](UiInputs& i) { i.printerNone = true; }),
         [](const UiState& s) { return !s.print && s.printPreview; }},
        {"job on printer_none", with(active(1), [](UiInputs& i) { i.printerNone = true; }),
         [](const UiState& s) { return !s.print && s.printPreview; }},
        {"copyable selection", with(active(0), [](UiInputs& i) { i.canCopy = true; i.canPaste = true; }),
         [](const UiState& s) { return s.cut && s.copy && s.paste; }},
        {"copy only for labels", with(active(1), [](UiInputs& i) { i.canCopy = true; i.canPaste = true; }),
         [](const UiState& s) { return !s.cut && !s.copy && !s.paste; }},
        {"one text selected", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.selected = SelectedKind::Text; }),
         [](const UiState& s) { return s.selectionEditable && s.typeText == QLatin1String("Type: Text"); }},
        {"one barcode", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.selected = SelectedKind::Barcode; }),
         [](const UiState& s) { return s.typeText == QLatin1String("Type: Barcode"); }},
        {"one graphic", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.selected = SelectedKind::Graphic; }),
         [](const UiState& s) { return s.typeText == QLatin1String("Type: Graphic"); }},
        {"one shape", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.selected = SelectedKind::Shape; }),
         [](const UiState& s) { return s.typeText == QLatin1String("Type: Shape"); }},
        {"one line", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.selected = SelectedKind::Line; }),
         [](const UiState& s) { return s.typeText == QLatin1String("Type: Line"); }},
        {"a PDF417 symbol keeps the text",
         with(active(0), [](UiInputs& i) {
             // An Other selection keeps the previous type text, so "Type: Text" stays.
             i.selectedCount = 1;
             i.selected = SelectedKind::Other;
             i.previousTypeText = QStringLiteral("Type: Text");
         }),
         [](const UiState& s) { return s.typeText == QLatin1String("Type: Text"); }},
        {"two selected", with(active(0), [](UiInputs& i) { i.selectedCount = 2; i.selected = SelectedKind::Text; }),
         [](const UiState& s) { return s.typeText == QLatin1String("Multiple objects selected"); }},
        {"closing labels", with(active(0), [](UiInputs& i) { i.selectedCount = 1; i.closingLabels = true; }),
         [](const UiState& s) { return !s.selectionEditable && s.typeText == QLatin1String("Type: Label"); }},
        {"prompt values remembered", with(none, [](UiInputs& i) { i.anyPromptValue = true; }),
         [](const UiState& s) { return s.clearPromptVariables; }},
        {"no prompt values", none, [](const UiState& s) { return !s.clearPromptVariables; }},
        {"SystmOne", with(none, [](UiInputs& i) { i.csType = 6; }), [](const UiState& s) { return !s.loginDetails; }},
        {"other systems", none, [](const UiState& s) { return s.loginDetails; }},
    };
    // Only the failing case's name is printed, since the predicates return a single bool.
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(ComputeUi(c.in))) << c.name;
}

TEST_F(MainFormTest, UpdateUiSetsTheCommandsOfTheActiveWindow)
{
    // Looks up the named action and reports whether it is enabled.
    auto enabled = [&](const char* name) { return main->Action(QLatin1String(name))->isEnabled(); };
    main->UpdateUi();
    EXPECT_FALSE(enabled("FilePrint1"));
    EXPECT_FALSE(enabled("PrintPreview"));
    EXPECT_EQ(main->ObjectTypeLabel()->text(), QStringLiteral("No Object Selected"));

    main->OpenDocument(labelFile(QStringLiteral("p.lbl")), 0);
    main->UpdateUi();
    EXPECT_TRUE(enabled("FileSave1"));
    EXPECT_TRUE(enabled("FilePrint1"));
    EXPECT_TRUE(enabled("AddBarcode"));
    EXPECT_FALSE(enabled("EditCut1"));
    // With the printer set to none, print turns off but preview stays on.
    main->Documents().first()->SetLabelPrinter(TMDILabel::printer_none);
    main->UpdateUi();
    EXPECT_FALSE(enabled("FilePrint1"));
    EXPECT_TRUE(enabled("PrintPreview"));

    EXPECT_FALSE(enabled("ClearPromptVariables"));
    services.settings.PromptValue[1] = QStringLiteral("remembered");
    main->UpdateUi();
    EXPECT_TRUE(enabled("ClearPromptVariables"));
    // Triggering the command clears every remembered value, and the next state disables the
    // command again.
    main->Action(QStringLiteral("ClearPromptVariables"))->trigger();
    EXPECT_FALSE(services.settings.AnyPromptValue());
    EXPECT_FALSE(enabled("ClearPromptVariables"));

    // CSType 6 is the value that turns login details off in the rules table.
    services.session.VersionInfo.CSType = 6;
    main->UpdateUi();
    EXPECT_FALSE(enabled("LoginDetails"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Stavora Designer"));
}

// Every command must exist with its caption and shortcut, and any command placed on the toolbar
// must have an icon.
TEST_F(MainFormTest, EveryCommandIsThereWithItsCaptionAndShortcut)
{
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
    } commands[] = {
        {"FileNew1", "&New Label", "Ctrl+N"}, {"FileNewJob", "New &Job", ""},
        {"FileNewApptJob", "New Appointment Job", ""}, {"FileOpen1", "&Open", "Ctrl+O"},
        {"FileClose1", "&Close", ""}, {"CloseAllLabels", "Close all open labels", ""},
        {"FileSave1", "&Save", "Ctrl+S"}, {"FileSaveAs1", "Save &As...", ""}, {"FileSaveAll", "Save All", ""},
        {"FilePrint1", "&Print", ""}, {"PrintPreview", "Print Previe&w", ""}, {"PrinterSetup5", "Printer 5", ""},
        {"ResizeLabels", "Resize labels", ""}, {"ClearPromptVariables", "Clear Prompt Variables", ""},
        {"LoginDetails", "Login details", ""}, {"Options", "Options", ""}, {"FileExit1", "E&xit", ""},
        {"EditCut1", "Cu&t", "Ctrl+X"}, {"EditCopy1", "&Copy", "Ctrl+C"}, {"EditPaste1", "&Paste", "Ctrl+V"},
        {"EditDelete1", "Delete", "Del"}, {"HotKeys", "HotKeys", ""}, {"Cascade", "Cascade", ""},
        {"About", "&About...", ""}, {"ReadUserManual", "Read User Manual", ""},
        {"CheckForUpdate", "Check for updated version on Web", ""}, {"VisitWebsite", "Visit Brissom website", ""},
        {"ViewEventLog", "View event log", ""}, {"InteractiveSupport", "Interactive Support", ""},
        {"RemoteSupport", "Remote Support", ""}, {"AddText", "Add Text line", ""}, {"AddBarcode", "Add Bar Code", ""},
        {"AddPDF417", "Add PDF417 2D Barcode", ""}, {"AddGraphic", "Add Graphic", ""}, {"AddShape", "Add Shape", ""},
        {"AddLine", "Add Line", ""}, {"edHotkey", "Hotkey", ""},
    };
    for (const auto& c : commands) {
        QAction* a = main->Action(QLatin1String(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QLatin1String(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut().toString(), QLatin1String(c.shortcut)) << c.name;
        // This fails only for an action that is on the toolbar and has no icon.
        EXPECT_FALSE(a->icon().isNull() && main->ToolBar()->actions().contains(a)) << c.name << " has no icon";
    }
    QStringList toolbar;
    for (QAction* a : main->ToolBar()->actions())
        toolbar << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(toolbar.join(' '), QStringLiteral("FileNew1 FileNewJob FileNewApptJob FileOpen1 FileSave1 HotKeys | "
                                                "EditCut1 EditCopy1 EditPaste1 EditDelete1 SendToBack AlignToGrid "
                                                "SelectAll Alignment Resize | PrintPreview FilePrint1 "
                                                "ClearPromptVariables | AddText AddBarcode AddPDF417 AddGraphic "
                                                "AddShape AddLine"));
}
