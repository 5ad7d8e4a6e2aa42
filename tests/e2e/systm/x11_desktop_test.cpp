// The X11 desktop on a private X server: windows, titles, focus and the
// programs behind windows, with and without a window manager's lists, and
// the keyboard layout's characters.
#include "fake_systmone_process.h"
#include "xvfb_display.h"

#include "platform/desktop/desktop_x11.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

class X11DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xvfb = new XvfbDisplay;
        ASSERT_TRUE(xvfb->start());
    }
    static void TearDownTestSuite()
    {
        delete xvfb;
        xvfb = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(xvfb && xvfb->isRunning());
        desktop = createX11Desktop(xvfb->display().toLatin1());
        ASSERT_TRUE(desktop);
    }

    WindowId windowTitled(const QString& title)
    {
        for (WindowId w : desktop->topLevelWindows())
            if (desktop->windowTitle(w) == title)
                return w;
        return 0;
    }

    // What xdotool, not our code, says has the keyboard focus.
    QString focusedTitle() const
    {
        int code = -1;
        const QString id = xvfb->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &code);
        return xvfb->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}, &code);
    }

    static XvfbDisplay* xvfb;
    std::unique_ptr<Desktop> desktop;
};

XvfbDisplay* X11DesktopTest::xvfb = nullptr;

TEST_F(X11DesktopTest, ListsWindowsWithTitlesAndTheirProgram)
{
    const QString unicodeTitle = QStringLiteral("SystmOne GP: Pr\u00e4xis \u2013 Test");
    FakeWindows windows;
    ASSERT_TRUE(windows.start(xvfb->display(), {unicodeTitle, QStringLiteral("SystmOne GP - Appointment Ledger")}))
        << qPrintable(windows.errorOutput());

    const WindowId main = windowTitled(unicodeTitle);
    const WindowId ledger = windowTitled(QStringLiteral("SystmOne GP - Appointment Ledger"));
    ASSERT_NE(main, 0u);
    ASSERT_NE(ledger, 0u);
    EXPECT_TRUE(desktop->isWindow(main));
    EXPECT_FALSE(desktop->windowClassName(main).isEmpty());
    EXPECT_EQ(desktop->windowProcessId(main), windows.processId());
    EXPECT_EQ(QFileInfo(desktop->processImagePath(windows.processId())).canonicalFilePath(),
              QFileInfo(ToolProcess::program()).canonicalFilePath());

    windows.stop();
    EXPECT_FALSE(desktop->isWindow(main));
    EXPECT_TRUE(desktop->windowTitle(main).isEmpty());
    EXPECT_EQ(windowTitled(unicodeTitle), 0u);
    EXPECT_EQ(desktop->windowProcessId(main), 0);
}

TEST_F(X11DesktopTest, NoSuchProcessHasNoProgram)
{
    EXPECT_EQ(desktop->processImagePath(0x7ffffff0), QString());
    EXPECT_EQ(desktop->processImagePath(0), QString());
}

// A window that names no process (xmessage, an Xt program, sets no
// _NET_WM_PID) is traced to its client by the server; a program whose file
// is Wine's loader is known by the Windows program in its command line.
TEST_F(X11DesktopTest, FindsTheProgramOfAWindowWithoutItsProcessNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString loader = folder.filePath(QStringLiteral("wine64-preloader"));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("xmessage")), loader));
    const QString windowsPath = QStringLiteral("C:\\Program Files\\TPP\\SystmOne.exe");

    const struct {
        const char* title;
        QStringList command;
        QString program; // what processImagePath gives
    } cases[] = {
        {"Plain xmessage", {QStandardPaths::findExecutable(QStringLiteral("xmessage"))},
         QFileInfo(QStandardPaths::findExecutable(QStringLiteral("xmessage"))).canonicalFilePath()},
        {"Under Wine", {QStringLiteral("bash"), QStringLiteral("-c"),
                        QStringLiteral("exec -a \"$0\" \"$1\" -title \"$2\" hello"), windowsPath, loader,
                        QStringLiteral("Under Wine")},
         windowsPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QProcess process;
        process.setProcessEnvironment(xvfb->environment());
        QStringList args = c.command.mid(1);
        if (c.command.size() == 1)
            args << QStringLiteral("-title") << QLatin1String(c.title) << QStringLiteral("hello");
        process.start(c.command.first(), args);
        ASSERT_TRUE(process.waitForStarted(10000));
        WindowId window = 0;
        for (int i = 0; i < 200 && !window; ++i) {
            process.waitForFinished(50); // the window comes when xmessage has read its resources
            window = windowTitled(QLatin1String(c.title));
        }
        ASSERT_NE(window, 0u);
        const WindowOwner owner = desktop->windowOwner(window);
        EXPECT_EQ(owner.process, process.processId());
        EXPECT_EQ(owner.foundBy, QStringLiteral("X-Resource"));
        const QString program = desktop->processImagePath(owner.process);
        EXPECT_EQ(program.contains(QLatin1Char('/')) ? QFileInfo(program).canonicalFilePath() : program, c.program);
        process.kill();
        process.waitForFinished(10000);
    }
}

