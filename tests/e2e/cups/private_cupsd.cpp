/*
 * Runs a CUPS scheduler of its own for tests, inside a temporary folder made from tempTemplate()
 * when the object is built. start() checks that folder and finds cupsd, then has
 * writeConfiguration() lay out the folders and the two configuration files. It launches cupsd in
 * the foreground with those files and uses waitForSocket() until the socket accepts a connection.
 * runClient() runs lpadmin, lpstat and similar tools with CUPS_SERVER set to that socket;
 * addFileQueue() and waitUntilIdle() build on it, the latter woken by a file watcher on the error
 * log. error_ holds the reason for the last failure, and stop(), also run by the destructor, ends
 * the process.
 */
#include "private_cupsd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {

// A socket's path must fit in sockaddr_un (108 bytes, with its terminator).
constexpr int MaxSocketPath = 100;

// Looks in the sbin and bin folders listed, in that order, and falls back to PATH only when none
// of them holds the tool. An empty result means the tool was found nowhere, which start() and
// runClient() report as not installed.
QString findTool(const QString& name)
{
    // The scheduler and the admin tools live in sbin, which a normal user's
    // PATH often lacks.
    const QString found = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
               QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

QString tempTemplate()
{
    // QTemporaryDir replaces the six X with random characters, so the path keeps its length. Under
    // /tmp the template is 25 characters, and 25 + 12 = 37 fits easily. A long temporary folder
    // that leaves no room for "/cups.sock" (10 characters) falls back to /tmp so the socket path
    // stays within MaxSocketPath.
    const QString inTemp = QDir::temp().filePath(QStringLiteral("stavora-cupsd-XXXXXX"));
    // Room for "/cups.sock" behind the six random letters.
    return inTemp.size() + 12 <= MaxSocketPath ? inTemp : QStringLiteral("/tmp/stavora-cupsd-XXXXXX");
}

bool writeText(const QString& file, const QString& text)
{
    QFile f(file);
    // Succeeds only when the file opens and every UTF-8 byte is written. An empty text just
    // truncates the file, which is how the empty error log is made.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Runs an event loop until one of the watched paths changes, the process
// ends or the deadline passes.
void waitForChange(QFileSystemWatcher& watcher, const QProcess& process, const QDeadlineTimer& deadline)
{
    // An expired deadline returns at once, so callers that loop never block past their time.
    if (deadline.hasExpired())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The remaining time is clamped to at least 1 ms so the timer never starts with 0 or a
    // negative value. Whichever of the four connected signals comes first ends the loop.
    timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
    loop.exec();
}

} // namespace

// dir_ is created here from the template; whether that worked is only checked in start().
PrivateCupsd::PrivateCupsd() : dir_(tempTemplate()) {}

PrivateCupsd::~PrivateCupsd()
{
    // A scheduler still running when the object goes away is ended, so a test that fails midway
    // leaves no cupsd behind.
    stop();
}

QString PrivateCupsd::unavailableReason()
{
    // Uses the same template as start() with a throwaway folder and server, both removed on
    // return, so it tests exactly the kind of socket path the scheduler will use.
    QTemporaryDir probeDir(tempTemplate());
    if (!probeDir.isValid())
        return QStringLiteral("no temporary folder can be made: %1").arg(probeDir.errorString());
    QLocalServer probe;
    if (!probe.listen(probeDir.filePath(QStringLiteral("probe.sock"))))
        return QStringLiteral("this sandbox does not let a process listen on a local socket: %1")
            .arg(probe.errorString());
    return {};
}

QString PrivateCupsd::server() const
{
    // The socket inside the temporary folder: cupsd.conf listens on it and runClient() passes it
    // as CUPS_SERVER.
    return path(QStringLiteral("cups.sock"));
}

bool PrivateCupsd::writeConfiguration()
{
    // Creates every folder the two configuration files name. mkpath also succeeds on folders that
    // already exist, so a later start() reuses them.
    for (const char* sub : {"etc", "spool", "spool/tmp", "state", "cache", "log"})
        if (!QDir().mkpath(path(QLatin1String(sub)))) {
            error_ = QStringLiteral("cannot make %1").arg(path(QLatin1String(sub)));
            return false;
        }
    // QTemporaryDir makes its folder for the owner only. As root, group and others get search
    // rights (0711) so another user can pass through the folder without listing it.
    if (::geteuid() == 0) {
        // Run as root, the scheduler hands jobs to its filters under its own
        // unprivileged user, who must be able to reach the spool inside.
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }

    // Only the local socket; no sharing, browsing or web pages; anyone who
    // can reach the socket (this user) may administer it.
    const QString cupsd = QStringLiteral(
                              "Listen %1\n"
                              "LogLevel info\n"
                              "MaxLogSize 0\n"
                              "Browsing No\n"
                              "BrowseLocalProtocols none\n"
                              "DefaultShared No\n"
                              "WebInterface No\n"
                              "DefaultAuthType None\n"
                              "ErrorPolicy abort-job\n"
                              "PreserveJobHistory Yes\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n"
                              "  JobPrivateAccess all\n  JobPrivateValues none\n"
                              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                              "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                              "</Policy>\n")
                              .arg(server());
    // %4 is used three times, so the keychain and printcap also sit in the state folder. ServerBin
    // and DataDir stay on the system installation, where filters and data files are found.
    // FileDevice Yes permits the file: device that addFileQueue() uses.
    const QString files = QStringLiteral(
                              "ServerRoot %1\n"
                              "RequestRoot %2\n"
                              "TempDir %3\n"
                              "StateDir %4\n"
                              "CacheDir %5\n"
                              "ServerKeychain %4/ssl\n"
                              "ErrorLog %6/error_log\n"
                              "AccessLog %6/access_log\n"
                              "PageLog %6/page_log\n"
                              "Printcap %4/printcap\n"
                              "ServerBin /usr/lib/cups\n"
                              "DataDir /usr/share/cups\n"
                              "FileDevice Yes\n")
                              .arg(path(QStringLiteral("etc")), path(QStringLiteral("spool")),
                                   path(QStringLiteral("spool/tmp")), path(QStringLiteral("state")),
                                   path(QStringLiteral("cache")), path(QStringLiteral("log")));
    // The log exists before the scheduler starts so that it can be watched.
    if (!writeText(path(QStringLiteral("etc/cupsd.conf")), cupsd) ||
        !writeText(path(QStringLiteral("etc/cups-files.conf")), files) ||
        !writeText(path(QStringLiteral("log/error_log")), QString())) {
        // Only the folder is named, so the message does not say which of the three writes failed.
        error_ = QStringLiteral("cannot write the configuration in %1").arg(folder());
        return false;
    }
    return true;
}

bool PrivateCupsd::start()
{
    // On an already running scheduler this returns before error_ is cleared, so the earlier error
    // text stays.
    if (isRunning())
        return true;
    error_.clear();
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: %1").arg(dir_.errorString());
        return false;
    }
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        error_ = QStringLiteral("cupsd is not installed (Debian package cups-daemon; scripts/deps installs it)");
        return false;
    }
    if (!writeConfiguration())
        return false;

    // Removing CUPS_SERVER keeps any value from the caller's environment away from the scheduler.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CUPS_SERVER"));
    server_.setProcessEnvironment(env);
    server_.setProgram(cupsd);
    // -f: stays our child, so stopping it is ours to do.
    server_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")),
                          QStringLiteral("-s"), path(QStringLiteral("etc/cups-files.conf"))});
    // Standard output and error are merged into log/cupsd.out, which the failure path below reads
    // back.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(path(QStringLiteral("log/cupsd.out")));
    server_.start();
    // This only proves the program launched; readiness is checked next through the socket.
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd did not start: %1").arg(server_.errorString());
        return false;
    }
    if (!waitForSocket(30000)) {
        // Whether the process had already ended is read before stop(), because afterwards it is
        // never running and the two messages could not be told apart.
        const bool died = !isRunning();
        stop();
        QFile out(path(QStringLiteral("log/cupsd.out")));
        // If the file cannot be opened, readAll() gives nothing and the message ends after "its
        // output: ".
        out.open(QIODevice::ReadOnly);
        error_ = QStringLiteral("cupsd %1; its output: %2")
                     .arg(died ? QStringLiteral("ended at start") : QStringLiteral("never took connections"),
                          QString::fromLocal8Bit(out.readAll()));
        return false;
    }
    return true;
}

