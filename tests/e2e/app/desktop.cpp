/*
 * Drives a private X display for end-to-end tests: Desktop starts the display and icewm, then
 * finds, measures, photographs and types into windows by running xdotool on that display.
 * StavoraFolder prepares a temporary program folder (copied binaries, demo setup, class
 * registration) and builds the environment that points the program at the folder's own registry,
 * PDF printer folder and runtime folder. StavoraProcess runs one stavora with that environment and
 * ends it on destruction. typeDemoLogin and printFromTray script the login dialog and tray menu as
 * key sequences. Desktop::start must succeed first, since every later call runs inside display's
 * environment.
 */
#include "desktop.h"

#include "app/core/eventlog.h"
#include "com_test_registry.h"
#include "picture_check.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Helper programs live in the folder named by STAVORA_TEST_BIN_DIR; an unset variable yields
// "/name".
QString testBin(const QString& name)
{
    return qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QLatin1Char('/') + name;
}

} // namespace

bool Desktop::start()
{
    // The 1280x1024 size matters: printFromTray looks for the tray icon below y=900, at the foot
    // of this screen.
    if (!display.start(1280, 1024))
        return false;
    // icewm gets the private display's environment, so it manages that server and not another one.
    wm_.setProcessEnvironment(display.environment());
    wm_.start(QStringLiteral("icewm"), {});
    if (!wm_.waitForStarted(10000))
        return false;
    // The tray is there once icewm's SystemTray window is.
    int code = -1;
    // --sync makes xdotool block until a match exists, bounded here by 60 s; exit code 0 means a
    // window was found.
    xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"), QStringLiteral("^SystemTray$")},
        &code, 60000);
    return code == 0;
}

Desktop::~Desktop()
{
    // Terminate first for a clean stop, and kill only if icewm ignores that for 5 s; the display
    // stops last, so icewm never outlives its server.
    if (wm_.state() != QProcess::NotRunning) {
        wm_.terminate();
        if (!wm_.waitForFinished(5000)) {
            wm_.kill();
            wm_.waitForFinished(5000);
        }
    }
    display.stop();
}

QString Desktop::xdo(const QStringList& args, int* code, int timeoutMs) const
{
    // Every xdotool call goes through the display so it targets this X server; code, when given,
    // receives the exit code.
    return display.run(QStringLiteral("xdotool"), args, code, timeoutMs);
}

QStringList Desktop::waitWindows(const QString& pattern, int timeoutMs) const
{
    // Output is one window id per line; a timeout gives empty output and so an empty list.
    const QString out = xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), pattern},
                            nullptr, timeoutMs);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool Desktop::isVisible(const QString& pattern) const
{
    // xdotool's search also fails when a window it looks at goes away
    // meanwhile: "not there" holds only when a second look agrees.
    for (int look = 0; look < 2; ++look) {
        int code = -1;
        // Without --sync this returns at once: code 0 means at least one visible match right now.
        xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, &code);
        if (code == 0)
            return true;
        // Only the first failed look waits 100 ms; a failure on the second look is final.
        if (look == 0)
            QTest::qWait(100);
    }
    return false;
}

QRect Desktop::geometry(const QString& window) const
{
    // --shell prints lines such as X=10, Y=20, WIDTH=300, HEIGHT=200, each applied to the
    // rectangle; a failed query leaves a null QRect with width 0.
    const QString out = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect r;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // For "WIDTH=300" this gives "300"; a line without '=' gives an empty string and matches
        // no prefix.
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            r.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            r.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            r.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            r.setHeight(value.toInt());
    }
    return r;
}

QString Desktop::waitWindow(const QString& pattern, int minWidth, int timeoutMs) const
{
    // Each round waits at most 2 s for matches and skips windows narrower than minWidth (e.g. tray
    // icons), retrying until timeoutMs; on timeout found stays empty.
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& w : waitWindows(pattern, 2000))
                if (geometry(w).width() >= minWidth) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

void Desktop::shot(const QString& window, const QString& name) const
{
    const QRect r = geometry(window);
    const QString folder = qEnvironmentVariable("STAVORA_SCREENSHOTS");
    // Without STAVORA_SCREENSHOTS no picture is taken and nothing is checked.
    if (folder.isEmpty())
        return;
    // A failed ASSERT here returns from shot only; the calling test goes on.
    ASSERT_FALSE(r.isEmpty()) << "screenshot " << name.toStdString() << ": the window has no geometry";
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A window just mapped, or busy opening its documents, may not have
    // drawn itself yet: take the picture again until it shows something,
    // and fail only if it stays empty.
    QString fault;
    (void)QTest::qWaitFor(
        [&] {
            int code = -1;
            // window-shot captures the rectangle into file on this display; pictureFault then
            // judges the image against the expected size, an empty text meaning the picture is
            // good.
            display.run(testBin(QStringLiteral("window-shot")),
                        {file, QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
                         QString::number(r.height())},
                        &code);
            // A non-zero exit leaves no file worth judging.
            fault = code == 0 ? pictureFault(QImage(file), r.size()) : QStringLiteral("was not taken");
            return fault.isEmpty();
        },
        15000);
    // After 15 s without a good picture, the last fault found is reported.
    EXPECT_TRUE(fault.isEmpty()) << "screenshot " << qPrintable(file) << " " << qPrintable(fault);
}

void Desktop::activate(const QString& window) const
{
    // --sync waits until the window is really active, so keys sent next reach it.
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

void Desktop::keys(const QStringList& keys) const
{
    for (const QString& k : keys)
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), k});
}

