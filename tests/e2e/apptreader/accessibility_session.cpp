/*
 * Starts a private D-Bus session bus in its own process group, under the runtime folder, reads the
 * address it prints and puts it in this process's environment, then checks that the accessibility
 * bus answers on it. `environmentFor` gives programs under test that bus and an X display with Qt
 * accessibility forced on, so it is only useful after `start` has succeeded. `stop` ends the whole
 * process group.
 */
#include "accessibility_session.h"

#include <QDeadlineTimer>

#include <csignal>
#include <unistd.h>

AccessibilitySession::~AccessibilitySession()
{
    stop();
}

// `why` is written on every failure without a check, so it must not be null.
bool AccessibilitySession::start(QString* why)
{
    if (!runtime_.isValid()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    bus_.setProcessEnvironment(env);
    // A process group of its own: the bus launcher and registry that the
    // session starts go with it.
    bus_.setChildProcessModifier([] { ::setsid(); });
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(10000)) {
        *why = QStringLiteral("dbus-daemon does not start: ") + bus_.errorString();
        return false;
    }
    // With --print-address=1 the daemon writes its address as the first stdout line; this waits up
    // to 10 s for it.
    QDeadlineTimer deadline(10000);
    while (!bus_.canReadLine() && !deadline.hasExpired())
        bus_.waitForReadyRead(100);
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address_.isEmpty()) {
        *why = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    // Set in this process too, so helpers started later with the system environment reach the same
    // bus.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());

    // Programs ask for the accessibility bus as they start: it must be up
    // before the first one does.
    QProcess ask;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    ask.setProcessEnvironment(env);
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
               QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress")});
    if (!ask.waitForFinished(20000) || ask.exitCode() != 0) {
        *why = QStringLiteral("the accessibility bus does not start: ") + QString::fromUtf8(ask.readAllStandardError());
        return false;
    }
    return true;
}

void AccessibilitySession::stop()
{
    if (bus_.state() == QProcess::NotRunning)
        return;
    // After setsid the daemon leads its own group, so its pid is the group id, and the negative
    // pid signals the launcher and registry with it.
    const qint64 group = bus_.processId();
    if (group > 0)
        ::kill(-pid_t(group), SIGTERM);
    // SIGKILL if the group has not ended within 5 s of SIGTERM.
    if (!bus_.waitForFinished(5000)) {
        if (group > 0)
            ::kill(-pid_t(group), SIGKILL);
        bus_.waitForFinished(5000);
    }
}

QProcessEnvironment AccessibilitySession::environmentFor(const QString& display) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without WAYLAND_DISPLAY and with xcb forced, Qt uses the given X display.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Empty until `start` has read the address.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}
