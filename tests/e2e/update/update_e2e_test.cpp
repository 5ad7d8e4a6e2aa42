// The real program updates itself: version 1.0 in a program folder of its
// own, with the demonstration bridge, on a private X server with icewm. A
// web server on the loopback address (on a thread of its own, so that it
// answers while the test waits on xdotool) serves update information signed
// with the tests' key and a package holding the program as version 1.1.
// xdotool answers the question, goes through the wizard and lets Stavora
// close; stavora-update puts 1.1 in and starts it again.
#include "desktop_suite.h"
#include "hotkey_session.h"
#include "http_server.h"
#include "print_road.h"
#include "qstring_printer.h"
#include "update_fixture.h"

#include "app/core/eventlog.h"
#include "lib1/utils.h"
#include "platform/ini.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls `done` (bounded), letting events through in between.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return done();
        waitMs(100);
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The web server on a thread of its own.
class ServerThread {
public:
    ~ServerThread()
    {
        if (thread_.isRunning()) {
            QMetaObject::invokeMethod(server_, [s = server_] { delete s; }, Qt::BlockingQueuedConnection);
            thread_.quit();
            thread_.wait();
        } else {
            delete server_;
        }
    }
    // Changes the answers, on the server's thread.
    void configure(const std::function<void(TestHttpServer&)>& change)
    {
        QMetaObject::invokeMethod(server_, [&] { change(*server_); }, Qt::BlockingQueuedConnection);
    }
    bool start()
    {
        QObject::connect(server_, &TestHttpServer::gateReached, server_, [this] { gateReached = true; },
                         Qt::DirectConnection);
        server_->moveToThread(&thread_);
        thread_.start();
        bool ok = false;
        QMetaObject::invokeMethod(server_, [&] { ok = server_->start(); }, Qt::BlockingQueuedConnection);
        return ok;
    }
    QString url(const QString& path) const { return server_->url(path); }
    void openGate(const QString& path)
    {
        QMetaObject::invokeMethod(server_, [s = server_, path] { s->openGate(path); }, Qt::QueuedConnection);
    }
    std::atomic<bool> gateReached{false};

private:
    QThread thread_;
    TestHttpServer* server_ = new TestHttpServer;
};

// The program's file with its version note saying major.minor.0.0.
QByteArray withVersion(const QByteArray& program, quint32 major, quint32 minor)
{
    auto word = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Name size 8, description size 16, type 1, "Stavora", then the words.
    // The note's section comes first in the file (the debugging information
    // may quote it again further on); the caller reads the version back.
    const QByteArray head = word(8) + word(16) + word(1) + QByteArray("Stavora\0", 8);
    const qsizetype at = program.indexOf(head);
    if (at < 0)
        return {};
    QByteArray patched = program;
    patched.replace(at + head.size(), 16, word(major) + word(minor) + word(0) + word(0));
    return patched;
}

const QString InfoPath = QStringLiteral("/updates/stavora/stavoraupdate.inf");
// The demonstration bridge is clinical-system type 7: "XXXXX" becomes its setup.
const QString PackageUrlPath = QStringLiteral("/pkg/XXXXX-1.1.0.0.tar.gz");
const QString PackagePath = QStringLiteral("/pkg/stavoraISOFTSsetup-1.1.0.0.tar.gz");

class UpdateE2E : public DesktopSuite<HotkeyDesktop> {
protected:

    void SetUp() override
    {
        ASSERT_TRUE(desktop) << "Xvfb with icewm did not start";
        ASSERT_TRUE(outside.isValid());
        road.useDemoBridge({});
        for (const QString& name : {QStringLiteral("stavora"), QStringLiteral("stavora-update"),
                                    QStringLiteral("Stavora.pdf")})
            ASSERT_TRUE(QFile::copy(TempProgDir::binDir() + QLatin1Char('/') + name, road.filePath(name))) << qPrintable(name);
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
        // The updater and the program it started are no children of ours:
        // they are found by their files in the test's folders.
        for (const qint64 pid : processesOfTheFolder())
            ::kill(pid_t(pid), SIGTERM);
        if (!waitUntil([this] { return processesOfTheFolder().isEmpty(); }, 15000))
            for (const qint64 pid : processesOfTheFolder())
                ::kill(pid_t(pid), SIGKILL);
        waitUntil([this] { return processesOfTheFolder().isEmpty(); }, 10000);
    }

