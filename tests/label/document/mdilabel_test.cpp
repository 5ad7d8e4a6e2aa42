// The label window as a document: its caption and modified state, copies,
// the label size and printer set-up, the design surface's events (placing
// and its clamping, stretching text while sizing, the text editor), saving
// and the close question.

#include "label_doc_support.h"
#include "small_disk.h"

#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"
#include "platform/control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

class FakeButton : public PlacingToolButton {
public:
    void SetDown(bool d) override { down = d; }
    bool down = false;
};

class FakeDesigner : public FormDesigner {
public:
    void SetActive(bool a) override { active = a; }
    bool DisplayGrid() const override { return grid; }
    void SetDisplayGrid(bool on) override { grid = on; }
    bool SnapToGrid() const override { return snap; }
    void SetSnapToGrid(bool on) override { snap = on; }
    void ClearSelection() override { ++cleared; }
    void BeginPlacing(const QString& className) override { placing = className; }
    bool active = false, grid = true, snap = true;
    int cleared = 0;
    QString placing = QStringLiteral("-");
};

class LabelWindow : public ::testing::Test {
protected:
    LabelWindow() : label(host, dialogs) {}

    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeLabelHost host;
    ScriptedDialogs dialogs;
    TMDILabel label;
};

TEST_F(LabelWindow, CreationValues)
{
    EXPECT_EQ(label.Kind(), 0);
    EXPECT_EQ(label.LabelPrinter(), TMDILabel::printer1);
    EXPECT_EQ(label.Labels(), 1);
    EXPECT_EQ(label.HotkeyAction(), TMDILabel::hkdefault);
    EXPECT_TRUE(label.Showgrid() && label.Snaptogrid());
    EXPECT_FALSE(label.Busy() || label.Modified() || label.Scaled());
    EXPECT_TRUE(host.log.isEmpty()) << "creation runs no setter, so no printer set-up";
}

TEST_F(LabelWindow, CaptionFollowsFileHotKeyAndModifiedState)
{
    label.SetCaption(QStringLiteral("Newlabel3"));
    label.MarkModified(true);
    EXPECT_EQ(label.Caption(), QStringLiteral("    (Modified)"));
    EXPECT_TRUE(label.Modified());

    label.SetFileName(QStringLiteral("/labels/Repeat.lbl"));
    host.hotkeys.insert(QStringLiteral("/labels/Repeat.lbl"), QStringLiteral("Ctrl+F10"));
    const int updates = host.updateUiCalls;
    label.MarkModified(false);
    EXPECT_EQ(label.Caption(), QStringLiteral("Repeat.lbl   [Ctrl+F10]"));
    EXPECT_EQ(host.updateUiCalls, updates + 1);
    label.MarkModified(true);
    EXPECT_EQ(label.Caption(), QStringLiteral("Repeat.lbl   [Ctrl+F10] (Modified)"));
    EXPECT_EQ(label.FileHotKeyText(), QStringLiteral("[Ctrl+F10]"));
    EXPECT_NE(label.FileHotKey(), 0);
}

TEST_F(LabelWindow, CopiesAboveOneHundredAndTwentyEightMeanAsk)
{
    const struct {
        int set, read;
    } cases[] = {{0, 0}, {1, 1}, {128, 128}, {129, 0}, {200, 0}, {255, 0}, {-1, 0}};
    for (const auto& c : cases) {
        label.SetLabels(c.set);
        EXPECT_EQ(label.Labels(), c.read) << c.set;
    }
}

