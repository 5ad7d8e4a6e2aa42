// The key-stroke language over a desktop held in memory: which key events a
// text gives, which messages it shows, what it answers.
#include "bridges/common/appactivate.h"
#include "bridges/common/sendkeys.h"
#include "platform/desktop/memory_desktop.h"
#include "platform/exception.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Collects the message texts that SendKeys reports instead of showing them; every message must
// carry the caption SendKeys.
class RecordedBoxes : public MessageBoxes {
public:
    void ShowMessage(const QString& caption, const QString& text) override
    {
        EXPECT_EQ(caption, QStringLiteral("SendKeys"));
        shown << text;
    }
    QStringList shown;
};

// "D28e" / "U10": down or up, the code in hexadecimal, "e" for the
// extended-key flag.
QString describe(const MemoryDesktop::KeyEvent& e)
{
    // Codes are padded to two uppercase hex digits: code 0x0D pressed without flags gives "D0D".
    return QString((e.flags & KEYEVENTF_KEYUP) ? QLatin1Char('U') : QLatin1Char('D'))
        + QStringLiteral("%1").arg(e.virtualKey, 2, 16, QLatin1Char('0')).toUpper()
        + ((e.flags & KEYEVENTF_EXTENDEDKEY) ? QStringLiteral("e") : QString());
}

// Each row holds one text, what SendKeys must return for it, and the exact event and message
// sequences it must give.
struct SendKeysCase {
    const char* keys;
    bool result;
    const char* events;   // blank-separated
    const char* messages; // "|"-separated
};

class SendKeysTest : public ::testing::TestWithParam<SendKeysCase> {};

TEST_P(SendKeysTest, GivesTheKeyEventsAndMessages)
{
    const SendKeysCase& c = GetParam();
    // The scoped in-memory desktop records the key events SendKeys makes for this test alone, so
    // nothing reaches a real display.
    ScopedDesktop scoped(std::make_unique<MemoryDesktop>());
    auto& desktop = static_cast<MemoryDesktop&>(scoped.desktop());
    desktop.setCharKey(QLatin1Char('+'), 0x1BB); // Shift and the = key, as on a UK layout
    RecordedBoxes boxes;

    EXPECT_EQ(SendKeys(QString::fromUtf8(c.keys), false, boxes), c.result);

    QStringList events;
    for (const auto& e : desktop.keyEvents()) {
        events << describe(e);
        // Each event must carry the scan code the desktop maps its virtual key to, not only the
        // virtual key.
        EXPECT_EQ(e.scanCode, desktop.scanCodeOfVirtualKey(e.virtualKey)) << qPrintable(describe(e));
    }
    // Joined strings show the whole sequence, order included, when a row fails; no events gives
    // "".
    EXPECT_EQ(events.join(QLatin1Char(' ')), QString::fromLatin1(c.events));
    EXPECT_EQ(boxes.shown.join(QLatin1Char('|')), QString::fromLatin1(c.messages));
}

