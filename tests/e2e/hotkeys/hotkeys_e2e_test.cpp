// Hot keys end to end: Stavora's hot-key table and road in hotkey-host,
// minimised, on a private X server with icewm; a plain window of another
// program has the focus; xdotool presses the keys; the demonstration bridge
// has Mrs Jane Smith open; the PDF printer's files are read back with
// pdftotext and zxing-cpp.
#include "desktop_suite.h"
#include "hotkey_session.h"
#include "print_road.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class HotkeysEndToEnd : public DesktopSuite<HotkeyDesktop> {
protected:

    void SetUp() override
    {
        ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
        road.useDemoBridge({{QStringLiteral("07/03/2030"), QStringLiteral("09:30"), QStringLiteral("Dr One"),
                             QStringLiteral("Main")},
                            {QStringLiteral("08/03/2030"), QStringLiteral("10:00"), QStringLiteral("Dr Two"),
                             QStringLiteral("Main")}});
        codes = road.label(QStringLiteral("codes.lbl"));
        const QString slip = road.label(QStringLiteral("appt1.lbl"));
        apptJob = road.filePath(QStringLiteral("slips.lba"));
        writeFile(apptJob, slip + QStringLiteral("    [1]\r\nNone\r\n"));
        labelJob = road.filePath(QStringLiteral("codes.lbj"));
        writeFile(labelJob, codes + QStringLiteral("\r\nNone\r\n"));
    }

    static void writeFile(const QString& path, const QString& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // The settings with the table: Ctrl+F10 the patient label, Ctrl+F11 the
    // appointment job, Ctrl+F12 a label job.
    void configure(const QStringList& defaults)
    {
        road.setDefaults(defaults, QStringLiteral("[Hotkeys]\r\nCtrl+F10=%1\r\nCtrl+F11=%2\r\nCtrl+F12=%3\r\n")
                                       .arg(codes, apptJob, labelJob));
    }

    void startAll()
    {
        ASSERT_TRUE(host.start(road, *desktop)) << qPrintable(host.output());
        ASSERT_TRUE(other.start(*desktop, QStringLiteral("Clinical System")));
        // Stavora stays in the background, minimised.
        ASSERT_EQ(desktop->xdotool({QStringLiteral("getwindowfocus")}), other.windowId());
    }

    void press(const QString& keys)
    {
        int code = -1;
        desktop->xdotool(QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' ')), &code);
        ASSERT_EQ(code, 0) << qPrintable(keys);
    }

    QStringList pdfs() const
    {
        QStringList files;
        for (const QString& name : QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << QDir(road.pdfFolder()).filePath(name);
        return files;
    }

    PrintRoad road;
    HotkeyHost host;
    OtherProgram other;
    QString codes, apptJob, labelJob;
};