TEST_F(LabelWindow, LabelSizeKeepsTheAspectOnAFiveHundredPixelSurface)
{
    const struct {
        int height, width, clientHeight;
    } cases[] = {
        {1, 2, 250}, {3, 1000, 2}, {300, 600, 250}, {1001, 1000, 501}, {999, 2000, 250}, {3, 2000, 1},
    };
    for (const auto& c : cases) {
        label.SetLabelHeight(c.height);
        label.SetLabelWidth(c.width);
        EXPECT_EQ(label.ClientWidth(), 500);
        EXPECT_EQ(label.ClientHeight(), c.clientHeight) << c.height << "/" << c.width;
    }
    // No width (yet) or a nonsense size leaves the height alone rather than making it -1.
    label.SetLabelWidth(0);
    EXPECT_EQ(label.ClientHeight(), 1);
    label.SetLabelHeight(-50);
    label.SetLabelWidth(100);
    EXPECT_EQ(label.ClientHeight(), 1);
    label.SetLabelHeight(2000000000);
    label.SetLabelWidth(1);
    EXPECT_GE(label.ClientHeight(), 0);
}

TEST_F(LabelWindow, PrinterSetupByNumberAndNoneKeepsTheLastFile)
{
    host.saveSetup(3, 1, PageSettings(80, 40, 300, 300));
    host.saveSetup(4, 0, PageSettings(200, 50, 600, 600));
    label.SetLabelPrinter(TMDILabel::printer3);
    EXPECT_EQ(host.setup->FileName(), host.progDir() + QStringLiteral("printersetup3.cfg"));
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    EXPECT_NEAR(label.ClientHeight(), 250, 1); // 80 x 40 mm after the page's rounding to dots
    label.SetLabelPrinter(TMDILabel::printer4);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Office"));
    EXPECT_EQ(label.ClientHeight(), 125);

    // printer_none loads the file the set-up component had last, whatever window set it.
    host.setup->SetFileName(host.progDir() + QStringLiteral("printersetup3.cfg"));
    label.SetLabelPrinter(TMDILabel::printer_none);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    EXPECT_NEAR(label.ClientHeight(), 250, 1); // 80 x 40 mm after the page's rounding to dots

    // A missing file changes nothing and still takes the current page.
    host.log.clear();
    label.SetLabelPrinter(TMDILabel::printer5);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    EXPECT_EQ(host.log, QStringList({QStringLiteral("Getting printer metrics ")}));

    // A damaged file never stops the label: it keeps the current printer,
    // and the log says what is wrong with the file (the print reports it).
    QFile bad(host.progDir() + QStringLiteral("printersetup2.cfg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("short");
    bad.close();
    host.log.clear();
    EXPECT_NO_THROW(label.SetLabelPrinter(TMDILabel::printer2));
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));
    ASSERT_FALSE(host.log.isEmpty());
    EXPECT_TRUE(host.log.first().startsWith(QStringLiteral("Printer set-up file \"%1\" cannot be read")
                                                .arg(bad.fileName())))
        << qPrintable(host.log.join('\n'));
}

