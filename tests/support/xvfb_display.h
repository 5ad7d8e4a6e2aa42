#pragma once
// A private X server for end-to-end tests: Xvfb picks a free display number
// itself (-displayfd), so tests never clash with each other or a desktop.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server and waits (bounded) until it takes connections;
    // options go to the server as well ("-extension X-Resource" turns one off).
    bool start(int width = 1280, int height = 1024, const QStringList& options = {});
    void stop();

    bool isRunning() const { return server_.state() == QProcess::Running && !display_.isEmpty(); }
    // ":N"
    QString display() const { return display_; }
    // The environment for a program that should run on this display.
    QProcessEnvironment environment() const;

    // Runs a command on this display and returns its standard output
    // (trimmed); exitCode receives its exit code (-1 when it did not finish).
    QString run(const QString& program, const QStringList& args, int* exitCode = nullptr,
                int timeoutMs = 30000) const;

private:
    QProcess server_;
    QString display_;
};
