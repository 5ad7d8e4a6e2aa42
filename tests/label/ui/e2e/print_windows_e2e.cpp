// The print-time windows end to end: a private X server with a window
// manager, another program's window in front, and the printing road started
// from the tray menu or from a command that reaches the program while the
// other window has the keyboard (as a hot key does). Each question must come
// up in front with the keyboard focus; xdotool answers it with key presses,
// and the PDF printer's files show what was printed.

#include "print_road.h"
#include "picture_check.h"

#include "app/core/eventlog.h"
#include "com_test_registry.h"
#include "platform/desktop/x11_activation.h"
#include "xvfb_display.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int WaitMs = 30000;

// Polls a condition until it holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = WaitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

void stopProcess(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// An X desktop: the server, icewm, a plain window of "another program" and
// the program under test, which runs in the road's program folder.
class Desk {
public:
    explicit Desk(PrintRoad& road) : road_(road) {}
    ~Desk()
    {
        if (host_.state() == QProcess::Running)
            host_.write("quit\n");
        if (!host_.waitForFinished(5000))
            stopProcess(host_);
        stopProcess(other_);
        stopProcess(wm_);
        x_.stop();
    }

    // The server, the manager and the other program's window.
    bool startDesktop()
    {
        if (!x_.start(1024, 768))
            return false;
        env_ = x_.environment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        wm_.setProcessEnvironment(env_);
        wm_.start(QStringLiteral("icewm"), {});
        if (!wm_.waitForStarted(WaitMs))
            return false;
        // The manager is up once it names its check window on the root.
        if (!waitUntil([&] {
                return x_.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id"));
            }))
            return false;
        other_.setProcessEnvironment(env_);
        other_.start(QStringLiteral(STAVORA_TESTS_DIR "/xwindow-probe"), {QStringLiteral("Clinical System")});
        return other_.waitForStarted(WaitMs) && waitUntil([&] { return !otherWindow().isEmpty(); });
    }

    // A program copied into the road's folder (the installation) and started
    // there on the display.
    bool startProgram(const QString& builtProgram, const QStringList& arguments, const QMap<QString, QString>& extraEnv = {})
    {
        const QString program = road_.filePath(QFileInfo(builtProgram).fileName());
        QFile::remove(program);
        if (!QFile::copy(builtProgram, program))
            return false;
        QProcessEnvironment env = environmentWithComRegistry(road_.filePath(QStringLiteral("registry.ini")));
        for (const QString& key : env_.keys())
            env.insert(key, env_.value(key));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        host_.setProcessEnvironment(env);
        host_.setWorkingDirectory(road_.filePath(QString()));
        host_.start(program, arguments);
        return host_.waitForStarted(WaitMs);
    }

    // The desktop with the test host, which prints through the road.
    bool start(const QStringList& hostArguments)
    {
        return startDesktop()
            && startProgram(QStringLiteral(STAVORA_TESTS_DIR "/label-ui-host"),
                            QStringList{QStringLiteral("--pdf-folder"), road_.pdfFolder()} + hostArguments)
            && !readUntil(QStringLiteral("ready")).isEmpty();
    }

    // The windows of the program's process; the tray icon is the small one.
    QString smallWindowOfProgram() const
    {
        const QStringList ids = run({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(hostPid())})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const QString geometry = run({QStringLiteral("getwindowgeometry"), id});
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
            const QString attributes = x_.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            if (m.hasMatch() && m.captured(1).toInt() <= 64 && m.captured(2).toInt() <= 64 && m.captured(1).toInt() > 4
                && attributes.contains(QLatin1String("IsViewable")))
                return id;
        }
        return {};
    }

    QString run(const QStringList& xdotool) const { return x_.run(QStringLiteral("xdotool"), xdotool); }

    QString otherWindow() const
    {
        return run({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Clinical System$")})
            .section(QLatin1Char('\n'), 0, 0);
    }
    QString activeName() const
    {
        return run({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    }
    // The other program's window in front, with the keyboard, and the user
    // typing in it (which is what focus-stealing prevention weighs a new
    // window against).
    bool focusOther() const
    {
        run({QStringLiteral("windowactivate"), otherWindow()});
        if (!waitUntil([&] { return activeName() == QLatin1String("Clinical System"); }))
            return false;
        type(QStringLiteral("notes"));
        return activeName() == QLatin1String("Clinical System");
    }
    bool waitActive(const QString& title)
    {
        if (waitUntil([&] { return activeName() == title; }))
            return true;
        // For the failure message: what is shown, and a picture of it.
        screenshot(QStringLiteral("not_in_front"));
        const QStringList ids = run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QStringLiteral(".")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList names;
        for (const QString& id : ids)
            names.append(run({QStringLiteral("getwindowname"), id}));
        ADD_FAILURE() << "shown: " << qPrintable(names.join(QStringLiteral(" | ")));
        ADD_FAILURE() << "the program said:\n" << qPrintable(output_.join(QLatin1Char('\n')))
                      << host_.readAllStandardOutput().constData() << host_.readAllStandardError().constData();
        return false;
    }
    void keys(const QStringList& keys) const
    {
        run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys);
    }
    void type(const QString& text) const { run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text}); }

    void command(const QString& line)
    {
        host_.write(line.toUtf8() + '\n');
        host_.waitForBytesWritten(WaitMs); // QProcess writes only from its event loop otherwise
    }
    // The host's lines up to and including the first that starts with
    // `last`; empty when it did not come.
    QStringList readUntil(const QString& last, int timeoutMs = 120000)
    {
        QStringList lines;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (host_.canReadLine()) {
                const QString line = QString::fromUtf8(host_.readLine()).trimmed();
                lines.append(line);
                output_.append(line);
                if (line.startsWith(last))
                    return lines;
            }
            if (host_.state() != QProcess::Running)
                break;
            host_.waitForReadyRead(200);
        }
        ADD_FAILURE() << "no \"" << qPrintable(last) << "\" from the program; it said:\n"
                      << qPrintable(output_.join(QLatin1Char('\n'))) << "\n"
                      << host_.readAllStandardError().constData();
        return {};
    }

    void screenshot(const QString& name) const
    {
        QDir().mkpath(QStringLiteral(STAVORA_SCREENSHOTS_DIR));
        const QString file = QStringLiteral(STAVORA_SCREENSHOTS_DIR "/") + name + QStringLiteral(".png");
        // A window just shown may not have drawn itself yet: take the
        // picture again until it shows something.
        QString fault;
        for (QDeadlineTimer deadline(15000);;) {
            int code = -1;
            x_.run(QStringLiteral(STAVORA_TESTS_DIR "/x-screenshot"), {file}, &code);
            fault = code == 0 ? pictureFault(QImage(file), QSize(1024, 768)) // the whole screen
                              : QStringLiteral("was not taken");
            if (fault.isEmpty() || deadline.hasExpired())
                break;
            QThread::msleep(200);
        }
        EXPECT_TRUE(fault.isEmpty()) << "screenshot " << qPrintable(file) << " " << qPrintable(fault);
    }

    qint64 hostPid() const { return host_.processId(); }
    QProcessEnvironment environment() const { return env_; }
    QString display() const { return x_.display(); }
    QString xprop(const QString& window, const QString& property) const
    {
        return x_.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
    }

private:
    PrintRoad& road_;
    QTemporaryDir home_;
    XvfbDisplay x_;
    QProcess wm_;
    QProcess other_;
    QProcess host_;
    QProcessEnvironment env_;
    QStringList output_;
};