    // Live processes whose program file lies in the program folder (or in
    // the old one it was moved to).
    QList<qint64> processesOfTheFolder() const
    {
        QList<qint64> pids;
        const QString folder = programFolder();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || pid == program.processId())
                continue;
            const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
            if (!exe.startsWith(folder))
                continue;
            const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
            const qsizetype close = stat.lastIndexOf(')');
            if (close > 0 && stat.mid(close + 2, 1) != "Z")
                pids << pid;
        }
        return pids;
    }

    // Without a trailing slash.
    QString programFolder() const { return QFileInfo(road.filePath(QStringLiteral("registry.ini"))).absolutePath(); }

    // The program folder's settings: the test server, the tests' key.
    void settings(bool autoCheck)
    {
        road.setDefaults({QStringLiteral("Autocheckweb=%1").arg(autoCheck ? 1 : 0), QStringLiteral("updateid=3"),
                          QStringLiteral("UpdateURL1=") + server.url(InfoPath),
                          QStringLiteral("UpdateKey=") + QString::fromLatin1(testPublicKey().toBase64())});
    }

    // Serves the release: its information lists `signedPackage`, the
    // server sends `served`.
    void publish(const QByteArray& signedPackage, const QByteArray& served, bool gate)
    {
        const QByteArray info = signedInfo(QStringLiteral("1.1.0.0"), QStringLiteral("types[6 7]groups[3]"),
                                           server.url(PackageUrlPath), signedPackage);
        TestHttpServer::Answer a;
        a.body = served;
        if (gate) {
            a.cutAfter = served.size() / 8;
            a.gate = true;
        }
        server.configure([&](TestHttpServer& s) {
            s.serve(InfoPath, info);
            s.answer(PackagePath, a);
        });
    }

    // Starts version 1.0 and (unless told not to) logs in to the
    // demonstration system.
    void startStavora(bool logInNow = true)
    {
        QDir().mkpath(outside.filePath(QStringLiteral("home")));
        const QString runtime = outside.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = desktop->display().environment();
        env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), road.filePath(QStringLiteral("registry.ini")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("STAVORA_PRINTERS"), QStringLiteral("pdf"));
        env.insert(QStringLiteral("STAVORA_PDF_FOLDER"), road.pdfFolder());
        env.insert(QStringLiteral("HOME"), outside.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), outside.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(road.filePath(QString()));
        // A file, not a pipe: the program started again by the updater
        // writes on where this one stopped.
        program.setStandardOutputFile(outside.filePath(QStringLiteral("output.txt")), QIODevice::Append);
        program.setStandardErrorFile(outside.filePath(QStringLiteral("output.txt")), QIODevice::Append);
        program.start(road.filePath(QStringLiteral("stavora")), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        if (logInNow)
            logIn();
    }

    // Logs in when the login dialog is up now (the start check and the
    // main window's first activation race each other).
    void logInIfAsked()
    {
        if (!waitWindow(QStringLiteral("Login"), 0).isEmpty())
            logIn();
    }

    void logIn()
    {
        const QString login = waitWindow(QStringLiteral("Login"));
        ASSERT_FALSE(login.isEmpty()) << output();
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), login, QStringLiteral("type"),
                 QStringLiteral("demo")});
        xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("d"), QStringLiteral("e"),
                 QStringLiteral("m"), QStringLiteral("o"), QStringLiteral("Return")});
    }

    void xdotool(const QStringList& args)
    {
        int code = -1;
        desktop->xdotool(args, &code);
        EXPECT_EQ(code, 0) << qPrintable(args.join(' '));
    }
    // Activates a window and presses keys in it.
    void keys(const QString& window, const QStringList& keys)
    {
        xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key")}
                + keys);
    }

    // The first window titled exactly so (bounded wait); empty when none.
    // The splash window, titled "Stavora" too, is never one.
    QString waitWindow(const QString& title, int timeoutMs = 120000)
    {
        QString id;
        waitUntil(
            [&] {
                int code = -1;
                const QString out = desktop->xdotool(
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$")},
                    &code);
                id.clear();
                for (const QString& candidate : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    // A window gone by now has no type either.
                    int typeCode = -1;
                    const QString type = desktop->display().run(
                        QStringLiteral("xprop"), {QStringLiteral("-id"), candidate.trimmed(), QStringLiteral("_NET_WM_WINDOW_TYPE")},
                        &typeCode);
                    if (code == 0 && typeCode == 0 && type.contains(QLatin1String("_NET_WM_WINDOW_TYPE("))
                        && !type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH"))) {
                        id = candidate.trimmed();
                        break;
                    }
                }
                return !id.isEmpty();
            },
            timeoutMs);
        return id;
    }

    // Whether the splash window is on the screen.
    bool splashShown() const
    {
        int code = -1;
        const QString out = desktop->xdotool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Stavora$")},
            &code);
        for (const QString& id : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (desktop->display()
                    .run(QStringLiteral("xprop"), {QStringLiteral("-id"), id.trimmed(), QStringLiteral("_NET_WM_WINDOW_TYPE")})
                    .contains(QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH")))
                return true;
        return false;
    }

    // Help, About..., once the splash (on top of everything) has gone.
    QString openAbout()
    {
        EXPECT_TRUE(waitUntil([this] { return !splashShown(); }, 60000)) << "the splash stays";
        const QString main = waitWindow(QStringLiteral("Stavora Designer"));
        if (main.isEmpty())
            return {};
        keys(main, {QStringLiteral("alt+h"), QStringLiteral("Return")});
        return waitWindow(QStringLiteral("About"));
    }

    // A picture of the window with its frame, for people to look at. A
    // window just mapped shows what was on the screen before it until the
    // program paints it; only the picture waits for that.
    void screenshot(const QString& window, const QString& name)
    {
        const QString shot = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/window-shot");
        if (!QFile::exists(shot))
            return;
        waitMs(1000);
        int code = -1;
        const QString geometry
            = desktop->xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &code);
        QMap<QString, int> g;
        for (const QString& line : geometry.split(QLatin1Char('\n')))
            g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        // The manager's frame around it.
        const int border = 30;
        const int x = qMax(0, g.value(QStringLiteral("X")) - 8), y = qMax(0, g.value(QStringLiteral("Y")) - border);
        desktop->display().run(shot, {ScreenshotFolder() + QLatin1Char('/') + name, QString::number(x), QString::number(y),
                                      QString::number(g.value(QStringLiteral("WIDTH")) + 16),
                                      QString::number(g.value(QStringLiteral("HEIGHT")) + border + 8)});
    }

    // The event log's messages, without their time stamps.
    QStringList logMessages() const
    {
        QStringList messages;
        for (const QString& line : EventLog(programFolder() + QLatin1Char('/')).ReadLines())
            messages << line.section(QStringLiteral(" - "), 1);
        return messages;
    }
    // The wizard's own log, without its time stamps.
    QStringList wizardLog() const
    {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(readAll(road.filePath(QStringLiteral("WUPDATE.LOG"))))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.section(QLatin1Char(' '), 2);
        return lines;
    }
    bool wizardLogged(const QString& start) const
    {
        const QStringList lines = wizardLog();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
    }
    const char* output() const
    {
        static QByteArray text;
        text = readAll(outside.filePath(QStringLiteral("output.txt"))) + "\nEvent log:\n"
               + logMessages().join('\n').toUtf8() + "\nWUPDATE.LOG:\n" + wizardLog().join('\n').toUtf8()
               + "\nstavora-update.log:\n" + readAll(road.filePath(QStringLiteral("stavora-update.log")));
        return text.constData();
    }

    // Help, "Check for updated version on Web" (the third item), once the
    // splash has gone, as a user would.
    void checkFromTheMenu()
    {
        ASSERT_TRUE(waitUntil([this] { return !splashShown(); }, 60000)) << "the splash stays";
        const QString main = waitWindow(QStringLiteral("Stavora Designer"));
        ASSERT_FALSE(main.isEmpty());
        keys(main, {QStringLiteral("alt+h")});
        xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    }

    QTemporaryDir outside;
    ServerThread server;
    PrintRoad road;
    QProcess program;
};


