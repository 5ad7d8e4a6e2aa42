#pragma once
// The Stavora program on a private X server with icewm (window manager and
// system tray), in a temporary program folder with the demonstration bridge
// and a sample patient. Windows are found and driven with xdotool; every
// window the tests show is saved as a PNG under the build folder's
// "screenshots" for people to look at.

#include "desktop_suite.h"
#include "required_environment.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include <QMap>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class Desktop {
public:
    // Starts the display and the window manager; false when they cannot run.
    bool start();
    ~Desktop();

    QString xdo(const QStringList& args, int* code = nullptr, int timeoutMs = 30000) const;
    // The visible windows whose name matches the pattern, waiting (bounded)
    // for the first one.
    QStringList waitWindows(const QString& pattern, int timeoutMs = 60000) const;
    QRect geometry(const QString& window) const;
    // The first visible window matching the pattern at least minWidth wide.
    QString waitWindow(const QString& pattern, int minWidth = 100, int timeoutMs = 60000) const;
    bool isVisible(const QString& pattern) const;
    // Saves a picture of the window as screenshots/<name>.png.
    void shot(const QString& window, const QString& name) const;
    void activate(const QString& window) const;
    void keys(const QStringList& keys) const;

    XvfbDisplay display;

private:
    QProcess wm_;
};

// Signs in at the Login window in front, as "demo" with a password.
void typeDemoLogin(const Desktop& desktop);

// Picks the tray menu's Print submenu entry number `entry` (0-based), which
// prints the document window of that place.
void printFromTray(const Desktop& desktop, int entry);

// A program folder ready to run stavora with the demonstration bridge.
// The program's suites share one desktop each; without it a test cannot run here.
class ProgramDesktopTest : public DesktopSuite<Desktop> {
protected:
    void SetUp() override
    {
        if (!desktop)
            STAVORA_UNAVAILABLE() << "no X server with a window manager";
    }
};

class StavoraFolder {
public:
    StavoraFolder();
    QString progDir() const { return dir.progDir(); }
    QString pdfFolder() const { return dir.filePath(QStringLiteral("pdf")); }
    QString registryFile() const { return dir.filePath(QStringLiteral("user-registry.ini")); }
    QStringList pdfFiles() const;
    QStringList log() const; // the event log's messages, without time stamps
    void registerDemoBridge();
    // Registers the bridge library at that path in the folder's class registry.
    void registerBridge(const QString& library);
    QProcessEnvironment environment(const Desktop& desktop) const;
    // More variables for the programs run from the folder.
    QMap<QString, QString> extraEnvironment;

    TempProgDir dir;
};

// One running copy of stavora.
class StavoraProcess {
public:
    StavoraProcess(const Desktop& desktop, const StavoraFolder& folder, const QStringList& arguments);
    ~StavoraProcess();
    bool waitForEnd(int timeoutMs = 60000);
    int exitCode() const;
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    QString output();

private:
    QProcess process_;
    QByteArray output_;
};
