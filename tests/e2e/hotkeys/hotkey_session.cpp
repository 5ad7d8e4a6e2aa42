/*
 * Starts and drives the processes the hot-key tests run on: a private X server with icewm, a probe
 * window of another program, and hotkey-host copied into a print road's folder. HotkeyDesktop runs
 * xprop and xdotool on its display to wait for the manager, find windows by exact title and read
 * the stacking order; OtherProgram and HotkeyHost give their processes that display. HotkeyHost
 * splits the host's output into lines, which waitFor scans forward from the last match, so each
 * expected line is taken once and in order. Every wait is bounded by a timer.
 */
#include "hotkey_session.h"

#include "com_test_registry.h"
#include "print_road.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QStandardPaths>

namespace {

// Asks the process to end and kills it after five seconds without an exit; a process that is not
// running returns at once.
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

} // namespace

QString ScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

HotkeyDesktop::~HotkeyDesktop()
{
    stopProcess(wm_);
}

bool HotkeyDesktop::start()
{
    // A 1280 by 1024 screen, plus whatever options the test gave.
    if (!xvfb_.start(1280, 1024, serverOptions_))
        return false;
    const QString icewm = QStandardPaths::findExecutable(QStringLiteral("icewm"));
    if (icewm.isEmpty())
        return false;
    wm_.setProcessEnvironment(xvfb_.environment());
    wm_.setProgram(icewm);
    wm_.start();
    if (!wm_.waitForStarted(10000))
        return false;
    // The manager runs once the root names its check window.
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 30 seconds; the 100 ms wait on the manager is also the pause between polls.
    while (timer.elapsed() < 30000) {
        int code = -1;
        const QString out = xvfb_.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &code);
        if (code == 0 && out.contains(QLatin1String("window id")))
            return true;
        // Waits on the manager itself: it ending early is a failure.
        wm_.waitForFinished(100);
        if (wm_.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

QString HotkeyDesktop::xdotool(const QStringList& args, int* exitCode) const
{
    return xvfb_.run(QStringLiteral("xdotool"), args, exitCode);
}

QString HotkeyDesktop::findWindow(const QString& title) const
{
    // xdotool's search ends in an X error when a window it looks at goes
    // away meanwhile (a splash, a closing dialog): ask again until found.
    QElapsedTimer timer;
    timer.start();
    do {
        int code = -1;
        // Anchored and escaped, so "Stavora" does not match a longer title that contains it, and a
        // dot in a title matches only a dot.
        const QString out = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                     QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$")},
                                    &code);
        // Search prints one id per line; the first match is taken.
        if (code == 0)
            return out.section(QLatin1Char('\n'), 0, 0).trimmed();
        QThread::msleep(100);
    } while (timer.elapsed() < 30000);
    return {};
}

QStringList HotkeyDesktop::stacking() const
{
    int code = -1;
    const QString out
        = xvfb_.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &code);
    QStringList ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << QString::number(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

QStringList HotkeyDesktop::stackingWith(const QString& window) const
{
    QElapsedTimer timer;
    timer.start();
    QStringList ids = stacking();
    // Rechecks every 100 ms for up to 10 seconds.
    while (!ids.contains(window) && timer.elapsed() < 10000) {
        QThread::msleep(100);
        ids = stacking();
    }
    return ids;
}

OtherProgram::~OtherProgram()
{
    stopProcess(process_);
}

QString OtherProgram::program() const
{
    return qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/xwindow-probe");
}

bool OtherProgram::start(const HotkeyDesktop& desktop, const QString& title)
{
    return start(desktop, title, program(), {title});
}

bool OtherProgram::start(const HotkeyDesktop& desktop, const QString& title, const QString& program,
                         const QStringList& args)
{
    QProcessEnvironment env = desktop.display().environment();
    // The xcb platform makes the probe open a real window on the Xvfb display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(env);
    process_.start(program, args);
    if (!process_.waitForStarted(10000))
        return false;
    window_ = desktop.findWindow(title);
    if (window_.isEmpty())
        return false;
    int code = -1;
    // Waits until the window is active, so it holds the focus before any hot key is sent.
    desktop.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_}, &code);
    return code == 0;
}

HotkeyHost::~HotkeyHost()
{
    stop();
}

bool HotkeyHost::start(PrintRoad& road, const HotkeyDesktop& desktop)
{
    const QString program = road.filePath(QStringLiteral("hotkey-host"));
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(program);
    if (!QFile::copy(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/hotkey-host"), program))
        return false;
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // Only DISPLAY comes from the display's environment; the rest carries the road's registry.ini,
    // where the host binds its bridge.
    QProcessEnvironment env = environmentWithComRegistry(road.filePath(QStringLiteral("registry.ini")));
    const QProcessEnvironment display = desktop.display().environment();
    env.insert(QStringLiteral("DISPLAY"), display.value(QStringLiteral("DISPLAY")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(road.filePath(QString()));
    // Merged so error output lands among the transcript lines.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The host takes its program folder from its own location, hence the copy, and reads these two
    // arguments.
    process_.start(program, {road.pdfFolder(), ScreenshotFolder()});
    if (!process_.waitForStarted(10000))
        return false;
    return !waitFor(QStringLiteral("Ready:")).isEmpty();
}

void HotkeyHost::stop()
{
    stopProcess(process_);
    // Reads what the host wrote before exiting, so lines() is complete.
    readLines();
}

void HotkeyHost::readLines()
{
    // Text after the last newline stays in partial_ until its newline arrives.
    partial_ += QString::fromUtf8(process_.readAll());
    qsizetype end;
    while ((end = partial_.indexOf(QLatin1Char('\n'))) >= 0) {
        lines_ << partial_.left(end);
        partial_.remove(0, end + 1);
    }
}

QString HotkeyHost::waitFor(const QString& start, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        readLines();
        // Lines that do not match are passed over for good; a later wait starts after the match.
        for (; next_ < lines_.size(); ++next_) {
            if (lines_[next_].startsWith(start))
                return lines_[next_++];
        }
        // Empty on timeout or once the host has exited and its output is read.
        if (timer.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
            return {};
        // At most 500 ms and never past the deadline, at least 1 ms: with 300 ms left it waits
        // 300.
        process_.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(500, timeoutMs - timer.elapsed()))));
    }
}