// Opening a label applies the printer set-up of every open window again;
// a window whose own set-up file, printers and size are as they were is
// passed over. Against a program that applies every window each time, in
// the same steps: every window ends the same size, the printer and the
// set-up component end the same, and the passed-over windows cost no log
// line.
TEST(ApplyPrinterSetups, EndsAsApplyingEveryWindowWouldWithoutReapplyingTheUnchanged)
{
    struct Program {
        FakeLabelHost host;
        ScriptedDialogs dialogs;
        std::vector<std::unique_ptr<TMDILabel>> windows;
        std::vector<TMDILabel*> list() const
        {
            std::vector<TMDILabel*> l;
            for (const auto& w : windows)
                l.push_back(w.get());
            return l;
        }
        // printer1 and printer2 have set-ups, printer3 none; printer_none
        // follows whatever file was loaded before it.
        void open(TMDILabel::TLabelPrinter printer, bool everyWindow)
        {
            windows.push_back(std::make_unique<TMDILabel>(host, dialogs));
            windows.back()->SetLabelPrinter(printer);
            if (everyWindow) {
                for (TMDILabel* w : list())
                    w->ApplyPrinterSetup();
            } else {
                TMDILabel::ApplyPrinterSetups(list());
            }
        }
        QString state() const
        {
            QStringList s;
            for (const auto& w : windows)
                s << QStringLiteral("%1x%2").arg(w->LabelWidth()).arg(w->LabelHeight());
            s << host.printer->DeviceName() << QString::number(host.printer->PageWidth())
              << QString::number(host.printer->Copies()) << QFileInfo(host.setup->FileName()).fileName();
            return s.join(QLatin1Char(' '));
        }
        int metricsLines() const { return int(host.log.count(QStringLiteral("Getting printer metrics "))); }
    };
    Program smart;
    Program every;
    for (Program* p : {&smart, &every}) {
        p->host.saveSetup(1, 1, PageSettings(80, 40, 300, 300));
        p->host.saveSetup(2, 0, PageSettings(200, 50, 600, 600));
    }
    using P = TMDILabel;
    const std::vector<P::TLabelPrinter> printers{P::printer1, P::printer2, P::printer1, P::printer3, P::printer_none,
                                                 P::printer2, P::printer1, P::printer1, P::printer1, P::printer1};
    const struct Step {
        const char* what;
        std::function<void(Program&)> change;
    } steps[] = {
        {"nothing changed", [](Program&) {}},
        {"printer 2 set up anew", [](Program& p) { p.host.saveSetup(2, 1, PageSettings(100, 50, 300, 300)); }},
        {"a window's width typed in", [](Program& p) { p.windows[2]->SetLabelWidth(1234); }},
        {"a print left other copies on the printer", [](Program& p) { p.host.printer->SetCopies(3); }},
        {"printer 3 set up for the first time", [](Program& p) { p.host.saveSetup(3, 0, PageSettings(60, 30, 300, 300)); }},
    };
    for (std::size_t i = 0; i < printers.size(); ++i) {
        SCOPED_TRACE(i);
        if (i >= 5) {
            const Step& step = steps[i - 5];
            SCOPED_TRACE(step.what);
            step.change(smart);
            step.change(every);
        }
        smart.open(printers[i], false);
        every.open(printers[i], true);
        ASSERT_EQ(smart.state(), every.state());
    }
    // Ten windows: applying all every time logs 55 + 10 (their own printer
    // set) lines; passing over the unchanged about two a window.
    EXPECT_EQ(every.metricsLines(), 65);
    EXPECT_LE(smart.metricsLines(), 40) << smart.metricsLines();

    // Nothing changed: nothing applied again, and the printer as it was.
    smart.host.log.clear();
    const QString before = smart.state();
    TMDILabel::ApplyPrinterSetups(smart.list());
    EXPECT_EQ(smart.state(), before);
    EXPECT_LE(smart.metricsLines(), 2) << "only the windows without a set-up of their own";
}

// Windows of one template take its name, then "_1", "_2"...: always the
// lowest one free, also after windows in between have closed.
TEST(WindowNames, ANewWindowTakesTheLowestFreeName)
{
    FakeLabelHost host;
    ScriptedDialogs dialogs;
    std::vector<std::unique_ptr<TMDILabel>> windows;
    const auto open = [&] {
        windows.push_back(std::make_unique<TMDILabel>(host, dialogs, nullptr, QStringLiteral("NameTest")));
        return windows.back()->objectName();
    };
    for (int i = 0; i < 5; ++i)
        open();
    EXPECT_EQ(windows[0]->objectName(), QStringLiteral("NameTest"));
    EXPECT_EQ(windows[4]->objectName(), QStringLiteral("NameTest_4"));
    windows[3].reset();
    windows[1].reset();
    EXPECT_EQ(open(), QStringLiteral("NameTest_1"));
    EXPECT_EQ(open(), QStringLiteral("NameTest_3"));
    EXPECT_EQ(open(), QStringLiteral("NameTest_5"));
    windows[0].reset();
    EXPECT_EQ(open(), QStringLiteral("NameTest"));
    // A window of a name that ends in a number of its own.
    TMDILabel numbered(host, dialogs, nullptr, QStringLiteral("NameTest_2"));
    EXPECT_EQ(numbered.objectName(), QStringLiteral("NameTest_2_1"));
}