// Without the X Resource extension, a window that names no process is
// traced through its client leader's _NET_WM_PID; with neither, no process.
TEST(X11DesktopOwner, TheClientLeaderNamesTheProcessWhenTheServerCannot)
{
    XvfbDisplay server;
    ASSERT_TRUE(server.start(640, 480, {QStringLiteral("-extension"), QStringLiteral("X-Resource")}));
    auto desktop = createX11Desktop(server.display().toLatin1());
    ASSERT_TRUE(desktop);
    int screen = 0;
    xcb_connection_t* c = xcb_connect(server.display().toLatin1().constData(), &screen);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const auto window = [&] {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    };
    const xcb_window_t leader = window();
    const xcb_window_t led = window();
    const xcb_window_t alone = window();
    const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, led, atom("WM_CLIENT_LEADER"), XCB_ATOM_WINDOW, 32, 1, &leader);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // all of it done

    const WindowOwner owner = desktop->windowOwner(led);
    EXPECT_EQ(owner.process, ProcessId(pid));
    EXPECT_EQ(owner.foundBy, QStringLiteral("client leader"));
    EXPECT_EQ(desktop->windowOwner(leader).foundBy, QStringLiteral("_NET_WM_PID"));
    const WindowOwner none = desktop->windowOwner(alone);
    EXPECT_EQ(none.process, 0);
    EXPECT_TRUE(none.foundBy.isEmpty());
    EXPECT_EQ(desktop->processImagePath(none.process), QString());
    xcb_disconnect(c);
}

TEST_F(X11DesktopTest, ActivationGivesTheWindowTheKeyboard)
{
    FakeWindows windows;
    ASSERT_TRUE(windows.start(xvfb->display(), {QStringLiteral("First window"), QStringLiteral("Second window")}));
    for (const QString& title : {QStringLiteral("First window"), QStringLiteral("Second window")}) {
        const WindowId w = windowTitled(title);
        ASSERT_TRUE(desktop->setForegroundWindow(w));
        EXPECT_EQ(desktop->foregroundWindow(), w);
        EXPECT_EQ(focusedTitle(), title);
        EXPECT_EQ(windows.waitForLine(QStringLiteral("active\t") + title), QStringLiteral("active\t") + title);
        EXPECT_EQ(desktop->topLevelWindows().value(0), w) << "the window in front comes first";
    }
    EXPECT_FALSE(desktop->setForegroundWindow(0x7ffffff0));
}

// A window manager publishes its lists on the root window; one that has
// exited leaves them behind, and then only the root's children count.
TEST_F(X11DesktopTest, ManagerListsCountOnlyWhileTheManagerLives)
{
    FakeWindows windows;
    ASSERT_TRUE(windows.start(xvfb->display(), {QStringLiteral("Managed one"), QStringLiteral("Managed two"),
                                                QStringLiteral("Not listed")}));
    const WindowId one = windowTitled(QStringLiteral("Managed one"));
    const WindowId two = windowTitled(QStringLiteral("Managed two"));
    ASSERT_NE(one, 0u);
    ASSERT_NE(two, 0u);

    xcb_connection_t* c = xcb_connect(xvfb->display().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    };
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t wm = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, wm, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    auto setWindows = [&](xcb_window_t on, xcb_atom_t prop, std::initializer_list<xcb_window_t> ids) {
        std::vector<uint32_t> v(ids.begin(), ids.end());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, prop, XCB_ATOM_WINDOW, 32, uint32_t(v.size()), v.data());
    };
    setWindows(wm, check, {wm});
    setWindows(root, check, {wm});
    setWindows(root, atom("_NET_CLIENT_LIST_STACKING"), {xcb_window_t(one), xcb_window_t(two)});
    setWindows(root, atom("_NET_ACTIVE_WINDOW"), {xcb_window_t(one)});
    auto sync = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    sync();

    EXPECT_EQ(desktop->topLevelWindows(), (QList<WindowId>{two, one})) << "stacking order, top first";
    EXPECT_EQ(desktop->foregroundWindow(), one);

    // The manager goes; its root properties stay behind.
    xcb_destroy_window(c, wm);
    sync();
    const QList<WindowId> all = desktop->topLevelWindows();
    EXPECT_TRUE(all.contains(one) && all.contains(two) && all.contains(windowTitled(QStringLiteral("Not listed"))));
    ASSERT_TRUE(desktop->setForegroundWindow(two));
    EXPECT_EQ(desktop->foregroundWindow(), two);

    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"})
        xcb_delete_property(c, root, atom(name));
    sync();
    xcb_disconnect(c);
}

TEST_F(X11DesktopTest, CharactersMapToTheLayoutsKeys)
{
    // Xvfb's keyboard is a US layout.
    const struct {
        QChar ch;
        qint16 key;
    } cases[] = {
        {QLatin1Char('r'), 0x52},  {QLatin1Char('R'), 0x152}, {QLatin1Char('1'), 0x31},  {QLatin1Char('!'), 0x131},
        {QLatin1Char('{'), 0x1DB}, {QLatin1Char('}'), 0x1DD}, {QLatin1Char('+'), 0x1BB}, {QLatin1Char(' '), 0x20},
        {QLatin1Char('\r'), 0x0D}, {QLatin1Char('\t'), 0x09}, {QChar(0xE9), -1},         {QChar(0x20AC), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop->virtualKeyOfChar(c.ch), c.key) << "U+" << std::hex << int(c.ch.unicode());
    EXPECT_NE(desktop->scanCodeOfVirtualKey('A'), 0);
    EXPECT_FALSE(desktop->numLock());
    desktop->setNumLock(true);
    EXPECT_TRUE(desktop->numLock());
}

// Keys waiting for this program go; everything else waiting still arrives.
TEST_F(X11DesktopTest, FlushDropsOnlyPendingKeys)
{
    struct Counter : QWidget {
        int keys = 0, others = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
                ++keys;
            else if (e->type() == QEvent::User)
                ++others;
            return QWidget::event(e);
        }
    } widget;
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    desktop->flushKeyboardMessages();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.keys, 0);
    EXPECT_EQ(widget.others, 1);
}

} // namespace