QStringList printedFiles(const QStringList& lines)
{
    QStringList files;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("printed ")))
            files.append(line.mid(8));
    return files;
}

const QMap<QString, QString> PrintAction{{QStringLiteral("HotkeyAction = hkdefault"), QStringLiteral("HotkeyAction = hkprint")}};

ExchangeAppointment appointment(int day, const char* clinician)
{
    return {QStringLiteral("%1/03/2030").arg(day, 2, 10, QLatin1Char('0')), QStringLiteral("09:30:00"),
            QLatin1String(clinician), QStringLiteral("Main")};
}

// The activation the print-time windows use, on its own: another program's
// window comes to the front with the keyboard, and carries a user time fresh
// from the server, later than the time of the user's last key press.
TEST(PrintWindowsE2E, ActivationWithAFreshUserTime)
{
    PrintRoad road;
    Desk desk(road);
    ASSERT_TRUE(desk.startDesktop());
    QProcess second;
    second.setProcessEnvironment(desk.environment());
    second.start(QStringLiteral(STAVORA_TESTS_DIR "/xwindow-probe"), {QStringLiteral("Second")});
    ASSERT_TRUE(second.waitForStarted(WaitMs));
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        id = desk.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^Second$")});
        return !id.isEmpty();
    }));
    ASSERT_TRUE(desk.focusOther()); // the user types in the other program

    EXPECT_TRUE(activateWindowWithUserTime(WindowId(id.toULongLong()), desk.display().toLocal8Bit()));
    EXPECT_TRUE(desk.waitActive(QStringLiteral("Second")));
    // The user time went on the window the toolkit names for it, and is no
    // older than the last key the user typed in the other program.
    const auto userTime = [&](const QString& window) {
        const QString timeWindow
            = desk.xprop(window, QStringLiteral("_NET_WM_USER_TIME_WINDOW")).section(QLatin1Char('#'), 1).trimmed();
        return desk.xprop(timeWindow.isEmpty() ? window : timeWindow, QStringLiteral("_NET_WM_USER_TIME"))
            .section(QLatin1Char('='), 1)
            .trimmed()
            .toULongLong();
    };
    const quint64 typed = userTime(desk.otherWindow());
    EXPECT_GT(typed, 0u);
    EXPECT_GE(userTime(id), typed);
    stopProcess(second);

    // No window manager to ask, or no window: nothing is claimed.
    EXPECT_FALSE(activateWindowWithUserTime(0, desk.display().toLocal8Bit()));
}