// Runs the write with files limited to a few hundred bytes, as a full disk
// would stop it part-way; true when it raised.
template <typename Write>
bool failsPartWay(Write write)
{
    rlimit old{};
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
        return false;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 400;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        write();
    } catch (const Exception&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return raised;
}

// A save that fails part-way leaves the old file whole: the old set-up, so
// the labels of that printer still open, and the old label.
TEST_F(LabelWindow, ASaveThatFailsPartWayKeepsTheOldFile)
{
    host.saveSetup(1, 1, PageSettings(80, 40, 300, 300));
    const QString setupFile = host.progDir() + QStringLiteral("printersetup1.cfg");
    const QByteArray setupBefore = fileBytes(setupFile);
    ASSERT_GT(setupBefore.size(), 788);
    host.printer->SetPrinter(0, PageSettings(200, 50, 600, 600));
    EXPECT_TRUE(failsPartWay([&] { SavePrinterSetup(*host.printer, setupFile); }));
    EXPECT_EQ(fileBytes(setupFile), setupBefore);
    label.SetLabelPrinter(TMDILabel::printer1);
    EXPECT_EQ(host.printer->DeviceName(), QStringLiteral("Label Writer"));

    label.SetFileName(host.filePath(QStringLiteral("kept.lbl")));
    label.SaveLabel();
    const QByteArray labelBefore = fileBytes(label.FileName());
    for (int i = 0; i < 20; ++i)
        label.CreateElement(QStringLiteral("TELabel"));
    label.MarkModified(true);
    EXPECT_TRUE(failsPartWay([&] { label.SaveLabel(); }));
    EXPECT_EQ(fileBytes(label.FileName()), labelBefore);
    EXPECT_TRUE(label.Modified());

    const QStringList leftOver = QDir(host.progDir()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftOver.filter(QStringLiteral("printersetup1")), QStringList{QStringLiteral("printersetup1.cfg")});
    EXPECT_EQ(leftOver.filter(QStringLiteral("kept")), QStringList{QStringLiteral("kept.lbl")});
}

// A full disk: the label and the printer set-up keep their old files, and
// the saves say why.
TEST_F(LabelWindow, AFullDiskRefusesTheSavesAndKeepsTheOldFiles)
{
    SmallDisk disk(128);
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    const QString setupFile = disk.filePath(QStringLiteral("printersetup1.cfg"));
    host.printer->SetPrinter(0, PageSettings(80, 40, 300, 300));
    ASSERT_TRUE(SavePrinterSetup(*host.printer, setupFile));
    label.SetFileName(disk.filePath(QStringLiteral("kept.lbl")));
    label.SaveLabel();
    const QByteArray setupBefore = fileBytes(setupFile);
    const QByteArray labelBefore = fileBytes(label.FileName());
    disk.fill();

    host.printer->SetPrinter(0, PageSettings(200, 50, 600, 600));
    EXPECT_THROW(SavePrinterSetup(*host.printer, setupFile), EInOutError);
    for (int i = 0; i < 40; ++i)
        label.CreateElement(QStringLiteral("TELabel"));
    label.MarkModified(true);
    EXPECT_THROW(label.SaveLabel(), EInOutError);
    EXPECT_TRUE(label.Modified());
    EXPECT_EQ(fileBytes(setupFile), setupBefore);
    EXPECT_EQ(fileBytes(label.FileName()), labelBefore);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "kept.lbl", "printersetup1.cfg"}));
}

TEST_F(LabelWindow, NoInstalledPrinterLeavesTheSizeAsItWas)
{
    FakeLabelHost bare{QStringList()};
    TMDILabel l(bare, dialogs);
    l.SetLabelHeight(100);
    l.SetLabelWidth(200);
    l.ApplyPrinterSetup();
    EXPECT_EQ(l.LabelWidth(), 200);
    EXPECT_EQ(l.ClientHeight(), 250);
    EXPECT_TRUE(bare.log.isEmpty());
}

