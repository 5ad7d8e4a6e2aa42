// The Stavora program as a user meets it: splash, login, main window, About,
// a second copy, the tray's Print menu into the PDF printer, the information
// window, closing and the documents reopened at the next start.
#include "desktop.h"
#include "fake_systmone_process.h"
#include "required_environment.h"
#include "desktop_suite.h"

#include "emulator/exchange/exchange_file.h"
#include "platform/ini.h"
#include "platform/registry/registry.h"
#include "qstring_printer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr char OpenLabels[] = "Software\\Tarnell\\Stavora\\Openlabels";

QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool waitForLog(const StavoraFolder& folder, const QString& message, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return folder.log().contains(message); }, timeoutMs);
}

bool waitForLogStarting(const StavoraFolder& folder, const QString& start, int timeoutMs = 60000)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList log = folder.log();
            return std::any_of(log.begin(), log.end(), [&](const QString& l) { return l.startsWith(start); });
        },
        timeoutMs);
}

bool waitForPdfs(const StavoraFolder& folder, int count, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return folder.pdfFiles().size() >= count; }, timeoutMs);
}

// The splash window goes by itself after five seconds.
bool waitForSplashToGo(const Desktop& desktop)
{
    return QTest::qWaitFor([&] { return !desktop.isVisible(QStringLiteral("^Stavora is starting$")); }, 30000);
}

// Answers the demonstration system's Login dialog.
void logIn(const Desktop& desktop, const QString& login)
{
    desktop.activate(login);
    typeDemoLogin(desktop);
}

} // namespace

class StavoraProgram : public ProgramDesktopTest {};