TEST_F(UpdateE2E, VersionOneUpdatesToOnePointOneThroughTheWizardAndStartsAgain)
{
    // The package: the program as version 1.1, and a settings file that
    // must not replace the user's.
    const QByteArray program10 = readAll(road.filePath(QStringLiteral("stavora")));
    ASSERT_EQ(getprogVersion(road.filePath(QStringLiteral("stavora"))), QStringLiteral("1.0.0.0"));
    const QByteArray program11 = withVersion(program10, 1, 1);
    ASSERT_FALSE(program11.isEmpty()) << "the program's version note was not found";
    QDir().mkpath(outside.filePath(QStringLiteral("package")));
    {
        QFile f(outside.filePath(QStringLiteral("package/stavora")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(program11), program11.size());
        f.close();
        f.setPermissions(QFile::permissions(road.filePath(QStringLiteral("stavora"))));
        QFile ini(outside.filePath(QStringLiteral("package/Stavora.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Defaults]\r\nUpdateURL1=http://127.0.0.1:9/wrong.inf\r\n");
    }
    ASSERT_EQ(getprogVersion(outside.filePath(QStringLiteral("package/stavora"))), QStringLiteral("1.1.0.0"));
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-I"), QStringLiteral("gzip -1"), QStringLiteral("-cf"),
                                      outside.filePath(QStringLiteral("package.tar.gz")), QStringLiteral("-C"),
                                      outside.filePath(QStringLiteral("package")), QStringLiteral("stavora"),
                                      QStringLiteral("Stavora.ini")});
    ASSERT_TRUE(tar.waitForFinished(300000) && tar.exitCode() == 0) << tar.readAllStandardError().constData();
    const QByteArray package = readAll(outside.filePath(QStringLiteral("package.tar.gz")));

    ASSERT_TRUE(server.start());
    publish(package, package, true);
    settings(true);
    // A log of an earlier run, and the user's other files.
    road.writeFile(QStringLiteral("Eventlog.ELG"), {});
    EventLog(programFolder() + QLatin1Char('/')).Write(QStringLiteral("An earlier run"));
    const QByteArray earlierLog = readAll(road.filePath(QStringLiteral("Eventlog.ELG")));
    const QByteArray printerSetup = readAll(road.filePath(QStringLiteral("printersetup1.cfg")));
    ASSERT_FALSE(printerSetup.isEmpty());

    startStavora(false);
    ASSERT_FALSE(HasFatalFailure());
    // The start check finds 1.1 and asks, before or after the login.
    QString question;
    ASSERT_TRUE(waitUntil([&] {
        logInIfAsked();
        question = waitWindow(QStringLiteral("Stavora"), 0);
        return !question.isEmpty();
    })) << output();
    screenshot(question, QStringLiteral("update-new-version-question.png"));
    keys(question, {QStringLiteral("alt+y")});

    // The wizard: what is new, then the download, held half way by the
    // server for a picture, then the install page.
    const QString wizard = waitWindow(QStringLiteral("Check for new version"));
    ASSERT_FALSE(wizard.isEmpty()) << output();
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Version 1.1.0.0 of 12/12/2026 is available")); }))
        << output();
    screenshot(wizard, QStringLiteral("update-wizard-1-new-version.png"));
    logInIfAsked();
    keys(wizard, {QStringLiteral("alt+n")});
    ASSERT_TRUE(waitUntil([&] { return server.gateReached.load(); })) << output();
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Downloading version 1.1.0.0")); })) << output();
    screenshot(wizard, QStringLiteral("update-wizard-2-download.png"));
    server.openGate(PackagePath);
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Downloaded and verified ")); })) << output();
    screenshot(wizard, QStringLiteral("update-wizard-3-install.png"));

    // What the user's files hold now; the updater must leave them so.
    const QByteArray settingsBefore = readAll(road.filePath(QStringLiteral("Stavora.ini")));
    const QByteArray logBefore = readAll(road.filePath(QStringLiteral("Eventlog.ELG")));

    logInIfAsked();
    keys(wizard, {QStringLiteral("alt+f")});
    const QString restart = waitWindow(QStringLiteral("Stavora"));
    ASSERT_FALSE(restart.isEmpty()) << output();
    screenshot(restart, QStringLiteral("update-restart-question.png"));
    keys(restart, {QStringLiteral("alt+y")});

    // 1.0 ends; the updater puts 1.1 in and starts it.
    ASSERT_TRUE(program.waitForFinished(120000)) << output();
    ASSERT_TRUE(waitUntil([&] {
        return readAll(road.filePath(QStringLiteral("stavora-update.log"))).contains("The update is installed");
    })) << output();
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return logMessages().contains(QStringLiteral("Program Version: 1.1.0.0")); }))
        << output();
    EXPECT_FALSE(logMessages().contains(QStringLiteral("Program Version: 1.0.0.0")));
    EXPECT_EQ(getprogVersion(road.filePath(QStringLiteral("stavora"))), QStringLiteral("1.1.0.0"));
    EXPECT_EQ(processesOfTheFolder().size(), 1) << "the new version runs, the updater has ended";

    // The About box says so too.
    const QString about = openAbout();
    ASSERT_FALSE(about.isEmpty()) << output();
    screenshot(about, QStringLiteral("update-about-1.1.png"));
    keys(about, {QStringLiteral("Escape")});

    // The user's files: the settings as they were (not the package's);
    // the new run moved the last log up a generation, as every start does,
    // and it still begins with what 1.0 had written before the update.
    EXPECT_EQ(readAll(road.filePath(QStringLiteral("Stavora.ini"))), settingsBefore);
    EXPECT_EQ(readAll(road.filePath(QStringLiteral("printersetup1.cfg"))), printerSetup);
    EXPECT_TRUE(readAll(road.filePath(QStringLiteral("Eventlog1.ELG"))).startsWith(logBefore));
    EXPECT_EQ(readAll(road.filePath(QStringLiteral("Eventlog2.ELG"))), earlierLog);
    // Nothing is left beside the program folder.
    const QFileInfo folder(programFolder());
    EXPECT_TRUE(folder.dir().entryList({folder.fileName() + QStringLiteral(".*")}, QDir::AllEntries).isEmpty());
}