// The rows cover these rules. A prefix modifier holds for the next key or a parenthesised group
// and is released after it. {NAME n} repeats n times, and 0 sends nothing. Braces around one
// character send that character, with Shift where it needs one. An unknown name shows a message,
// sends nothing for itself, and the text goes on. An unclosed brace returns false after releasing
// the modifiers already held. An empty text returns false.
INSTANTIATE_TEST_SUITE_P(
    Texts, SendKeysTest,
    ::testing::Values(
        // Ctrl and Shift down, then R with the Shift a capital needs, then the releases.
        SendKeysCase{"^+R", true, "D11 D10 D10 D52 U52 U10 U10 U11", ""},
        SendKeysCase{"{Tab}{Enter}", true, "D09 U09 D0D U0D", ""},
        SendKeysCase{"{DOWN 3}", true, "D28e U28e D28e U28e D28e U28e", ""},
        SendKeysCase{"+(ab)", true, "D10 D41 U41 D42 U42 U10", ""},
        SendKeysCase{"+ab", true, "D10 D41 U41 U10 D42 U42", ""},
        SendKeysCase{"{F8", false, "", "No Close"},
        // Stopping early still lets go of the Shift the text pressed.
        SendKeysCase{"+{F8", false, "D10 U10", "No Close"},
        SendKeysCase{"a{F8", false, "D41 U41", "No Close"},
        SendKeysCase{"{XYZ}", true, "", "Invalid Key Name"},
        SendKeysCase{"{AAAA}", true, "", "Invalid Key Name"},
        SendKeysCase{"{APPS}{apps}", true, "D5D U5D D5D U5D", ""},
        SendKeysCase{"{}x", true, "D58 U58", "Invalid Key Name"},
        // Only 20 characters of a name count.
        SendKeysCase{"{ABCDEFGHIJKLMNOPQRSTUVWXYZ}", true, "", "Invalid Key Name"},
        SendKeysCase{"", false, "", ""},
        SendKeysCase{"x\xc3\xa9y", true, "D58 U58 D59 U59", "Invalid KeyName"},
        SendKeysCase{"{\xc3\xa9}", true, "", "Invalid KeyName"},
        SendKeysCase{"{{}{}}", true, "D10 DDB UDB U10 D10 DDD UDD U10", ""},
        SendKeysCase{"~", true, "D0D U0D", ""},
        SendKeysCase{"{a}", true, "D10 D41 U41 U10", ""},
        SendKeysCase{"{a 2}", true, "D10 D41 U41 D41 U41 U10", ""},
        SendKeysCase{"{+}", true, "D10 DBB UBB U10", ""},
        SendKeysCase{"%{F4}", true, "D12 D73 U73 U12", ""},
        SendKeysCase{"^%{DEL}", true, "D11 D12 D2Ee U2Ee U11 U12", ""},
        SendKeysCase{"(^a)b", true, "D11 D41 U41 U11 D42 U42", ""},
        SendKeysCase{"{BKSP}{BS}{BACKSPACE}{ESC}{PGDN}", true, "D08 U08 D08 U08 D08 U08 D1B U1B D22e U22e", ""},
        SendKeysCase{"{HOME 0}", true, "", ""},
        SendKeysCase{"{NUMLOCK}", true, "", ""}));

// NumLock is kept as the program's own flag and is never sent as key events: one press turns it
// on, and a count of 2 flips it twice, leaving it on.
TEST(SendKeys, NumLockFlipsOnlyThisProgramsState)
{
    ScopedDesktop scoped(std::make_unique<MemoryDesktop>());
    RecordedBoxes boxes;
    EXPECT_FALSE(scoped.desktop().numLock());
    EXPECT_TRUE(SendKeys(QStringLiteral("{NUMLOCK}"), false, boxes));
    EXPECT_TRUE(scoped.desktop().numLock());
    EXPECT_TRUE(SendKeys(QStringLiteral("{NUMLOCK 2}"), false, boxes));
    EXPECT_TRUE(scoped.desktop().numLock());
    EXPECT_TRUE(static_cast<MemoryDesktop&>(scoped.desktop()).keyEvents().isEmpty());
}

TEST(SendKeys, ACountThatIsNoNumberRaisesAndReleasesTheModifiers)
{
    ScopedDesktop scoped(std::make_unique<MemoryDesktop>());
    auto& desktop = static_cast<MemoryDesktop&>(scoped.desktop());
    RecordedBoxes boxes;
    // The bad count throws EConvertError, yet the Ctrl already pressed is released first, so
    // exactly one down and one up are recorded.
    EXPECT_THROW(SendKeys(QStringLiteral("^{DOWN x}"), false, boxes), EConvertError);
    ASSERT_EQ(desktop.keyEvents().size(), 2);
    EXPECT_EQ(describe(desktop.keyEvents().at(0)), QStringLiteral("D11"));
    EXPECT_EQ(describe(desktop.keyEvents().at(1)), QStringLiteral("U11"));
}