bool PrivateCupsd::waitForSocket(int timeoutMs)
{
    // The socket appears when the scheduler binds it; it takes connections
    // once the scheduler logs that it listens. Both wake us.
    QFileSystemWatcher watcher({folder(), path(QStringLiteral("log")), path(QStringLiteral("log/error_log"))});
    // One deadline covers the whole wait, however many wake-ups happen.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A scheduler that exited will never create the socket, so the wait ends at once instead
        // of running to the deadline.
        if (!isRunning())
            return false;
        // The socket file can exist before the scheduler accepts connections, so a real connection
        // is the test of readiness. A refused attempt falls through to another wait.
        if (QFile::exists(server())) {
            QLocalSocket probe;
            probe.connectToServer(server());
            if (probe.waitForConnected(2000)) {
                probe.disconnectFromServer();
                return true;
            }
        }
        // The deadline is checked after the probe, so one last probe runs even when the time ran
        // out during the previous wait.
        if (deadline.hasExpired())
            return false;
        waitForChange(watcher, server_, deadline);
    }
}

void PrivateCupsd::stop()
{
    // Nothing happens when no process runs, so stop() may be called repeatedly, including from the
    // destructor after a failed start().
    if (server_.state() != QProcess::NotRunning) {
        // SIGTERM: the scheduler stops its jobs' filters before it exits.
        server_.terminate();
        // Up to 15 s for an orderly exit, then SIGKILL and up to 5 s more.
        if (!server_.waitForFinished(15000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

QString PrivateCupsd::runClient(const QString& tool, const QStringList& args, int* exitCode,
                                QString* errorOutput) const
{
    // Presetting -1 makes every early return leave the "did not run or finish" value.
    if (exitCode)
        *exitCode = -1;
    const QString exe = findTool(tool);
    if (exe.isEmpty()) {
        if (errorOutput)
            *errorOutput = QStringLiteral("%1 is not installed (Debian package cups-client)").arg(tool);
        return {};
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Unlike the scheduler's own environment, clients get CUPS_SERVER set to the socket so they
    // reach only this scheduler.
    env.insert(QStringLiteral("CUPS_SERVER"), server());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // untranslated answers
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    // A tool that does not start within 10 s or finish within 30 s is killed. Its output is then
    // dropped and exitCode stays -1.
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        if (errorOutput)
            *errorOutput = QStringLiteral("%1 did not finish").arg(tool);
        return {};
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errorOutput)
        *errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool PrivateCupsd::addFileQueue(const QString& name, const QString& ppdFile, const QString& outputFile,
                                const QStringList& extraArgs)
{
    int code = -1;
    QString err;
    // -E after -p: the queue is enabled and accepts jobs.
    runClient(QStringLiteral("lpadmin"),
              QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("file://") + outputFile, QStringLiteral("-P"), ppdFile} +
                  extraArgs,
              &code, &err);
    if (code != 0) {
        error_ = QStringLiteral("lpadmin could not add %1: %2").arg(name, err);
        return false;
    }
    return true;
}

bool PrivateCupsd::waitUntilIdle(int timeoutMs)
{
    // Every change of a job's state is a "[Job N]" line in the log. Our own
    // questions are logged too, so only a job's lines call for asking again.
    QFileSystemWatcher watcher({path(QStringLiteral("log")), path(QStringLiteral("log/error_log"))});
    // Unbuffered, so each readAll() after seek() reads straight from the file. seen starts at the
    // current end, so lines logged before this call, such as those of jobs already finished, are
    // not taken as news.
    QFile logFile(path(QStringLiteral("log/error_log")));
    logFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    qint64 seen = logFile.size();
    const QDeadlineTimer deadline(timeoutMs);
    // Starting true makes lpstat run once before any waiting, so a scheduler that is already idle
    // returns at once.
    bool ask = true;
    for (;;) {
        if (!isRunning()) {
            error_ = QStringLiteral("the scheduler went away");
            return false;
        }
        // Past the deadline one last lpstat runs, so a queue that became idle at the last moment
        // still counts as success.
        if (ask || deadline.hasExpired()) {
            int code = -1;
            QString err;
            // Without -W, lpstat -o lists the jobs not yet completed.
            const QString pending = runClient(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &code, &err);
            // Success needs exit code 0 and empty output. If lpstat itself fails, the loop keeps
            // waiting and reports its standard error at the deadline.
            if (code == 0 && pending.trimmed().isEmpty())
                return true;
            if (deadline.hasExpired()) {
                error_ = QStringLiteral("jobs still pending: %1%2").arg(pending, err);
                return false;
            }
        }
        waitForChange(watcher, server_, deadline);
        // A log that shrank is read again from its start: with seen at 5000 and the file now 300
        // bytes, seen becomes 0 and all 300 bytes are read.
        if (logFile.size() < seen)
            seen = 0;
        logFile.seek(seen);
        const QByteArray fresh = logFile.readAll();
        seen += fresh.size();
        // Only new bytes containing "[Job " lead to another lpstat. Wake-ups from lpstat's own log
        // lines just wait again, which keeps the loop from feeding itself.
        ask = fresh.contains("[Job ");
    }
}

QString PrivateCupsd::log() const
{
    // Reads the whole error log on each call; "(no log)" when the file is absent, as before the
    // configuration is written.
    QFile f(path(QStringLiteral("log/error_log")));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    return QString::fromLocal8Bit(f.readAll());
}