TEST_F(UpdateE2E, ADownloadThatIsNotTheSignedPackageLeavesVersionOneWorkingAndSaysWhy)
{
    const QByteArray package = QByteArray("the maker's package ").repeated(500);
    QByteArray tampered = package;
    tampered[100] = 'X';
    ASSERT_TRUE(server.start());
    publish(package, tampered, false);
    settings(false);
    const QByteArray program10 = readAll(road.filePath(QStringLiteral("stavora")));

    startStavora();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return logMessages().contains(QStringLiteral("Program Version: 1.0.0.0")); }))
        << output();
    checkFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    const QString wizard = waitWindow(QStringLiteral("Check for new version"));
    ASSERT_FALSE(wizard.isEmpty()) << output();
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Version 1.1.0.0 of 12/12/2026 is available")); }))
        << output();
    keys(wizard, {QStringLiteral("alt+n")});

    // The status box says why; the wizard's log keeps the reason.
    const QString box = waitWindow(QStringLiteral("Stavora"));
    ASSERT_FALSE(box.isEmpty()) << output();
    screenshot(box, QStringLiteral("update-failed-not-signed.png"));
    EXPECT_EQ(wizardLog().value(wizardLog().size() - 1),
              QStringLiteral("Update discontinued: The download from %1 is not the file the maker signed")
                  .arg(server.url(PackagePath)))
        << output();
    keys(box, {QStringLiteral("Return")});

    // 1.0 runs on, unchanged, and answers: its About box opens.
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(readAll(road.filePath(QStringLiteral("stavora"))), program10);
    EXPECT_FALSE(QFile::exists(road.filePath(QStringLiteral("stavora-update.log"))));
    EXPECT_TRUE(QDir(road.filePath(QStringLiteral("update"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(processesOfTheFolder().isEmpty()) << "no updater ran";
    const QString about = openAbout();
    ASSERT_FALSE(about.isEmpty()) << output();
    screenshot(about, QStringLiteral("update-about-1.0-after-failure.png"));
    keys(about, {QStringLiteral("Escape")});
}

TEST_F(UpdateE2E, APackageTheUpdaterCannotInstallBringsVersionOneBackAndSaysWhy)
{
    // Signed, downloaded and verified, but no archive: the updater fails.
    const QByteArray package = QByteArray("signed, yet no archive ").repeated(400);
    ASSERT_TRUE(server.start());
    publish(package, package, false);
    settings(false);
    const QByteArray program10 = readAll(road.filePath(QStringLiteral("stavora")));

    startStavora();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return logMessages().contains(QStringLiteral("Program Version: 1.0.0.0")); }))
        << output();
    checkFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    const QString wizard = waitWindow(QStringLiteral("Check for new version"));
    ASSERT_FALSE(wizard.isEmpty()) << output();
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Version 1.1.0.0 of 12/12/2026 is available")); }))
        << output();
    keys(wizard, {QStringLiteral("alt+n")});
    ASSERT_TRUE(waitUntil([&] { return wizardLogged(QStringLiteral("Downloaded and verified ")); })) << output();
    keys(wizard, {QStringLiteral("alt+f")});
    const QString restart = waitWindow(QStringLiteral("Stavora"));
    ASSERT_FALSE(restart.isEmpty()) << output();
    keys(restart, {QStringLiteral("alt+y")});
    ASSERT_TRUE(program.waitForFinished(120000)) << output();

    // 1.0 comes back and says why.
    QString box;
    ASSERT_TRUE(waitUntil([&] {
        logInIfAsked();
        box = waitWindow(QStringLiteral("Stavora"), 0);
        return !box.isEmpty();
    })) << output();
    screenshot(box, QStringLiteral("update-failed-not-installed.png"));
    const QString last = wizardLog().value(wizardLog().size() - 1);
    EXPECT_TRUE(last.startsWith(QStringLiteral("Update discontinued: The update could not be installed: The package ")))
        << qPrintable(last);
    EXPECT_TRUE(last.contains(QStringLiteral("cannot be unpacked"))) << qPrintable(last);
    keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] {
        logInIfAsked();
        return logMessages().contains(QStringLiteral("Program Version: 1.0.0.0"));
    })) << output();
    EXPECT_EQ(readAll(road.filePath(QStringLiteral("stavora"))), program10);
    EXPECT_TRUE(readAll(road.filePath(QStringLiteral("stavora-update.log"))).contains("The update failed"));
    EXPECT_EQ(processesOfTheFolder().size(), 1) << "1.0 runs again";
}

} // namespace