TEST_F(LabelWindow, PlacingClampsToTheSurface)
{
    label.SetLabelHeight(200);
    label.SetLabelWidth(500); // surface 500 x 200
    struct Case {
        QRect placed, result;
    };
    const Case cases[] = {
        {{10, 20, 100, 30}, {10, 20, 100, 30}},
        {{-5, -7, 100, 30}, {0, 0, 100, 30}},
        {{450, 190, 100, 30}, {400, 170, 100, 30}},
        {{10, 20, 600, 30}, {-100, 20, 500, 30}}, // wider than the surface: left goes negative first
        {{10, 20, 100, 260}, {10, -60, 100, 200}},
    };
    FakeButton button;
    for (const Case& c : cases) {
        label.BeginPlacing(QStringLiteral("TEShape"), &button);
        EXPECT_TRUE(button.down);
        Control* shape = label.CreateElement(QStringLiteral("TEShape"));
        shape->SetBounds(c.placed.x(), c.placed.y(), c.placed.width(), c.placed.height());
        label.FormDesignerPlaceComponent(shape);
        EXPECT_EQ(shape->BoundsRect(), c.result) << c.placed.x() << "," << c.placed.width();
        EXPECT_FALSE(button.down);
        EXPECT_EQ(label.PlacingButton(), nullptr);
    }
    EXPECT_TRUE(label.Modified());

    auto* text = static_cast<TELabel*>(label.CreateElement(QStringLiteral("TELabel")));
    text->SetField(TEFieldtype::NHSNo);
    label.FormDesignerPlaceComponent(text);
    EXPECT_EQ(text->Text(), QStringLiteral("Double Click to Edit"));
    EXPECT_EQ(text->Field(), TEFieldtype::None);
    EXPECT_EQ(label.StretchWidth(), text->Width());
    EXPECT_EQ(label.StretchFontHeight(), text->GetFont().Height());
}

TEST_F(LabelWindow, SizingATextElementStretchesItsFont)
{
    label.SetLabelHeight(500);
    label.SetLabelWidth(500);
    auto* text = static_cast<TELabel*>(label.CreateElement(QStringLiteral("TELabel")));
    text->SetAutoSize(false);
    ::Font f = text->GetFont();
    f.SetHeight(-20);
    text->SetFont(f);
    text->SetBounds(10, 10, 100, 30);
    label.FormDesignerSelectControl(text);
    EXPECT_EQ(host.inspected, text);

    text->SetBounds(10, 10, 150, 30);
    label.FormDesignerMoveSizeControl(text, 1);
    EXPECT_EQ(text->GetFont().Height(), -30);
    EXPECT_EQ(label.StretchWidth(), 150);
    EXPECT_EQ(label.StretchFontHeight(), -30);

    text->SetBounds(10, 10, 145, 30);
    label.FormDesignerMoveSizeControl(text, 2); // several selected: no stretch
    EXPECT_EQ(text->GetFont().Height(), -30);

    text->SetStretchtext(false);
    text->SetBounds(10, 10, 290, 30);
    label.FormDesignerMoveSizeControl(text, 1);
    EXPECT_EQ(text->GetFont().Height(), -30);

    text->SetStretchtext(true);
    text->SetBounds(10, 10, 97, 30); // from the last reference, 145 wide at -30: -20.07
    label.FormDesignerMoveSizeControl(text, 1);
    EXPECT_EQ(text->GetFont().Height(), -10);

    label.FormDesignerSelectControl(nullptr);
    EXPECT_EQ(host.inspected, &label);
}