TEST_F(StavoraProgram, StartsLogsInPrintsFromTheTrayAndReopensItsLabels)
{
    StavoraFolder folder;
    folder.registerDemoBridge();
    const QString sample = folder.dir.filePath(QStringLiteral("Sample.lbl"));
    auto first = std::make_unique<StavoraProcess>(*desktop, folder, QStringList{sample});

    // The splash window, then the login dialog (nothing stored for the demonstration bridge).
    const QString splash = desktop->waitWindow(QStringLiteral("^Stavora is starting$"), 200);
    ASSERT_FALSE(splash.isEmpty()) << first->output().toStdString();
    desktop->shot(splash, QStringLiteral("splash"));
    const QString login = desktop->waitWindow(QStringLiteral("^Login$"));
    ASSERT_FALSE(login.isEmpty()) << first->output().toStdString();
    EXPECT_TRUE(waitForSplashToGo(*desktop)); // it stays above everything until then
    desktop->shot(login, QStringLiteral("login"));
    logIn(*desktop, login);

    const QString main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(main.isEmpty()) << first->output().toStdString();
    // The activation's login, then its version lines.
    ASSERT_TRUE(waitForLogStarting(folder, QStringLiteral("Clinical Interface Path: ")))
        << folder.log().join('\n').toStdString();
    EXPECT_TRUE(waitForSplashToGo(*desktop));
    desktop->shot(main, QStringLiteral("main-window"));
    IniFile ini(folder.dir.filePath(QStringLiteral("Stavora.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Login"), QStringLiteral("user"), {}), QStringLiteral("demo"));
    const QStringList log = folder.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Program opened")));
    EXPECT_TRUE(log.contains(QStringLiteral("Progdir = ") + folder.progDir()));
    EXPECT_TRUE(log.contains(QStringLiteral("Creating ") + sample));
    EXPECT_FALSE(log.contains(QStringLiteral("Loading labels"))); // the command line named a label

    // The About box.
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+h"), QStringLiteral("a")});
    const QString about = desktop->waitWindow(QStringLiteral("^About$"));
    ASSERT_FALSE(about.isEmpty());
    desktop->shot(about, QStringLiteral("about"));
    desktop->activate(about);
    desktop->keys({QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^About$")); }, 30000));

    // Hidden in the tray, then a second copy: it says so, brings the first back and ends.
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+w"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->isVisible(QStringLiteral("^Stavora Designer$")); }, 30000));
    {
        StavoraProcess second(*desktop, folder, {});
        const QString message = desktop->waitWindow(QStringLiteral("^Stavora$"), 100);
        ASSERT_FALSE(message.isEmpty()) << second.output().toStdString();
        EXPECT_TRUE(waitForSplashToGo(*desktop));
        desktop->shot(message, QStringLiteral("already-running"));
        desktop->activate(message);
        desktop->keys({QStringLiteral("Return")});
        ASSERT_TRUE(second.waitForEnd());
        EXPECT_EQ(second.exitCode(), 0) << second.output().toStdString();
    }
    EXPECT_FALSE(desktop->waitWindow(QStringLiteral("^Stavora Designer$")).isEmpty());
    EXPECT_TRUE(first->running());
    EXPECT_FALSE(Registry(folder.registryFile()).KeyExists(QLatin1String(OpenLabels)))
        << "the second copy wrote the open-documents list";

    // The tray's Print menu prints the label with the open patient.
    printFromTray(*desktop, 0);
    ASSERT_TRUE(waitForPdfs(folder, 1)) << folder.log().join('\n').toStdString();
    const QString printed = pdfText(folder.pdfFiles().first());
    EXPECT_TRUE(printed.contains(QStringLiteral("Name: Smith, Jane"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Born 01/02/1950"))) << printed.toStdString();

    // File, Exit: the list of open documents is written.
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    ASSERT_TRUE(first->waitForEnd());
    EXPECT_EQ(first->exitCode(), 0) << first->output().toStdString();
    EXPECT_TRUE(folder.log().contains(QStringLiteral("Closing gracefully")));
    {
        Registry r(folder.registryFile());
        ASSERT_TRUE(r.OpenKey(QLatin1String(OpenLabels), false));
        EXPECT_EQ(r.ReadString(QStringLiteral("Label1")), sample);
        // A second label for the next start, whose patient has no appointments.
        r.WriteString(QStringLiteral("Label2"), folder.dir.copyFixture(QStringLiteral("print/appt1.lbl")));
    }
    ExchangeFile::inFolder(folder.dir.path()).writeAppointments({});

    // The next start reopens both; the appointment label says there are none.
    StavoraProcess again(*desktop, folder, {});
    const QString reopened = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(reopened.isEmpty()) << again.output().toStdString();
    ASSERT_TRUE(waitForLog(folder, QStringLiteral("Loading labels")));
    EXPECT_TRUE(waitForLog(folder, QStringLiteral("Creating ") + sample));
    EXPECT_TRUE(waitForSplashToGo(*desktop));
    desktop->shot(reopened, QStringLiteral("main-window-reopened"));
    printFromTray(*desktop, 1);
    const QString information = desktop->waitWindow(QStringLiteral("^Information$"));
    ASSERT_FALSE(information.isEmpty()) << folder.log().join('\n').toStdString();
    desktop->shot(information, QStringLiteral("information"));
    // Above every other program's windows, and owned by none of ours.
    EXPECT_TRUE(desktop->display.run(QStringLiteral("xprop"), {QStringLiteral("-id"), information,
                                                               QStringLiteral("_NET_WM_STATE")})
                    .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // Its owner is the desktop: transient for the root window when it names one.
    const QString owner = desktop->display.run(QStringLiteral("xprop"), {QStringLiteral("-id"), information,
                                                                         QStringLiteral("WM_TRANSIENT_FOR")});
    if (owner.contains(QStringLiteral("window id"))) {
        const QString rootInfo = desktop->display.run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        const QString root = rootInfo.section(QStringLiteral("Window id: "), 1).section(QLatin1Char(' '), 0, 0);
        EXPECT_FALSE(root.isEmpty());
        EXPECT_TRUE(owner.endsWith(root)) << owner.toStdString() << " / root " << root.toStdString();
    }
    desktop->activate(information);
    desktop->keys({QStringLiteral("Return")});
    EXPECT_TRUE(waitForLog(folder, QStringLiteral("Finished printing label"))) << folder.log().join('\n').toStdString();
    desktop->activate(reopened);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    ASSERT_TRUE(again.waitForEnd());
    EXPECT_EQ(again.exitCode(), 0);
}

namespace {

// Every file of the program folder and its contents, but the event logs.
QMap<QString, QByteArray> folderContents(const StavoraFolder& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder.progDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix() == QLatin1String("ELG"))
            continue;
        QFile f(path);
        contents.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable"));
    }
    return contents;
}

} // namespace

namespace {

// A second copy started while `first` runs with its main window `main`
// minimised: one message, then it ends within a few seconds without ever
// mapping a Login window; the first copy comes to the front; no file of the
// program folder (event logs aside) nor the user's registry changes.
void expectASecondCopyEndsQuietly(const Desktop& desktop, const StavoraFolder& folder, StavoraProcess& first,
                                  const QString& main)
{
    // The user works in another window; the stored login has no password,
    // so a copy that went through its login would ask.
    desktop.xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), main});
    const auto before = folderContents(folder);
    const QByteArray registryBefore = [&] {
        QFile f(folder.registryFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto loginWindows = [&] {
        return desktop.xdo({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Login$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype loginsBefore = loginWindows();

    StavoraProcess second(desktop, folder, {});
    qsizetype mostLogins = loginsBefore;
    QString message;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mostLogins = std::max(mostLogins, loginWindows());
            const QStringList boxes = desktop.waitWindows(QStringLiteral("^Stavora$"), 500);
            for (const QString& w : boxes)
                if (desktop.geometry(w).width() >= 100)
                    message = w;
            return !message.isEmpty() || !second.running();
        },
        60000));
    ASSERT_FALSE(message.isEmpty()) << second.output().toStdString();
    desktop.shot(message, QStringLiteral("second-copy-message-") + QString::fromLatin1(
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    desktop.activate(message);
    desktop.keys({QStringLiteral("Return")});
    // It ends within a few seconds of its message, asking nothing more.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            mostLogins = std::max(mostLogins, loginWindows());
            return !second.running();
        },
        15000))
        << second.output().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.output().toStdString();
    EXPECT_EQ(mostLogins, loginsBefore) << "the second copy made a Login window";

    // The first copy came to the front; the second wrote nothing of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.xdo({QStringLiteral("getactivewindow")}) == main; }, 30000))
        << desktop.xdo({QStringLiteral("getactivewindow")}).toStdString() << " / " << main.toStdString();
    EXPECT_TRUE(first.running());
    const auto after = folderContents(folder);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    QFile registry(folder.registryFile());
    EXPECT_EQ(registry.open(QIODevice::ReadOnly) ? registry.readAll() : QByteArray(), registryBefore);
    // Both copies write the one current log: the second moved no generation.
    EXPECT_EQ(folder.log().count(QStringLiteral("Program opened")), 2);

    desktop.activate(main);
    desktop.keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    ASSERT_TRUE(first.waitForEnd());
}

} // namespace

// A second copy of a program whose clinical system asks for a login at
// start: one message, no login, nothing written, the first copy in front.
TEST_F(StavoraProgram, ASecondCopySaysSoBringsTheFirstForwardAndEnds)
{
    StavoraFolder folder;
    folder.registerDemoBridge();
    StavoraProcess first(*desktop, folder, {});
    const QString login = desktop->waitWindow(QStringLiteral("^Login$"));
    ASSERT_FALSE(login.isEmpty()) << first.output().toStdString();
    logIn(*desktop, login);
    const QString main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(main.isEmpty()) << first.output().toStdString();
    ASSERT_TRUE(waitForLogStarting(folder, QStringLiteral("Clinical Interface Path: ")));
    ASSERT_TRUE(waitForSplashToGo(*desktop));
    expectASecondCopyEndsQuietly(*desktop, folder, first, main);
}

// The same with SystmOne open and its client-integration service up: the
// second copy never asks the service (whose answers the bridge writes
// beside the program, with the device ID it is given).
TEST_F(StavoraProgram, ASecondCopyWithSystmOneNeverAsksTheService)
{
    StavoraFolder folder;
    folder.registerBridge(QStringLiteral(STAVORA_TEST_SYSTM_BRIDGE));
    QTemporaryDir serviceDir;
    ASSERT_TRUE(serviceDir.isValid());
    QDir service(serviceDir.path());
    ASSERT_TRUE(service.mkpath(QStringLiteral("answers")) && service.mkpath(QStringLiteral("record")));
    for (const char* fixture : {"GetPatientRecord.xml", "GetOrganisationMetaData.xml"})
        ASSERT_TRUE(QFile::copy(TempProgDir::fixturesDir() + QStringLiteral("/systm/") + QLatin1String(fixture),
                                service.filePath(QStringLiteral("answers/")) + QLatin1String(fixture)));
    FakeService systmService;
    ASSERT_TRUE(systmService.start(service.filePath(QStringLiteral("answers")), service.filePath(QStringLiteral("record"))))
        << qPrintable(systmService.errorOutput());
    FakeWindows systmOne;
    ASSERT_TRUE(systmOne.start(desktop->display.display(), {QStringLiteral("SystmOne GP: Test Practice")}))
        << qPrintable(systmOne.errorOutput());
    folder.extraEnvironment.insert(QStringLiteral("STAVORA_TEST_SYSTMONE_PORT"), QString::number(systmService.port()));

    StavoraProcess first(*desktop, folder, {});
    const QString main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(main.isEmpty()) << first.output().toStdString();
    ASSERT_TRUE(waitForLogStarting(folder, QStringLiteral("Clinical Interface Path: ")));
    ASSERT_TRUE(waitForSplashToGo(*desktop));
    const auto requests = [&] { return systmService.lines().filter(QRegularExpression(QStringLiteral("^recorded "))).size(); };
    // The first copy logged in through the service, so it is there to be asked.
    EXPECT_TRUE(folder.log().contains(QStringLiteral("Clinical Interface: TPP SystmOne"))) << qPrintable(folder.log().join('\n'));
    const qsizetype requestsBefore = requests();
    EXPECT_GT(requestsBefore, 0) << qPrintable(systmService.lines().join('\n'));
    expectASecondCopyEndsQuietly(*desktop, folder, first, main);
    EXPECT_EQ(requests(), requestsBefore) << qPrintable(systmService.lines().join('\n'));
}

TEST_F(StavoraProgram, StartsInTheTrayAndStaysUntilCalledBack)
{
    StavoraFolder folder;
    folder.registerDemoBridge();
    // A login is stored, and the program starts minimised to the tray.
    folder.dir.writeFile(QStringLiteral("Stavora.ini"), "[Defaults]\r\nstartminimised=1\r\n");
    StavoraProcess program(*desktop, folder, {});
    const QString login = desktop->waitWindow(QStringLiteral("^Login$"));
    ASSERT_FALSE(login.isEmpty()) << program.output().toStdString();
    logIn(*desktop, login);

    // The splash goes; the program stays in the tray without a window.
    ASSERT_TRUE(waitForSplashToGo(*desktop));
    ASSERT_TRUE(waitForLog(folder, QStringLiteral("Loading labels")));
    EXPECT_TRUE(program.running()) << program.output().toStdString();
    EXPECT_FALSE(desktop->isVisible(QStringLiteral("^Stavora Designer$")));
    // It gives way to the clinical system: the lowest scheduling priority.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(program.pid()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    ASSERT_GT(fields.size(), 16);
    EXPECT_EQ(fields[16].toInt(), 19) << "nice value"; // field 19 of the line, counted after the name

    // A click on the tray icon brings the main window.
    QString icon;
    const QString found = desktop->xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("^stavora$")});
    for (const QString& w : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect r = desktop->geometry(w);
        if (r.width() >= 8 && r.width() < 64 && r.y() > 900)
            icon = w;
    }
    ASSERT_FALSE(icon.isEmpty());
    const QRect r = desktop->geometry(icon);
    desktop->xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(r.center().x()),
                  QString::number(r.center().y())});
    desktop->xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QString main = desktop->waitWindow(QStringLiteral("^Stavora Designer$"));
    ASSERT_FALSE(main.isEmpty()) << program.output().toStdString();
    desktop->activate(main);
    desktop->keys({QStringLiteral("alt+f"), QStringLiteral("x")});
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_EQ(program.exitCode(), 0);
}
