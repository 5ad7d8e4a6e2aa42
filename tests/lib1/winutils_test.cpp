/*
 * Tests the window and process helpers against an in-memory desktop that ScopedDesktop installs
 * for each test, so each test sets up its own titles, foreground window, process paths and
 * refusals. Each fixture test adds windows, each optionally with a class name and a process id,
 * registers processes by id, brings a window to the front, then checks what the helpers report.
 * The last two tests check that the scoped backend swap is undone when the scope ends, and that
 * the user name matches what the id command prints for the running account.
 */
#include "lib1/winutils.h"

#include "platform/desktop/memory_desktop.h"
#include "temp_prog_dir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace {

class DesktopRoutines : public ::testing::Test {
protected:
    // scope is declared before desktop, so it is built first and desktop can bind to the backend
    // it already owns; the cast holds because scope was just given a MemoryDesktop.
    DesktopRoutines() : scope(std::make_unique<MemoryDesktop>()), desktop(static_cast<MemoryDesktop&>(scope.desktop())) {}

    ScopedDesktop scope;
    MemoryDesktop& desktop;
};

TEST_F(DesktopRoutines, ApprunningCountsEveryTitleHoldingTheTextInItsFirst159Characters)
{
    desktop.addWindow(QStringLiteral("SystmOne - Mrs Ann Smith"), QStringLiteral("TMainForm"), 10);
    desktop.addWindow(QStringLiteral("systmone appointments"), QStringLiteral("TApptForm"), 10);
    desktop.addWindow(QStringLiteral("Notepad"));
    // With 150 filler characters the title is 158 long and lies wholly inside the first 159
    // characters, so it is counted; with 152 the title is 160 long, the match is cut short and
    // that window is not counted.
    desktop.addWindow(QString(150, QLatin1Char('x')) + QStringLiteral("SystmOne"));  // ends at 158
    desktop.addWindow(QString(152, QLatin1Char('x')) + QStringLiteral("SystmOne"));  // ends past 159
    desktop.addWindow(QString());

    struct Case {
        const char* title;
        int count;
    };
    // Matching ignores case, so the upper-case text finds both titles that start with it plus the
    // 158-character one, 3 in all; an empty search text counts nothing even though an empty title
    // exists.
    for (const Case& c : {Case{"SYSTMONE", 3}, Case{"systmone a", 1}, Case{"pad", 1}, Case{"absent", 0},
                          Case{"", 0}})
        EXPECT_EQ(Apprunning(QString::fromLatin1(c.title)), c.count) << c.title;
}

TEST_F(DesktopRoutines, CaptionOfTheForegroundWindow)
{
    // With no window in front the caption is empty rather than an error.
    EXPECT_EQ(ReturnCurrentWindowCaption(), QString());
    const WindowId w = desktop.addWindow(QStringLiteral("Front"));
    const WindowId longTitle = desktop.addWindow(QString(250, QLatin1Char('t')));
    ASSERT_TRUE(desktop.setForegroundWindow(w));
    EXPECT_EQ(ReturnCurrentWindowCaption(), QStringLiteral("Front"));
    ASSERT_TRUE(desktop.setForegroundWindow(longTitle));
    // A 250-character title comes back cut to its first 199 characters.
    EXPECT_EQ(ReturnCurrentWindowCaption(), QString(199, QLatin1Char('t')));
    // Bringing a window to the front also moves it to the head of topLevelWindows, although it was
    // added second.
    EXPECT_EQ(desktop.topLevelWindows().first(), longTitle);
    desktop.removeWindow(longTitle);
    // Removing the front window leaves nothing in front, so the caption is empty again.
    EXPECT_EQ(ReturnCurrentWindowCaption(), QString());
}

TEST_F(DesktopRoutines, ForegroundAppNameIsTheProgramFileWithoutFolder)
{
    TempProgDir dir;
    // The link named launcher points at the program file, and the linked case expects the target's
    // file name rather than launcher, so the link is resolved before the folder is dropped.
    const QString program = dir.writeFile(QStringLiteral("SystmOne.exe"), "x");
    const QString link = dir.filePath(QStringLiteral("launcher"));
    ASSERT_TRUE(QFile::link(program, link));

    // The third argument ties each window to a process id, which the addProcess calls below map to
    // an image path.
    const WindowId plain = desktop.addWindow(QStringLiteral("a"), {}, 100);
    const WindowId linked = desktop.addWindow(QStringLiteral("b"), {}, 200);
    const WindowId wine = desktop.addWindow(QStringLiteral("w"), {}, 300);
    desktop.addProcess(100, QStringLiteral("/opt/tpp/SystmOne.exe"));
    desktop.addProcess(200, link);
    // A Windows program under Wine is known by its Windows path.
    desktop.addProcess(300, QStringLiteral("C:\\Program Files\\TPP\\SystmOne.exe"));

    const struct {
        WindowId window;
        const char* name;
    } cases[] = {{plain, "SystmOne.exe"}, {linked, "SystmOne.exe"} /* the long form of the path */, {wine, "SystmOne.exe"}};
    for (const auto& c : cases) {
        desktop.setForegroundWindow(c.window);
        EXPECT_EQ(ForegroundAppName(), QLatin1String(c.name)) << c.window;
    }
    // ProcessImagePathOfWindow keeps the full path; only ForegroundAppName drops the folder.
    EXPECT_EQ(ProcessImagePathOfWindow(plain), QStringLiteral("/opt/tpp/SystmOne.exe"));
    desktop.setForegroundWindow(wine);
    // The description gives the window id in hex, how the process was found and the program path
    // exactly as recorded, Windows form included.
    EXPECT_EQ(FindForegroundProgram().Description(),
              QStringLiteral("Window in front 0x%1: process 300 by _NET_WM_PID, program C:\\Program Files\\TPP\\SystmOne.exe")
                  .arg(wine, 0, 16));
}