TEST_F(LabelWindow, TextEditorOutcome)
{
    auto* text = static_cast<TELabel*>(label.CreateElement(QStringLiteral("TELabel")));
    label.FormDesignerPlaceComponent(text);
    label.MarkModified(false);

    // The placeholder is not offered for editing; OK writes the lines back with CR LF after each.
    dialogs.editorAnswers.push_back(QStringList({"Name: [SURNAME]", "[DOB]"}));
    label.FormDesignerControlDblClick(text);
    EXPECT_EQ(dialogs.editorShown.last(), QStringList());
    EXPECT_EQ(text->Text(), QStringLiteral("Name: [SURNAME]\r\n[DOB]\r\n"));
    EXPECT_TRUE(label.Modified());

    // Cancel keeps the text but still clears the field kind.
    text->SetField(TEFieldtype::Surname);
    label.MarkModified(false);
    dialogs.editorAnswers.push_back(std::nullopt);
    label.FormDesignerControlDblClick(text);
    EXPECT_EQ(dialogs.editorShown.last(), QStringList({"[SURNAME]"}));
    EXPECT_EQ(text->Text(), QStringLiteral("[SURNAME]"));
    EXPECT_EQ(text->Field(), TEFieldtype::None);
    EXPECT_FALSE(label.Modified());

    // OK with nothing in the editor changes nothing.
    dialogs.editorAnswers.push_back(QStringList());
    label.FormDesignerControlDblClick(text);
    EXPECT_EQ(text->Text(), QStringLiteral("[SURNAME]"));

    auto* pdf = static_cast<TEStPDF417Barcode*>(label.CreateElement(QStringLiteral("TEStPDF417Barcode")));
    pdf->SetCode(QStringLiteral("a\r\nb"));
    pdf->SetField(TEFieldtype::NHSNo);
    dialogs.editorAnswers.push_back(QStringList({"[NHSNo]", "[SURNAME]"}));
    label.FormDesignerControlDblClick(pdf);
    EXPECT_EQ(dialogs.editorShown.last(), QStringList({"[NHSNo]"}));
    // A code keeps its inner line breaks but ends with its last line: a
    // break after it would be scanned as an Enter.
    EXPECT_EQ(pdf->Code(), QStringLiteral("[NHSNo]\r\n[SURNAME]"));
    EXPECT_EQ(pdf->Field(), TEFieldtype::None);

    auto* bar = static_cast<TEStBarcode*>(label.CreateElement(QStringLiteral("TEStBarcode")));
    bar->SetField(TEFieldtype::ID);
    dialogs.editorAnswers.push_back(std::nullopt);
    label.FormDesignerControlDblClick(bar);
    EXPECT_EQ(bar->Field(), TEFieldtype::None);
    dialogs.editorAnswers.push_back(QStringList({"[NHSNo]"}));
    label.FormDesignerControlDblClick(bar);
    EXPECT_EQ(bar->Code(), QStringLiteral("[NHSNo]"));

    const int shown = int(dialogs.editorShown.size());
    label.FormDesignerControlDblClick(label.CreateElement(QStringLiteral("TEShape")));
    EXPECT_EQ(int(dialogs.editorShown.size()), shown);
}

TEST_F(LabelWindow, SaveWritesTheFileAndClearsModified)
{
    const QString path = host.filePath(QStringLiteral("saved.lbl"));
    label.SetFileName(path);
    label.CreateElement(QStringLiteral("TELabel"));
    label.MarkModified(true);
    label.SaveLabel();
    EXPECT_FALSE(label.Modified());
    EXPECT_EQ(label.Caption(), QStringLiteral("saved.lbl   "));
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.contains("  Caption = 'saved.lbl'\r\n"));
    EXPECT_TRUE(bytes.contains("  object ELabel1: TELabel\r\n"));

    // A file that cannot be written: the error reaches the caller, the
    // window stays modified and the old file is left whole.
    label.MarkModified(true);
    label.SetFileName(host.filePath(QStringLiteral("no/such/folder/x.lbl")));
    EXPECT_THROW(label.SaveLabel(), Exception);
    EXPECT_TRUE(label.Modified());
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST_F(LabelWindow, SaveAsAsksForANameThenUpdatesRecentListAndHotKey)
{
    const QString oldName = host.filePath(QStringLiteral("old.lbl"));
    const QString newName = host.filePath(QStringLiteral("new.lbl"));
    label.SetFileName(oldName);
    dialogs.saveAnswers.push_back(newName);
    label.SaveLabelAs();
    ASSERT_EQ(dialogs.saveAsked.size(), 1);
    EXPECT_EQ(dialogs.saveAsked[0].fileName, oldName);
    EXPECT_EQ(dialogs.saveAsked[0].defaultExt, QStringLiteral("lbl"));
    EXPECT_EQ(dialogs.saveAsked[0].filter, QStringLiteral("Stavora Files (*.lbl)|*.lbl"));
    EXPECT_EQ(label.FileName(), newName);
    EXPECT_TRUE(QFile::exists(newName));
    EXPECT_EQ(host.recent, QStringList({newName}));
    ASSERT_EQ(host.renames.size(), 1);
    EXPECT_EQ(host.renames[0], qMakePair(oldName, newName));

    // Cancel (or an empty name) changes nothing.
    dialogs.saveAnswers.push_back(std::nullopt);
    dialogs.saveAnswers.push_back(QString());
    label.SaveLabelAs();
    label.SaveLabelAs();
    EXPECT_EQ(label.FileName(), newName);
    EXPECT_EQ(host.recent.size(), 1);
}