TEST(PrintWindowsE2E, TrayPrintAsksTheCountInFrontOfAnotherProgram)
{
    PrintRoad road;
    road.useDemoBridge({});
    QMap<QString, QString> changes = PrintAction;
    changes.insert(QStringLiteral("Labels = 1"), QStringLiteral("Labels = 0"));
    const QString label = road.label(QStringLiteral("patient.lbl"), changes);
    Desk desk(road);
    ASSERT_TRUE(desk.start({QStringLiteral("--tray"), label}));

    // The tray icon's window, from the program's own list.
    desk.command(QStringLiteral("windows"));
    QString trayWindow;
    for (const QString& line : desk.readUntil(QStringLiteral("done")))
        if (line.contains(QLatin1String("QSystemTrayIconSys")))
            trayWindow = line.section(QLatin1Char(' '), 1, 1);
    ASSERT_FALSE(trayWindow.isEmpty()) << "no tray icon";

    ASSERT_TRUE(desk.focusOther());
    desk.screenshot(QStringLiteral("tray_before_print"));
    // The tray menu: a right click, then Print and its first label.
    desk.run({QStringLiteral("mousemove"), QStringLiteral("--window"), trayWindow, QStringLiteral("4"), QStringLiteral("4"),
              QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] {
        return desk.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(desk.hostPid())})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size()
            >= 2;
    })) << "the tray menu did not open";
    desk.screenshot(QStringLiteral("tray_menu"));
    desk.keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});

    ASSERT_TRUE(desk.waitActive(QStringLiteral("Label Count"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("label_count"));
    desk.type(QStringLiteral("3"));
    desk.keys({QStringLiteral("Return")});

    const QStringList said = desk.readUntil(QStringLiteral("done"));
    EXPECT_TRUE(said.contains(QStringLiteral("tray print ") + label)) << qPrintable(said.join('\n'));
    const QStringList printed = printedFiles(said);
    ASSERT_EQ(printed.size(), 1) << qPrintable(said.join('\n'));
    EXPECT_EQ(PdfPages(printed[0]), 3);
    EXPECT_TRUE(PdfText(printed[0]).contains(QLatin1String("Smith")));
}

TEST(PrintWindowsE2E, AppointmentsThenCountWhileAnotherProgramHasTheKeyboard)
{
    PrintRoad road;
    road.useDemoBridge({appointment(7, "Dr One"), appointment(8, "Dr Two"), appointment(9, "Dr Three")});
    const QString label = road.label(QStringLiteral("appt2.lbl"), PrintAction);
    Desk desk(road);
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.focusOther());

    // As a hot key does: the print starts with another program in front.
    desk.command(QStringLiteral("print ") + label);
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Appointments for Mrs Jane Smith")))
        << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("multiple_appointments"));
    // All three start ticked: untick the third, keep two, OK.
    desk.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("space"), QStringLiteral("Return")});

    ASSERT_TRUE(desk.waitActive(QStringLiteral("Label Count"))) << "in front: " << qPrintable(desk.activeName());
    desk.type(QStringLiteral("2"));
    desk.keys({QStringLiteral("Return")});

    const QStringList said = desk.readUntil(QStringLiteral("done"));
    const QStringList printed = printedFiles(said);
    ASSERT_EQ(printed.size(), 1) << qPrintable(said.join('\n'));
    EXPECT_EQ(PdfPages(printed[0]), 2);
    const QString text = PdfText(printed[0]);
    EXPECT_TRUE(text.contains(QLatin1String("Dr One"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Dr Two"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("Dr Three"))) << qPrintable(text);
}

TEST(PrintWindowsE2E, PromptValueChosenWithTheKeyboard)
{
    PrintRoad road;
    road.setDefaults({}, QStringLiteral("[Promptvar1]\r\nPVAR0=Room 1\r\nPVAR1=Room 2\r\n"));
    road.useDemoBridge({});
    const QString label = road.label(QStringLiteral("prompt.lbl"), PrintAction);
    Desk desk(road);
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.focusOther());

    desk.command(QStringLiteral("print ") + label);
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Select Prompt value"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("select_prompt_value"));
    desk.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});

    const QStringList said = desk.readUntil(QStringLiteral("done"));
    const QStringList printed = printedFiles(said);
    ASSERT_EQ(printed.size(), 1) << qPrintable(said.join('\n'));
    EXPECT_EQ(PdfPages(printed[0]), 2);
    EXPECT_TRUE(PdfText(printed[0]).contains(QLatin1String("Room: Room 2")));
}