TEST_F(HotkeysEndToEnd, KeysPressedInAnotherProgramPrintTheOpenPatientsLabels)
{
    configure({QStringLiteral("LimitHotkeyscope=0"), QStringLiteral("closelabels=1")});
    startAll();

    // Ctrl+F10, then again with Num Lock on.
    press(QStringLiteral("ctrl+F10"));
    ASSERT_FALSE(host.waitFor(QStringLiteral("Road done: Ctrl+F10")).isEmpty()) << qPrintable(host.output());
    press(QStringLiteral("Num_Lock"));
    press(QStringLiteral("ctrl+F10"));
    const QString second = host.waitFor(QStringLiteral("Road done: Ctrl+F10"));
    press(QStringLiteral("Num_Lock"));
    ASSERT_FALSE(second.isEmpty()) << qPrintable(host.output());
    EXPECT_TRUE(second.endsWith(QLatin1String("windows: "))) << "closelabels closed the label: " << qPrintable(second);
    QStringList printed = pdfs();
    ASSERT_EQ(printed.size(), 2) << qPrintable(host.output());
    for (const QString& pdf : printed) {
        EXPECT_TRUE(PdfText(pdf).contains(QLatin1String("Name: Smith, Jane"))) << qPrintable(PdfText(pdf));
        EXPECT_EQ(PdfBarcodes(pdf), (std::vector<std::string>{"943 476 5919", "Smith|Jane|943 476 5919"}));
    }

    // Two presses at once: the second comes while the first road runs and
    // prints nothing. The label job's key, pressed once that road is over,
    // marks the end: a second road would have come before it.
    press(QStringLiteral("ctrl+F10 ctrl+F10"));
    ASSERT_FALSE(host.waitFor(QStringLiteral("Road done: Ctrl+F10")).isEmpty()) << qPrintable(host.output());
    press(QStringLiteral("ctrl+F12"));
    const QString job = host.waitFor(QStringLiteral("Road done: Ctrl+F12"));
    ASSERT_FALSE(job.isEmpty()) << qPrintable(host.output());
    EXPECT_EQ(host.lines().filter(QStringLiteral("Road done: Ctrl+F10")).size(), 3) << qPrintable(host.output());
    // With closelabels the label the job opened is closed; the job stays.
    EXPECT_TRUE(job.endsWith(QLatin1String("windows: codes.lbj"))) << qPrintable(job);
    EXPECT_EQ(pdfs().size(), 4) << qPrintable(pdfs().join(QLatin1Char('\n')));

    // Ctrl+F11: the appointment job asks which appointments, above the
    // other program's window; the user answers with Enter.
    press(QStringLiteral("ctrl+F11"));
    ASSERT_FALSE(host.waitFor(QStringLiteral("Shown: Appointments for Mrs Jane Smith")).isEmpty())
        << qPrintable(host.output());
    const QString dialog = desktop->findWindow(QStringLiteral("Appointments for Mrs Jane Smith"));
    ASSERT_FALSE(dialog.isEmpty());
    const QStringList stack = desktop->stackingWith(dialog);
    EXPECT_GT(stack.indexOf(dialog), stack.indexOf(other.windowId())) << qPrintable(stack.join(' '));
    int code = -1;
    desktop->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog, QStringLiteral("key"),
                      QStringLiteral("Return")},
                     &code);
    EXPECT_EQ(code, 0);
    const QString appt = host.waitFor(QStringLiteral("Road done: Ctrl+F11"));
    ASSERT_FALSE(appt.isEmpty()) << qPrintable(host.output());
    EXPECT_TRUE(host.lines().contains(QStringLiteral("Answered: OK")));
    EXPECT_TRUE(appt.endsWith(QLatin1String("windows: codes.lbj"))) << "the appointment job is closed: " << qPrintable(appt);
    // Both appointments were ticked: one slip each.
    printed = pdfs();
    ASSERT_EQ(printed.size(), 6) << qPrintable(host.output());
    EXPECT_TRUE(PdfText(printed[4]).contains(QLatin1String("Slip: 07/03/2030 09:30 Dr One"))) << qPrintable(PdfText(printed[4]));
    EXPECT_TRUE(PdfText(printed[5]).contains(QLatin1String("Slip: 08/03/2030 10:00 Dr Two"))) << qPrintable(PdfText(printed[5]));
}

struct ScopeCase {
    const char* name;
    const char* front;   // the program in front: "probe", "xmessage" or "wine"
    const char* program; // the scope list's one program; null: the scope is not limited
    int printed;
};

class HotkeyScope : public HotkeysEndToEnd, public ::testing::WithParamInterface<ScopeCase> {
protected:
    // The window in front: the Qt probe (it names its process), xmessage
    // (an Xt program that does not), or xmessage posing as a Windows
    // program under Wine: its file is Wine's loader, its argv[0] the
    // Windows program's path.
    bool startFront(const QString& kind)
    {
        const QString title = QStringLiteral("Clinical System");
        const QString xmessage = QStandardPaths::findExecutable(QStringLiteral("xmessage"));
        const QStringList xmessageArgs{QStringLiteral("-title"), title, QStringLiteral("Patient record")};
        if (kind == QLatin1String("probe"))
            return other.start(*desktop, title);
        if (kind == QLatin1String("xmessage"))
            return other.start(*desktop, title, xmessage, xmessageArgs);
        const QString loader = road.filePath(QStringLiteral("wine64-preloader"));
        if (!QFile::exists(loader) && !QFile::copy(xmessage, loader))
            return false;
        return other.start(*desktop, title, QStringLiteral("bash"),
                           QStringList{QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$@\""),
                                       QStringLiteral("C:\\Program Files\\TPP\\SystmOne.exe"), loader}
                               + xmessageArgs);
    }
};

