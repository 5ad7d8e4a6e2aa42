/*
 * Checks the conversion between key codes with modifier flags, the packed shortcut values, and
 * their text names in both directions. ShortCut and ShortCutToKey pack and unpack the value.
 * ShortCutToText and TextToShortCut go between the value and text. KeyName gives the per-key name
 * that both text functions rely on. A value of 0 stands for "no shortcut", both as a result and
 * for text that does not parse.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

TEST(Keys, ShortCutValuesUseTheWindowsBits)
{
    // Ctrl and Alt add 0x4000 and 0x8000 to the code, so F10 (0x79) gives 0xC079, and 'A' (0x41)
    // with Shift gives 0x2000 + 0x41 = 0x2041.
    EXPECT_EQ(ShortCut(VK_F10, ShiftKey::Ctrl | ShiftKey::Alt), 0xC079);
    EXPECT_EQ(ShortCut('A', ShiftKey::Shift), 0x2041);
    EXPECT_EQ(ShortCut(0x0141, ShiftKey::Ctrl), 0); // a key with a high byte gives no shortcut

    quint16 key = 0;
    ShiftState shift;
    // 0xE079 sets all three modifier bits, 0x2000 + 0x4000 + 0x8000, so the key comes back as F10
    // with the full shift state.
    ShortCutToKey(0xE079, key, shift);
    EXPECT_EQ(key, VK_F10);
    EXPECT_EQ(shift, ShiftKey::Shift | ShiftKey::Ctrl | ShiftKey::Alt);
    // A bare key code with no flag bits must also reset the shift state to empty, not leave the
    // previous call's value.
    ShortCutToKey(VK_NUMPAD5, key, shift);
    EXPECT_EQ(key, VK_NUMPAD5);
    EXPECT_EQ(shift, ShiftState());
}

TEST(Keys, ShortCutToTextNamesKeysWithPrefixesInOrder)
{
    struct Case { TShortCut value; const char* text; };
    // Modifier prefixes always come out in the order Shift, Ctrl, Alt. The number-pad digit is
    // named like the main-row digit, while VK_CLEAR takes the "Num 5" name. Codes above 0xFF give
    // empty text.
    const Case cases[] = {
        {TShortCut(VK_F10 | scCtrl), "Ctrl+F10"},
        {TShortCut(VK_F10 | scCtrl | scAlt), "Ctrl+Alt+F10"},
        {TShortCut(VK_F10 | scAlt | scShift | scCtrl), "Shift+Ctrl+Alt+F10"},
        {TShortCut('A' | scCtrl), "Ctrl+A"},
        {'7', "7"},
        {VK_NUMPAD5, "5"},
        {VK_F1, "F1"},
        {VK_F24, "F24"},
        {VK_BACK, "BkSp"},
        {VK_TAB, "Tab"},
        {VK_RETURN, "Enter"},
        {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"},
        {TShortCut(VK_PRIOR | scShift), "Shift+PgUp"},
        {VK_NEXT, "PgDn"},
        {VK_END, "End"},
        {VK_HOME, "Home"},
        {VK_LEFT, "Left"},
        {VK_UP, "Up"},
        {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},
        {VK_INSERT, "Ins"},
        {VK_DELETE, "Del"},
        {VK_MULTIPLY, "Num *"},
        {VK_CLEAR, "Num 5"},
        {TShortCut(VK_OEM_7 | scCtrl), "Ctrl+#"},
        {0, ""},
        {TShortCut(0xE8 | scCtrl), ""}, // a key the layout does not name has no text
        {0x0100, ""},
    };
    // The value is streamed in hex on failure so the modifier bits can be read directly.
    for (const Case& c : cases)
        EXPECT_EQ(ShortCutToText(c.value), QString::fromUtf8(c.text)) << std::hex << c.value;
}

TEST(Keys, TextToShortCutAcceptsAnyPrefixOrderCaretAndAnyCase)
{
    struct Case { const char* text; TShortCut value; };
    // Modifier prefixes parse in any order and case, and "^" means Ctrl. Any stray space, any
    // empty key part or any unknown name makes the whole text yield 0.
    const Case cases[] = {
        {"Ctrl+F10", TShortCut(VK_F10 | scCtrl)},
        {"^F10", TShortCut(VK_F10 | scCtrl)},
        {"ctrl+f10", TShortCut(VK_F10 | scCtrl)},
        {"CTRL+F10", TShortCut(VK_F10 | scCtrl)},
        {"Alt+Ctrl+F10", TShortCut(VK_F10 | scCtrl | scAlt)},
        {"^alt+F10", TShortCut(VK_F10 | scCtrl | scAlt)},
        {"alt+shift+^a", TShortCut('A' | scShift | scCtrl | scAlt)},
        {"Shift+PGUP", TShortCut(VK_PRIOR | scShift)},
        {"5", '5'},                        // the main-row digit, never the number pad's
        {"Ctrl+Num 5", TShortCut(VK_CLEAR | scCtrl)},
        {"num *", VK_MULTIPLY},
        {"Shift", VK_SHIFT},               // the first of the keys so named
        {"Ctrl+Shift", TShortCut(VK_SHIFT | scCtrl)},
        {"", 0},
        {"Shift+", 0},
        {"^", 0},
        {"Ctrl+Nonsense", 0},
        {"F25", 0},
        {"Ctrl + F10", 0},
        {"Ctrl+F10 ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToShortCut(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Every named key survives text and back with its modifiers; where an earlier
// code has the same name (number-pad digits, left and right modifier keys) the
// earlier code comes back.
TEST(Keys, EveryNamedShortCutRoundTripsToTheFirstKeyOfItsName)
{
    // These are the modifier combinations that every named key is tried with.
    const TShortCut modifiers[] = {0, scShift, scCtrl, scAlt, scShift | scCtrl, scCtrl | scAlt, scShift | scCtrl | scAlt};
    int named = 0;
    // Only single-byte codes are scanned, since higher codes have no name.
    for (quint16 key = 1; key <= 0xFF; ++key) {
        const QString name = KeyName(key);
        if (name.isEmpty())
            continue;
        ++named;
        // Finds the lowest code whose name matches case-insensitively. The loop stops at the
        // current key at the latest, so it cannot run past it.
        quint16 first = 1;
        while (KeyName(first).compare(name, Qt::CaseInsensitive) != 0)
            ++first;
        for (const TShortCut mod : modifiers) {
            const QString text = ShortCutToText(TShortCut(key | mod));
            EXPECT_EQ(TextToShortCut(text), TShortCut(first | mod)) << text.toStdString();
            // The lower-cased text must parse to the same value, which shows that both key names
            // and prefixes are matched without case.
            EXPECT_EQ(TextToShortCut(text.toLower()), TShortCut(first | mod)) << text.toStdString();
        }
    }
    // Requires more than 75 named keys, so a KeyName that names almost nothing cannot pass
    // vacuously.
    EXPECT_GT(named, 36 + 24 + 15);
    // For example, Ctrl+number-pad 9 prints as "Ctrl+9" and parses back to the main-row '9' with
    // Ctrl.
    EXPECT_EQ(TextToShortCut(ShortCutToText(TShortCut(VK_NUMPAD9 | scCtrl))), TShortCut('9' | scCtrl));
}
