#pragma once
// What the hot-key tests run on: a private X server with a window manager
// (icewm), a plain window of "another program" that holds the focus, and
// hotkey-host started in a PrintRoad program folder. Every process started
// here is stopped again by its owner's destructor.

#include "xvfb_display.h"

#include <QProcess>
#include <QString>
#include <QStringList>

class PrintRoad;

class HotkeyDesktop {
public:
    // serverOptions: more options for the X server.
    explicit HotkeyDesktop(QStringList serverOptions = {}) : serverOptions_(std::move(serverOptions)) {}
    ~HotkeyDesktop();
    // Xvfb and icewm, waiting (bounded) until the manager runs.
    bool start();
    const XvfbDisplay& display() const { return xvfb_; }
    // Runs xdotool on the display; its trimmed output.
    QString xdotool(const QStringList& args, int* exitCode = nullptr) const;
    // The window titled exactly so (0 when none appears in time).
    QString findWindow(const QString& title) const;
    // Top-level windows from bottom to top, as the manager stacks them.
    QStringList stacking() const;
    // The stacking order once the window manager lists `window` (it exists a
    // moment before it is listed); as it is after a bounded wait otherwise.
    QStringList stackingWith(const QString& window) const;

private:
    QStringList serverOptions_;
    XvfbDisplay xvfb_;
    QProcess wm_;
};

// A plain window of another program, in front with the focus.
class OtherProgram {
public:
    ~OtherProgram();
    bool start(const HotkeyDesktop& desktop, const QString& title);
    // The same with a program of the test's choosing, whose window is titled `title`.
    bool start(const HotkeyDesktop& desktop, const QString& title, const QString& program, const QStringList& args);
    QString windowId() const { return window_; }
    QString program() const;

private:
    QProcess process_;
    QString window_;
};

class HotkeyHost {
public:
    ~HotkeyHost();
    // Copies hotkey-host into the road's folder and starts it there on the
    // display; true once it says it is ready.
    bool start(PrintRoad& road, const HotkeyDesktop& desktop);
    void stop();
    // Waits (bounded) for the next line that begins with `start`, reading
    // on from the last line found; the line, or empty.
    QString waitFor(const QString& start, int timeoutMs = 60000);
    // Everything said so far.
    QStringList lines() const { return lines_; }
    QString output() const { return lines_.join(QLatin1Char('\n')); }

private:
    void readLines();

    QProcess process_;
    QStringList lines_;
    QString partial_;
    int next_ = 0;
};

// The build's screenshots folder.
QString ScreenshotFolder();
