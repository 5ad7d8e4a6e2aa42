#pragma once
// A private D-Bus session with the accessibility bus running, for tests that
// read another program's widgets: its own runtime folder, its own session
// bus (which starts the accessibility bus launcher and registry on demand),
// and every process it started ended with it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class AccessibilitySession {
public:
    AccessibilitySession() = default;
    ~AccessibilitySession();
    AccessibilitySession(const AccessibilitySession&) = delete;
    AccessibilitySession& operator=(const AccessibilitySession&) = delete;

    // Starts the session bus and brings up the accessibility bus; on success
    // this process's environment points at the session.
    bool start(QString* why);
    void stop();

    // For a Qt program that should show its widgets on the bus.
    QProcessEnvironment environmentFor(const QString& display) const;

private:
    QTemporaryDir runtime_;
    QProcess bus_;
    QString address_;
};