TEST_P(HotkeyScope, DecidesInWhichProgramsAKeyPrints)
{
    const ScopeCase& c = GetParam();
    if (c.program)
        configure({QStringLiteral("LimitHotkeyscope=1"), QStringLiteral("Hotkeyscopeitemcount=1"),
                   QStringLiteral("Hotkeyscopeitem1=") + QLatin1String(c.program)});
    else
        configure({QStringLiteral("LimitHotkeyscope=0")});
    ASSERT_TRUE(host.start(road, *desktop)) << qPrintable(host.output());
    ASSERT_TRUE(startFront(QLatin1String(c.front)));
    ASSERT_EQ(desktop->xdotool({QStringLiteral("getwindowfocus")}), other.windowId());
    press(QStringLiteral("ctrl+F10"));
    ASSERT_FALSE(host.waitFor(QStringLiteral("Road done: Ctrl+F10")).isEmpty()) << qPrintable(host.output());
    EXPECT_EQ(pdfs().size(), c.printed) << qPrintable(host.output());
    EXPECT_FALSE(host.lines().filter(QStringLiteral("Error")).size()) << qPrintable(host.output());
    // The log names the window and how its process was found.
    const QStringList found = host.lines().filter(QStringLiteral("Log: ")).filter(QStringLiteral("Window in front 0x"));
    ASSERT_EQ(found.size(), 1) << qPrintable(host.output());
    EXPECT_TRUE(found.first().contains(QLatin1String(c.front) == QLatin1String("probe")
                                           ? QLatin1String("by _NET_WM_PID")
                                           : QLatin1String("by X-Resource")))
        << qPrintable(found.first());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HotkeyScope,
    ::testing::Values(ScopeCase{"AnotherProgram", "probe", "systmone.exe", 0},
                      ScopeCase{"TheProgramInFront", "probe", "xwindow-probe", 1},
                      ScopeCase{"XmessageOutsideTheScope", "xmessage", "systmone.exe", 0},
                      ScopeCase{"XmessageInTheScope", "xmessage", "xmessage", 1},
                      ScopeCase{"XmessageWithAnOpenScope", "xmessage", nullptr, 1},
                      ScopeCase{"AWindowsProgramUnderWine", "wine", "SystmOne.exe", 1},
                      ScopeCase{"AWindowsProgramOutsideTheScope", "wine", "Premieremain.exe", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// On a server that cannot say which client made a window, xmessage (which
// names no process itself) has no program to name: a limited scope keeps
// the key from acting, an open one lets it print.
TEST_F(HotkeysEndToEnd, AWindowWhoseProgramCannotBeFoundCountsAsNoProgram)
{
    HotkeyDesktop bare({QStringLiteral("-extension"), QStringLiteral("X-Resource")});
    ASSERT_TRUE(bare.start());
    const QString xmessage = QStandardPaths::findExecutable(QStringLiteral("xmessage"));
    const struct {
        const char* what;
        QStringList defaults;
        int printed; // PDFs so far
    } cases[] = {
        {"limited", {QStringLiteral("LimitHotkeyscope=1"), QStringLiteral("Hotkeyscopeitemcount=1"),
                     QStringLiteral("Hotkeyscopeitem1=xmessage")}, 0},
        {"open", {QStringLiteral("LimitHotkeyscope=0")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.defaults);
        HotkeyHost host;
        OtherProgram front;
        ASSERT_TRUE(host.start(road, bare)) << qPrintable(host.output());
        ASSERT_TRUE(front.start(bare, QStringLiteral("Clinical System"), xmessage,
                                {QStringLiteral("-title"), QStringLiteral("Clinical System"), QStringLiteral("Patient")}));
        int code = -1;
        bare.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")}, &code);
        ASSERT_EQ(code, 0);
        ASSERT_FALSE(host.waitFor(QStringLiteral("Road done: Ctrl+F10")).isEmpty()) << qPrintable(host.output());
        EXPECT_EQ(pdfs().size(), c.printed) << qPrintable(host.output());
        EXPECT_FALSE(host.lines().filter(QRegularExpression(QStringLiteral("Currentapp =  $"))).isEmpty())
            << qPrintable(host.output());
        EXPECT_FALSE(host.lines().filter(QStringLiteral(": no process found")).isEmpty()) << qPrintable(host.output());
        EXPECT_TRUE(host.lines().filter(QStringLiteral("Error")).isEmpty()) << qPrintable(host.output());
    }
}

} // namespace
