// The key-stroke language and window activation on a real X server: the keys
// a window receives, decoded by the window's own toolkit.
#include "fake_systmone_process.h"
#include "xvfb_display.h"

#include "bridges/common/appactivate.h"
#include "bridges/common/sendkeys.h"
#include "platform/desktop/desktop_x11.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class RecordedBoxes : public MessageBoxes {
public:
    void ShowMessage(const QString& caption, const QString& text) override { shown << caption + QLatin1Char(':') + text; }
    QStringList shown;
};

const QString MainTitle = QStringLiteral("SystmOne GP: Test Practice");

class KeysOnX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xvfb = new XvfbDisplay;
        ASSERT_TRUE(xvfb->start());
        windows = new FakeWindows;
        ASSERT_TRUE(windows->start(xvfb->display(), {MainTitle, QStringLiteral("Other program")}));
    }
    static void TearDownTestSuite()
    {
        delete windows;
        delete xvfb;
        windows = nullptr;
        xvfb = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(windows && windows->isRunning());
        scoped = std::make_unique<ScopedDesktop>(createX11Desktop(xvfb->display().toLatin1()));
        ASSERT_TRUE(AppActivate(MainTitle));
        windows->takeLines();
    }
    void TearDown() override { scoped.reset(); }

    // The keys the window received up to a closing F12 of our own, which
    // arrives after everything sent before it.
    QStringList received()
    {
        RecordedBoxes none;
        EXPECT_TRUE(SendKeys(QStringLiteral("{F12}"), true, none));
        const QStringList lines = windows->takeLinesThrough(QStringLiteral("key\tdown\tF12"));
        EXPECT_FALSE(lines.isEmpty()) << "the keys never came";
        return lines + windows->takeLinesThrough(QStringLiteral("key\tup\tF12"));
    }

    static XvfbDisplay* xvfb;
    static FakeWindows* windows;
    std::unique_ptr<ScopedDesktop> scoped;
};

XvfbDisplay* KeysOnX11::xvfb = nullptr;
FakeWindows* KeysOnX11::windows = nullptr;

TEST_F(KeysOnX11, TextsGiveTheKeysAndMessages)
{
    const struct {
        const char* keys;
        bool result;
        QStringList chords;
        QStringList messages;
    } cases[] = {
        {"^+R", true, {"Control+Shift+R"}, {}},
        {"{Tab}{Enter}", true, {"Tab", "Return"}, {}},
        // The extended-key flag picks the arrow keys, not the number pad's.
        {"{DOWN 3}", true, {"Down", "Down", "Down"}, {}},
        {"+(ab)", true, {"Shift+A", "Shift+B"}, {}},
        {"+ab", true, {"Shift+A", "b"}, {}},
        {"{{}{}}~", true, {"Shift+braceleft", "Shift+braceright", "Return"}, {}},
        {"{a}%{F4}", true, {"Shift+A", "Alt+F4"}, {}},
        {"{F8", false, {}, {"SendKeys:No Close"}},
        {"+{F8", false, {}, {"SendKeys:No Close"}},
        {"{XYZ}x", true, {"x"}, {"SendKeys:Invalid Key Name"}},
        {"x\xc3\xa9y", true, {"x", "y"}, {"SendKeys:Invalid KeyName"}},
        {"", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        RecordedBoxes boxes;
        EXPECT_EQ(SendKeys(QString::fromUtf8(c.keys), true, boxes), c.result);
        EXPECT_EQ(boxes.shown, c.messages);
        const QStringList lines = received();
        QStringList got = chords(lines, true);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got.takeLast(), QStringLiteral("F12@") + MainTitle);
        QStringList expected;
        for (const QString& chord : c.chords)
            expected << chord + QLatin1Char('@') + MainTitle;
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(heldModifiers(lines).isEmpty()) << qPrintable(heldModifiers(lines).join(' '));
    }
}

// A modifier the user still holds (the hot key that started the lookup)
// must not turn our keys into other ones.
TEST_F(KeysOnX11, AModifierTheUserHoldsIsLetGo)
{
    xcb_connection_t* c = xcb_connect(xvfb->display().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_keycode_t leftControl = 37; // Control_L on Xvfb's keyboard
    xcb_test_fake_input(c, XCB_KEY_PRESS, leftControl, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);

    RecordedBoxes boxes;
    EXPECT_TRUE(SendKeys(QStringLiteral("{Tab}"), true, boxes));
    const QStringList lines = received();
    EXPECT_EQ(chords(lines), (QStringList{"Tab", "F12"}));
    EXPECT_TRUE(heldModifiers(lines).isEmpty());
}

TEST_F(KeysOnX11, AppActivateTakesTheExactTitleFirstThenAPrefixInAnyCase)
{
    FakeWindows more;
    ASSERT_TRUE(more.start(xvfb->display(), {QStringLiteral("systmone gp: other practice"), QStringLiteral("SystmOne")}));
    EXPECT_TRUE(AppActivate(QStringLiteral("SystmOne")));
    EXPECT_EQ(more.waitForLine(QStringLiteral("active\t")), QStringLiteral("active\tSystmOne"));
    more.stop();

    FakeWindows prefixed;
    ASSERT_TRUE(prefixed.start(xvfb->display(), {QStringLiteral("Notes - SystmOne"), QStringLiteral("SYSTMONE gp: other")}));
    EXPECT_TRUE(AppActivate(QStringLiteral("SystmOne")));
    EXPECT_EQ(prefixed.waitForLine(QStringLiteral("active\t")), QStringLiteral("active\tSYSTMONE gp: other"));
    RecordedBoxes boxes;
    EXPECT_TRUE(SendKeys(QStringLiteral("q"), true, boxes));
    EXPECT_FALSE(prefixed.waitForLine(QStringLiteral("key\tdown\tq\tSYSTMONE gp: other")).isEmpty());

    EXPECT_FALSE(AppActivate(QStringLiteral("Appointment Book")));
}

} // namespace