TEST_F(LabelWindow, CloseQuestion)
{
    // Unmodified: closes without asking.
    EXPECT_TRUE(label.FormCloseQuery());
    EXPECT_TRUE(dialogs.questions.isEmpty());

    label.SetFileName(host.filePath(QStringLiteral("Clinic.lbl")));
    label.MarkModified(true);
    dialogs.answers.push_back(LabelWindowDialogs::Answer::Cancel);
    EXPECT_FALSE(label.FormCloseQuery());
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Label Clinic.lbl has been modified.  Do you wish to save?"));

    dialogs.answers.push_back(LabelWindowDialogs::Answer::No);
    EXPECT_TRUE(label.FormCloseQuery());
    EXPECT_FALSE(QFile::exists(label.FileName()));

    dialogs.answers.push_back(LabelWindowDialogs::Answer::Yes);
    EXPECT_TRUE(label.FormCloseQuery());
    EXPECT_TRUE(QFile::exists(label.FileName()));
    EXPECT_FALSE(label.Modified());

    // Yes without a file name asks for one, and closes even when that is cancelled.
    TMDILabel unnamed(host, dialogs);
    unnamed.MarkModified(true);
    dialogs.answers.push_back(LabelWindowDialogs::Answer::Yes);
    dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_TRUE(unnamed.FormCloseQuery());
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Label  has been modified.  Do you wish to save?"));
    EXPECT_EQ(dialogs.saveAsked.size(), 1);

    // Yes whose save fails keeps the window open: the error reaches the caller.
    label.SetFileName(host.filePath(QStringLiteral("missing/dir/Clinic.lbl")));
    label.MarkModified(true);
    dialogs.answers.push_back(LabelWindowDialogs::Answer::Yes);
    EXPECT_THROW(label.FormCloseQuery(), Exception);
    EXPECT_TRUE(label.Modified());
}

TEST_F(LabelWindow, ActivationAndDesigner)
{
    FakeDesigner designer;
    label.SetShowgrid(false);
    label.SetDesigner(&designer);
    EXPECT_FALSE(designer.grid) << "the window's setting reaches a designer attached later";
    label.SetSnaptogrid(false);
    EXPECT_FALSE(designer.snap);

    label.FormActivate();
    EXPECT_TRUE(designer.active);
    EXPECT_EQ(designer.cleared, 1);
    EXPECT_EQ(host.inspected, &label);

    host.inspectorEditing = true;
    host.inspected = nullptr;
    label.FormActivate();
    EXPECT_EQ(designer.cleared, 1);
    EXPECT_EQ(host.inspected, nullptr);

    FakeButton button;
    label.BeginPlacing(QString(), &button);
    EXPECT_TRUE(designer.placing.isEmpty());
    EXPECT_TRUE(button.down);
}

} // namespace