// Answers the demonstration system's Login dialog, which has the focus.
void typeDemoLogin(const Desktop& desktop)
{
    // From the PCS page's IP address: two fields on to the user name.
    desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    desktop.xdo({QStringLiteral("type"), QStringLiteral("demo")});
    desktop.keys({QStringLiteral("Tab")});
    desktop.xdo({QStringLiteral("type"), QStringLiteral("secret")});
    desktop.keys({QStringLiteral("Return")});
}

// Picks the tray menu's Print submenu entry number `entry` (0-based): the
// menu opens on the button press and takes the keys while it is held.
void printFromTray(const Desktop& desktop, int entry)
{
    // The icon has a small window of its own inside the tray at the foot of the screen.
    QString icon;
    // Every window of class stavora is measured; the icon is the one 8 to 63 pixels wide lying
    // below y=900, and the last such match wins.
    const QString found = desktop.xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("^stavora$")});
    for (const QString& w : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect r = desktop.geometry(w);
        if (r.width() >= 8 && r.width() < 64 && r.y() > 900)
            icon = w;
    }
    // A failed ASSERT returns from printFromTray only; the caller must check for itself that
    // printing happened.
    ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
    const QRect r = desktop.geometry(icon);
    desktop.xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(r.center().x()),
                 QString::number(r.center().y())});
    // Button 3 stays down while the keys run: Down reaches the first entry, Right opens the Print
    // submenu, then one Down per entry. For entry 1 the keys are Down, Right, Down, Return.
    desktop.xdo({QStringLiteral("mousedown"), QStringLiteral("3")});
    QStringList keys{QStringLiteral("Down"), QStringLiteral("Right")};
    for (int i = 0; i < entry; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    // Keys are sent only once the menu window exists, or they would go to whatever had the focus.
    ASSERT_FALSE(desktop.waitWindows(QStringLiteral("^Stavora tray menu$")).isEmpty()) << "the tray menu did not open";
    desktop.keys(keys);
    desktop.xdo({QStringLiteral("mouseup"), QStringLiteral("3")});
}

StavoraFolder::StavoraFolder()
{
    // The program and its sample files come from the build folder; demo-setup then fills the
    // folder whose path it is given, and a failure or a run over 60 s fails the test without
    // stopping it.
    for (const char* name : {"stavora", "Barcode.bmp", "pdf417.bmp", "Stavora.pdf"})
        dir.copyFromBin(QLatin1String(name));
    // The PDF printer writes here, so the folder must exist before the program prints.
    QDir().mkpath(pdfFolder());
    QProcess setup;
    setup.start(TempProgDir::binDir() + QStringLiteral("/demo-setup"), {dir.path()});
    EXPECT_TRUE(setup.waitForFinished(60000) && setup.exitCode() == 0) << setup.readAllStandardError().constData();
}

void StavoraFolder::registerDemoBridge()
{
    registerBridge(builtServerLibrary(QStringLiteral("libDemoBridge.so")));
}

void StavoraFolder::registerBridge(const QString& library)
{
    QProcess reg;
    // stavora-regsvr writes into the folder's com.ini, which the environment variable selects, the
    // same file environment() later hands to stavora.
    reg.setProcessEnvironment(environmentWithComRegistry(dir.filePath(QStringLiteral("com.ini"))));
    reg.start(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"), {library});
    ASSERT_TRUE(reg.waitForFinished(60000));
    // A non-zero exit fails the test and shows the tool's standard output.
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardOutput().constData();
}

QProcessEnvironment StavoraFolder::environment(const Desktop& desktop) const
{
    QProcessEnvironment env = desktop.display.environment();
    env.insert(QString::fromLatin1(ComRegistryVariable), dir.filePath(QStringLiteral("com.ini")));
    env.insert(QStringLiteral("STAVORA_REGISTRY"), registryFile());
    env.insert(QStringLiteral("STAVORA_PRINTERS"), QStringLiteral("pdf"));
    env.insert(QStringLiteral("STAVORA_PDF_FOLDER"), pdfFolder());
    env.insert(QStringLiteral("STAVORA_RUNTIME_DIR"), dir.path());
    // extraEnvironment comes after the defaults, so it can replace any of them except
    // ASAN_OPTIONS, which is set last.
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

QStringList StavoraFolder::pdfFiles() const
{
    QStringList files;
    // Sorted by name, so the order is stable; each entry is a full path.
    for (const QString& f : QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << QDir(pdfFolder()).filePath(f);
    return files;
}

QStringList StavoraFolder::log() const
{
    QStringList lines;
    for (const QString& l : EventLog(dir.progDir()).ReadLines())
        lines << l.mid(l.indexOf(QStringLiteral(" - ")) + 3);
    return lines;
}

StavoraProcess::StavoraProcess(const Desktop& desktop, const StavoraFolder& folder, const QStringList& arguments)
{
    process_.setProcessEnvironment(folder.environment(desktop));
    // Merged channels give output() standard output and standard error together.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(folder.dir.filePath(QStringLiteral("stavora")), arguments);
    // EXPECT rather than ASSERT, since a constructor cannot return on failure.
    EXPECT_TRUE(process_.waitForStarted(30000));
}

StavoraProcess::~StavoraProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
}

bool StavoraProcess::waitForEnd(int timeoutMs)
{
    // A process that has already ended answers true at once, without waiting.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

int StavoraProcess::exitCode() const
{
    // A crash or kill gives -1, so tests that expect 0 fail.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString StavoraProcess::output()
{
    // readAll drains the process buffer, so output_ keeps everything read so far and each call
    // returns all of it.
    output_ += process_.readAll();
    return QString::fromLocal8Bit(output_);
}