TEST(PrintWindowsE2E, PreviewPrintsAndStaysOpen)
{
    PrintRoad road;
    road.useDemoBridge({});
    const QString label = road.label(QStringLiteral("patient.lbl"),
                                     {{QStringLiteral("HotkeyAction = hkdefault"), QStringLiteral("HotkeyAction = hkpreview")}});
    Desk desk(road);
    ASSERT_TRUE(desk.start({}));
    ASSERT_TRUE(desk.focusOther());

    desk.command(QStringLiteral("print ") + label);
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Preview"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("preview"));
    // Enter is Print: the label prints with the data shown, the preview stays.
    desk.keys({QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")}).size() == 1; }));
    EXPECT_EQ(desk.activeName(), QStringLiteral("Preview"));
    desk.keys({QStringLiteral("Escape")});

    const QStringList said = desk.readUntil(QStringLiteral("done"));
    const QStringList printed = printedFiles(said);
    ASSERT_EQ(printed.size(), 1) << qPrintable(said.join('\n'));
    EXPECT_EQ(PdfPages(printed[0]), 1);
    EXPECT_TRUE(PdfText(printed[0]).contains(QLatin1String("Smith")));
}

TEST(PrintWindowsE2E, JobWindowsShowTheirListsAndDescriptions)
{
    PrintRoad road;
    road.useDemoBridge({});
    const QString patient = road.label(QStringLiteral("patient.lbl"));
    const QString appt2 = road.label(QStringLiteral("appt2.lbl"));
    const QString appt1 = road.label(QStringLiteral("appt1.lbl"));
    QFile lbj(road.filePath(QStringLiteral("Morning.lbj")));
    ASSERT_TRUE(lbj.open(QIODevice::WriteOnly));
    lbj.write((patient + "\r\n" + appt2 + "\r\nNone\r\n").toUtf8());
    lbj.close();
    QFile lba(road.filePath(QStringLiteral("Appointments.lba")));
    ASSERT_TRUE(lba.open(QIODevice::WriteOnly));
    lba.write((appt1 + "    [1]\r\n" + appt2 + "    [2]\r\nNone\r\n").toUtf8());
    lba.close();

    Desk desk(road);
    ASSERT_TRUE(desk.start({}));
    desk.command(QStringLiteral("jobs ") + lbj.fileName() + QLatin1Char(' ') + lba.fileName());
    desk.readUntil(QStringLiteral("done"));
    for (const char* title : {"Morning.lbj", "Appointments.lba"})
        EXPECT_TRUE(waitUntil([&] {
            return !desk.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QLatin1String(title)})
                        .isEmpty();
        })) << title;
    desk.screenshot(QStringLiteral("job_windows"));
}

} // namespace