// Names match exactly and only in upper case: "tab", "F17" and the empty name give -1, and so does
// the placeholder AAAA, which is in the table but never yields a key.
TEST(SendKeys, KeyNameTableGivesEveryNameButThePlaceholder)
{
    const struct {
        const char* name;
        int code;
    } table[] = {
        {"AAAA", -1},    {"APPS", 93},    {"BACKSPACE", 8}, {"BKSP", 8},      {"BREAK", 3},     {"BS", 8},
        {"CAPSLOCK", 20}, {"CLEAR", 12},  {"DEL", 46},      {"DELETE", 46},   {"DOWN", 40},     {"END", 35},
        {"ENTER", 13},   {"ESC", 27},     {"ESCAPE", 27},   {"F1", 112},      {"F10", 121},     {"F11", 122},
        {"F12", 123},    {"F13", 124},    {"F14", 125},     {"F15", 126},     {"F16", 127},     {"F2", 113},
        {"F3", 114},     {"F4", 115},     {"F5", 116},      {"F6", 117},      {"F7", 118},      {"F8", 119},
        {"F9", 120},     {"HELP", 47},    {"HOME", 36},     {"INS", 45},      {"LEFT", 37},     {"NUMLOCK", 144},
        {"PGDN", 34},    {"PGUP", 33},    {"PRTSC", 42},    {"RIGHT", 39},    {"SCROLLLOCK", 145}, {"TAB", 9},
        {"UP", 38},      {"tab", -1},     {"F17", -1},      {"", -1},
    };
    for (const auto& row : table)
        EXPECT_EQ(StringToVKey(QString::fromLatin1(row.name)), row.code) << row.name;
}

TEST(AppActivate, ExactTitleFirstThenPrefixWithoutRegardToCase)
{
    ScopedDesktop scoped(std::make_unique<MemoryDesktop>());
    auto& desktop = static_cast<MemoryDesktop&>(scoped.desktop());
    // Windows are added in this order: one whose title only contains the text, one that begins
    // with it in other case, a longer title that begins with it, and the exact title.
    const WindowId other = desktop.addWindow(QStringLiteral("Notes - SystmOne"));
    const WindowId prefixed = desktop.addWindow(QStringLiteral("systmone GP: Test Practice"));
    const WindowId later = desktop.addWindow(QStringLiteral("SystmOne GP - Appointment Ledger"));
    const WindowId exact = desktop.addWindow(QStringLiteral("SystmOne"));
    Q_UNUSED(other);

    // The exact title wins over earlier windows whose titles only begin with it; each successful
    // activation also records one hot-key command for its window.
    EXPECT_TRUE(AppActivate(QStringLiteral("SystmOne")));
    EXPECT_EQ(desktop.foregroundWindow(), exact);
    EXPECT_EQ(desktop.hotKeyCommands(), QList<WindowId>{exact});

    desktop.removeWindow(exact);
    // With the exact window gone, the prefix match ignores case and picks the first window added.
    EXPECT_TRUE(AppActivate(QStringLiteral("SystmOne")));
    EXPECT_EQ(desktop.foregroundWindow(), prefixed) << "the first in order whose title begins so";
    desktop.setForegroundWindow(later);
    // Both remaining windows begin with "SYSTMONE GP" in any case; the one in front is tried
    // before the rest.
    EXPECT_TRUE(AppActivate(QStringLiteral("SYSTMONE GP")));
    EXPECT_EQ(desktop.foregroundWindow(), later) << "the window in front now comes first";

    // No title begins with the text, so the result is false, focus stays put and no hot-key
    // command is added; the count stays at the three successes.
    EXPECT_FALSE(AppActivate(QStringLiteral("Appointment Book")));
    EXPECT_EQ(desktop.foregroundWindow(), later);
    EXPECT_EQ(desktop.hotKeyCommands().size(), 3);
}

} // namespace