TEST_F(DesktopRoutines, NoProcessToNameGivesAnEmptyNameAndOnlyARefusalIsAnError)
{
    const WindowId ended = desktop.addWindow(QStringLiteral("c"), {}, 300); // its process has gone
    const WindowId orphan = desktop.addWindow(QStringLiteral("e"), {}, 0);  // no process named at all
    const WindowId denied = desktop.addWindow(QStringLiteral("d"), {}, 400);
    desktop.addProcess(400, QStringLiteral("/usr/bin/secret"));
    desktop.denyProcess(400);

    // A window whose process id has no entry, and one with id 0, both give an empty name without
    // throwing; only the denied process further down raises an error.
    for (WindowId w : {ended, orphan}) {
        desktop.setForegroundWindow(w);
        EXPECT_EQ(ForegroundAppName(), QString()) << w;
    }
    // orphan is still in front after the loop, so the description reports that no process was
    // found for it.
    EXPECT_EQ(FindForegroundProgram().Description(), QStringLiteral("Window in front 0x%1: no process found").arg(orphan, 0, 16));

    desktop.setForegroundWindow(denied);
    // The lookup into the denied process must throw EOSError with code 5; reaching ADD_FAILURE
    // means it returned normally.
    try {
        ForegroundAppName();
        ADD_FAILURE() << "no error for a process that cannot be looked into";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("System Error.  Code: 5.")));
    }

    // Once every window is gone nothing is in front, which gives an empty name and its own
    // description rather than an error.
    desktop.removeWindow(denied);
    desktop.removeWindow(orphan);
    desktop.removeWindow(ended);
    EXPECT_EQ(ForegroundAppName(), QString()); // nothing in front
    EXPECT_EQ(FindForegroundProgram().Description(), QStringLiteral("No window in front"));
}

TEST_F(DesktopRoutines, FlushDropsPendingKeyboardMessages)
{
    // All three queued messages must go in a single flush call.
    desktop.queueKeyboardMessages(3);
    FlushKeyboardMessages();
    EXPECT_EQ(desktop.pendingKeyboardMessages(), 0);
    EXPECT_EQ(desktop.flushCount(), 1);
}

TEST(DesktopInstance, ScopedBackendIsRestored)
{
    // The backend in place before the scope is remembered so its return can be checked after the
    // scope ends.
    Desktop& before = Desktop::instance();
    {
        ScopedDesktop scope(std::make_unique<MemoryDesktop>());
        EXPECT_EQ(&Desktop::instance(), &scope.desktop());
        EXPECT_NE(&Desktop::instance(), &before);
        // Key injection is recorded, for the key-stroke language's tests.
        auto& memory = static_cast<MemoryDesktop&>(scope.desktop());
        // The scan code is taken from the memory backend itself and must be recorded together with
        // the key and flag; virtualKeyOfChar gives -1 for a character it cannot map.
        memory.keyboardEvent(0x28, memory.scanCodeOfVirtualKey(0x28), KEYEVENTF_EXTENDEDKEY);
        EXPECT_EQ(memory.keyEvents(), (QList<MemoryDesktop::KeyEvent>{{0x28, 0x50, KEYEVENTF_EXTENDEDKEY}}));
        EXPECT_EQ(memory.virtualKeyOfChar(QLatin1Char('R')), 0x152);
        EXPECT_EQ(memory.virtualKeyOfChar(QChar(0x20AC)), -1);
    }
    EXPECT_EQ(&Desktop::instance(), &before);
}

TEST(UserName, IsTheAccountThisProgramRunsAs)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    // The test needs the id program and fails, rather than hanging, if id does not finish within
    // 30 seconds.
    ASSERT_TRUE(id.waitForFinished(30000));
    const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(WindowsUserName(), expected);
}

} // namespace
