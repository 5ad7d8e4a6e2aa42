/*
 * Runs Xvfb as a child process and takes its display from the number it prints; display_ is set
 * only after that number parses, stop clears it, and environment passes it as DISPLAY to each
 * command that run starts.
 */
#include "xvfb_display.h"

#include <QElapsedTimer>
#include <QStandardPaths>

XvfbDisplay::XvfbDisplay() = default;

XvfbDisplay::~XvfbDisplay()
{
    stop();
}

bool XvfbDisplay::start(int width, int height, const QStringList& options)
{
    // Already running: the new size and options are ignored.
    if (isRunning())
        return true;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    // -displayfd 1: the server writes the display number it chose on stdout
    // once it is ready for clients.
    server_.setProgram(xvfb);
    // The defaults give "-screen 0 1280x1024x24"; -noreset keeps the server from resetting when
    // its last client leaves.
    server_.setArguments(QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(width).arg(height),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-noreset")}
                         + options);
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(10000))
        return false;
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    // Up to 20 seconds for a full line, in one-second waits; it stops early only once the server
    // has exited.
    while (!out.contains('\n') && timer.elapsed() < 20000) {
        if (!server_.waitForReadyRead(1000) && server_.state() != QProcess::Running)
            break;
        out += server_.readAllStandardOutput();
    }
    // For example "99\n" gives ":99"; anything that is not a number, or nothing at all, stops the
    // server and fails.
    const QByteArray number = out.trimmed();
    bool ok = false;
    number.toInt(&ok);
    if (!ok) {
        stop();
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

void XvfbDisplay::stop()
{
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    display_.clear();
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // Forcing xcb and dropping WAYLAND_DISPLAY keeps Qt programs off a desktop Wayland session.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QString XvfbDisplay::run(const QString& program, const QStringList& args, int* exitCode, int timeoutMs) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    const bool finished = p.waitForStarted(5000) && p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    if (exitCode)
        *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}