namespace {

// Starts the program on the desktop with `arguments`, logs in as the user
// would, and waits for its main window.
bool startStavoraAndLogIn(Desk& desk, PrintRoad& road, const QStringList& arguments, const QString& runtime)
{
    if (!desk.startProgram(QStringLiteral(STAVORA_BIN_DIR "/stavora"), arguments,
                           {{QStringLiteral("STAVORA_PRINTERS"), QStringLiteral("pdf")},
                            {QStringLiteral("STAVORA_PDF_FOLDER"), road.pdfFolder()},
                            {QStringLiteral("STAVORA_RUNTIME_DIR"), runtime}}))
        return false;
    // No login is stored: the program asks for one.
    if (!desk.waitActive(QStringLiteral("Login")))
        return false;
    desk.type(QStringLiteral("demo"));
    desk.keys({QStringLiteral("Tab")});
    desk.type(QStringLiteral("demo"));
    desk.keys({QStringLiteral("Return")});
    return waitUntil([&] {
        return !desk.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^Stavora Designer")})
                    .isEmpty();
    });
}

// The Stavora program itself: it opens the label named on its command line,
// the user logs in, works in the other program, and prints the label from
// the tray's Print menu; the choice and the count are answered with keys.
TEST(PrintWindowsE2E, TheProgramsTrayPrintAsksInFrontOfAnotherProgram)
{
    PrintRoad road;
    road.useDemoBridge({appointment(7, "Dr One"), appointment(8, "Dr Two"), appointment(9, "Dr Three")});
    const QString label = road.label(QStringLiteral("appt2.lbl"), PrintAction);
    QMap<QString, QString> askCount = PrintAction;
    askCount.insert(QStringLiteral("Labels = 1"), QStringLiteral("Labels = 0"));
    const QString patient = road.label(QStringLiteral("patient.lbl"), askCount);
    const QString prompt = road.label(QStringLiteral("prompt.lbl"), PrintAction);
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0")},
                     QStringLiteral("[Promptvar1]\r\nPVAR0=Room 1\r\nPVAR1=Room 2\r\n"
                                    "[Hotkeys]\r\nCtrl+F10=%1\r\nCtrl+F11=%2\r\n")
                         .arg(patient, prompt));
    QTemporaryDir runtime;
    Desk desk(road);
    ASSERT_TRUE(desk.startDesktop());
    ASSERT_TRUE(startStavoraAndLogIn(desk, road, {label}, runtime.path())) << "in front: " << qPrintable(desk.activeName());

    QString trayWindow;
    ASSERT_TRUE(waitUntil([&] { return !(trayWindow = desk.smallWindowOfProgram()).isEmpty(); })) << "no tray icon";
    ASSERT_TRUE(desk.focusOther());
    const auto shownWindows = [&] {
        return desk.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(desk.hostPid())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype before = shownWindows();
    desk.run({QStringLiteral("mousemove"), QStringLiteral("--window"), trayWindow, QStringLiteral("4"), QStringLiteral("4"),
              QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitUntil([&] { return shownWindows() > before; })) << "the tray menu did not open";
    desk.screenshot(QStringLiteral("program_tray_menu"));
    desk.keys({QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});

    ASSERT_TRUE(desk.waitActive(QStringLiteral("Appointments for Mrs Jane Smith")))
        << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("program_multiple_appointments"));
    desk.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("space"), QStringLiteral("Return")});
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Label Count"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("program_label_count"));
    desk.type(QStringLiteral("2"));
    desk.keys({QStringLiteral("Return")});

    QStringList pdfs;
    ASSERT_TRUE(waitUntil([&] {
        pdfs = QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")});
        return pdfs.size() == 1 && PdfPages(QDir(road.pdfFolder()).filePath(pdfs[0])) == 2;
    })) << qPrintable(pdfs.join(' '));
    const QString text = PdfText(QDir(road.pdfFolder()).filePath(pdfs[0]));
    EXPECT_TRUE(text.contains(QLatin1String("Dr One"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Dr Two"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLatin1String("Dr Three"))) << qPrintable(text);

    // The hot keys, pressed while the user types in the other program.
    const auto logged = [&](const QString& message) {
        const QStringList lines = EventLog(road.filePath(QString()) + QLatin1Char('/')).ReadLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(message); });
    };
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("Registered hotkey Ctrl+F11")); }));
    const auto printedNow = [&] { return QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed); };

    ASSERT_TRUE(desk.focusOther());
    desk.keys({QStringLiteral("ctrl+F10")});
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Label Count"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("program_hotkey_label_count"));
    desk.type(QStringLiteral("4"));
    desk.keys({QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        const QStringList now = printedNow();
        return now.size() == 2 && PdfPages(QDir(road.pdfFolder()).filePath(now.last())) == 4;
    })) << qPrintable(printedNow().join(' '));

    ASSERT_TRUE(desk.focusOther());
    desk.keys({QStringLiteral("ctrl+F11")});
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Select Prompt value"))) << "in front: " << qPrintable(desk.activeName());
    desk.screenshot(QStringLiteral("program_hotkey_select_prompt_value"));
    desk.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        const QStringList now = printedNow();
        return now.size() == 3 && PdfText(QDir(road.pdfFolder()).filePath(now.last())).contains(QLatin1String("Room: Room 2"));
    })) << qPrintable(printedNow().join(' '));
}

// A label job opened by the program shows its editing window; a hot key
// pressed again while its Label Count is open goes to that window (the keys
// are released during a print) and changes nothing.
TEST(PrintWindowsE2E, TheProgramsJobWindowAndAHotKeyPressedAgainDuringTheCount)
{
    PrintRoad road;
    road.useDemoBridge({});
    QMap<QString, QString> askCount = PrintAction;
    askCount.insert(QStringLiteral("Labels = 1"), QStringLiteral("Labels = 0"));
    const QString patient = road.label(QStringLiteral("patient.lbl"), askCount);
    const QString codes = road.label(QStringLiteral("codes.lbl"));
    QFile job(road.filePath(QStringLiteral("Morning.lbj")));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write((patient + "\r\n" + codes + "\r\nNone\r\n").toUtf8());
    job.close();
    road.setDefaults({QStringLiteral("LimitHotkeyscope=0")}, QStringLiteral("[Hotkeys]\r\nCtrl+F10=%1\r\n").arg(patient));
    QTemporaryDir runtime;
    Desk desk(road);
    ASSERT_TRUE(desk.startDesktop());
    ASSERT_TRUE(startStavoraAndLogIn(desk, road, {job.fileName()}, runtime.path()))
        << "in front: " << qPrintable(desk.activeName());
    // The job opened before the main window showed: its window is in the MDI area.
    desk.screenshot(QStringLiteral("program_label_job"));

    const auto logCount = [&](const char* message) {
        const QStringList lines = EventLog(road.filePath(QString()) + QLatin1Char('/')).ReadLines();
        return std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(QLatin1String(message)); });
    };
    ASSERT_TRUE(waitUntil([&] { return logCount("Registered hotkey Ctrl+F10") > 0; }));
    ASSERT_TRUE(desk.focusOther());
    desk.keys({QStringLiteral("ctrl+F10")});
    ASSERT_TRUE(desk.waitActive(QStringLiteral("Label Count"))) << "in front: " << qPrintable(desk.activeName());
    desk.keys({QStringLiteral("ctrl+F10")});
    EXPECT_EQ(desk.activeName(), QStringLiteral("Label Count"));
    desk.type(QStringLiteral("2"));
    desk.keys({QStringLiteral("Return")});
    QStringList pdfs;
    ASSERT_TRUE(waitUntil([&] {
        pdfs = QDir(road.pdfFolder()).entryList({QStringLiteral("*.pdf")});
        return pdfs.size() == 1 && PdfPages(QDir(road.pdfFolder()).filePath(pdfs[0])) == 2;
    })) << qPrintable(pdfs.join(' '));
    EXPECT_EQ(logCount("Executing Hotkey Ctrl+F10"), 1);
}

} // namespace
