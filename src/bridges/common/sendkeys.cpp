/*
 * Turns the key-stroke language into desktop keyboard events. KeyRun reads the text once. Prefix
 * modifiers are pressed and recorded in pressed_, and afterKey releases them after each key unless
 * a group is open. Names in braces are looked up in the alphabetical KeyNames table. Characters go
 * through the layout's virtual key, whose high byte carries the shift state SendKey holds around
 * the key. The end of run and the destructor both release recorded modifiers, so a key-up still
 * goes out on an early return or a thrown count error.
 */
#include "bridges/common/sendkeys.h"

#include "platform/desktop/desktop.h"
#include "platform/exception.h"
#include "platform/keys.h"

#include <QCoreApplication>

#include <array>

namespace {

// StringToVKey and the layout lookup both answer this value for a key they cannot give.
constexpr int INVALIDKEY = -1;
// The text inside braces is cut to this length before name and count are split, so a longer name
// is truncated and then fails the lookup.
constexpr int MaxNameLength = 20;
const QString Caption = QStringLiteral("SendKeys");

struct KeyName {
    const char* name;
    quint8 code;
};

// In plain character order. The first row is a placeholder that the lookup
// never matches: "{AAAA}" is an invalid name, "{APPS}" gives the same code.
constexpr std::array<KeyName, 43> KeyNames{{
    {"AAAA", 0x5D},      {"APPS", 0x5D},   {"BACKSPACE", 0x08}, {"BKSP", 0x08},   {"BREAK", 0x03},
    {"BS", 0x08},        {"CAPSLOCK", 0x14}, {"CLEAR", 0x0C},   {"DEL", 0x2E},    {"DELETE", 0x2E},
    {"DOWN", 0x28},      {"END", 0x23},    {"ENTER", 0x0D},     {"ESC", 0x1B},    {"ESCAPE", 0x1B},
    {"F1", 0x70},        {"F10", 0x79},    {"F11", 0x7A},       {"F12", 0x7B},    {"F13", 0x7C},
    {"F14", 0x7D},       {"F15", 0x7E},    {"F16", 0x7F},       {"F2", 0x71},     {"F3", 0x72},
    {"F4", 0x73},        {"F5", 0x74},     {"F6", 0x75},        {"F7", 0x76},     {"F8", 0x77},
    {"F9", 0x78},        {"HELP", 0x2F},   {"HOME", 0x24},      {"INS", 0x2D},    {"LEFT", 0x25},
    {"NUMLOCK", 0x90},   {"PGDN", 0x22},   {"PGUP", 0x21},      {"PRTSC", 0x2A},  {"RIGHT", 0x27},
    {"SCROLLLOCK", 0x91}, {"TAB", 0x09},   {"UP", 0x26},
}};

// Shift states in the layout's answer for a character.
constexpr int ShiftBit = 0x1;
constexpr int CtrlBit = 0x2;
constexpr int AltBit = 0x4;

bool BitSet(int value, int bit)
{
    return (value & bit) != 0;
}

void SetBit(int& value, int bit)
{
    value |= bit;
}

// Page, End, Home, the arrows, Insert and Delete get the extended flag, which tells them apart
// from the numeric-pad keys with the same codes.
bool isExtendedKey(quint8 vk)
{
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
}

// One call of SendKeys: the modifiers pressed by "+", "^", "%", the group.
class KeyRun {
public:
    KeyRun(bool wait, MessageBoxes& messages) : wait_(wait), messages_(messages), desktop_(Desktop::instance()) {}

    // Whatever way the text ends, no modifier it pressed stays down.
    ~KeyRun() { PopUpShiftKeys(); }

    bool run(const QString& keys);

private:
    void KeyboardEvent(quint8 vk, quint32 flags)
    {
        if (isExtendedKey(vk))
            flags |= KEYEVENTF_EXTENDEDKEY;
        desktop_.keyboardEvent(vk, desktop_.scanCodeOfVirtualKey(vk), flags);
        if (wait_ && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

    void SendKeyDown(quint8 vk, int numTimes, bool generateUpStroke)
    {
        if (vk == VK_NUMLOCK) {
            // No event: only this program's idea of the Num Lock state flips.
            for (int i = 0; i < numTimes; ++i)
                desktop_.setNumLock(!desktop_.numLock());
            return;
        }
        for (int i = 0; i < numTimes; ++i) {
            KeyboardEvent(vk, 0);
            if (generateUpStroke)
                KeyboardEvent(vk, KEYEVENTF_KEYUP);
        }
    }

    void SendKeyUp(quint8 vk) { KeyboardEvent(vk, KEYEVENTF_KEYUP); }

    // Modifiers here are pressed Shift, Ctrl, Alt and released in the same order, and they are not
    // recorded in pressed_, so none outlives the call; "{{}" becomes Shift down, VK_OEM_4 down and
    // up, Shift up.
    void SendKey(quint8 vk, int numTimes, int shiftState)
    {
        if (BitSet(shiftState, ShiftBit))
            SendKeyDown(VK_SHIFT, 1, false);
        if (BitSet(shiftState, CtrlBit))
            SendKeyDown(VK_CONTROL, 1, false);
        if (BitSet(shiftState, AltBit))
            SendKeyDown(VK_MENU, 1, false);
        SendKeyDown(vk, numTimes, true);
        if (BitSet(shiftState, ShiftBit))
            SendKeyUp(VK_SHIFT);
        if (BitSet(shiftState, CtrlBit))
            SendKeyUp(VK_CONTROL);
        if (BitSet(shiftState, AltBit))
            SendKeyUp(VK_MENU);
    }

    // Only recorded modifiers are released, and pressed_ is then cleared, so the second call from
    // the destructor after run's own call sends nothing.
    void PopUpShiftKeys()
    {
        if (BitSet(pressed_, ShiftBit))
            SendKeyUp(VK_SHIFT);
        if (BitSet(pressed_, CtrlBit))
            SendKeyUp(VK_CONTROL);
        if (BitSet(pressed_, AltBit))
            SendKeyUp(VK_MENU);
        pressed_ = 0;
    }

    // After each key: the prefix modifiers go unless a group holds them.
    void afterKey()
    {
        if (!group_)
            PopUpShiftKeys();
    }

    // "++" presses Shift twice but sets the bit once, so one key-up follows.
    void pressModifier(quint8 vk, int bit)
    {
        SendKeyDown(vk, 1, false);
        SetBit(pressed_, bit);
    }

    // A character as the layout types it; reported when it has no key.
    void typeChar(QChar ch, int numTimes)
    {
        // The low byte is the key and the next byte the shift bits: an answer of 0x0141 sends code
        // 0x41 with Shift held.
        const int key = desktop_.virtualKeyOfChar(ch);
        if (key == INVALIDKEY) {
            messages_.ShowMessage(Caption, QStringLiteral("Invalid KeyName"));
            return;
        }
        SendKey(quint8(key & 0xFF), numTimes, (key >> 8) & 0xFF);
    }

    bool wait_;
    MessageBoxes& messages_;
    Desktop& desktop_;
    int pressed_ = 0;
    bool group_ = false;
};

// Only an unclosed brace returns false; unknown names and untypeable characters are reported and
// reading goes on.
bool KeyRun::run(const QString& keys)
{
    const qsizetype length = keys.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar ch = keys.at(i);
        switch (ch.unicode()) {
        case u'+':
            pressModifier(VK_SHIFT, ShiftBit);
            ++i;
            break;
        case u'^':
            pressModifier(VK_CONTROL, CtrlBit);
            ++i;
            break;
        case u'%':
            pressModifier(VK_MENU, AltBit);
            ++i;
            break;
        // A second '(' opens nothing new, and the first ')' ends the group.
        case u'(':
            group_ = true;
            ++i;
            break;
        case u')':
            group_ = false;
            PopUpShiftKeys();
            ++i;
            break;
        case u'~':
            SendKeyDown(VK_RETURN, 1, true);
            afterKey();
            ++i;
            break;
        case u'{': {
            // The literal-brace forms are tested before the search for '}', since "{}}" would
            // otherwise close at its first '}' with an empty name.
            if (keys.mid(i, 3) == QLatin1String("{{}")) {
                SendKey(VK_OEM_4, 1, ShiftBit);
                afterKey();
                i += 3;
                break;
            }
            if (keys.mid(i, 3) == QLatin1String("{}}")) {
                SendKey(VK_OEM_6, 1, ShiftBit);
                afterKey();
                i += 3;
                break;
            }
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0) {
                messages_.ShowMessage(Caption, QStringLiteral("No Close"));
                return false;
            }
            // i moves past the closing brace before the contents are used, so a bad name is still
            // consumed.
            const QString inside = keys.mid(i + 1, close - i - 1).left(MaxNameLength).toUpper();
            i = close + 1;
            QString name = inside;
            int numTimes = 1;
            // Only the first blank splits: "{DOWN 3}" gives "DOWN" and 3. A count of 0 or below
            // presses nothing, and "{DOWN x}" throws out of run.
            const qsizetype blank = inside.indexOf(QLatin1Char(' '));
            if (blank >= 0) {
                name = inside.left(blank);
                const QString count = inside.mid(blank + 1);
                bool ok = false;
                numTimes = count.trimmed().toInt(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(count));
            }
            // The name is already upper case, so "{a}" types 'A'; "{+}" types the plus sign
            // instead of pressing Shift.
            if (name.size() == 1) {
                typeChar(name.at(0), numTimes);
            } else {
                // An empty "{}" reaches here and matches no row, so it is reported.
                const int vk = StringToVKey(name);
                if (vk == INVALIDKEY)
                    messages_.ShowMessage(Caption, QStringLiteral("Invalid Key Name"));
                else
                    SendKey(quint8(vk), numTimes, 0);
            }
            afterKey();
            break;
        }
        default:
            typeChar(ch, 1);
            afterKey();
            ++i;
            break;
        }
    }
    // Releases what a trailing prefix or an unclosed group left down.
    PopUpShiftKeys();
    return true;
}

} // namespace

// The match is exact and case-sensitive, so callers pass upper-case names.
int StringToVKey(const QString& KeyString)
{
    // The placeholder row is skipped: the search starts at the second.
    for (std::size_t row = 1; row < KeyNames.size(); ++row)
        if (KeyString == QLatin1String(KeyNames[row].name))
            return KeyNames[row].code;
    return INVALIDKEY;
}

bool SendKeys(const QString& Keys, bool Wait, MessageBoxes& messages)
{
    // An empty text makes no KeyRun and sends no events.
    if (Keys.isEmpty())
        return false;
    KeyRun run(Wait, messages);
    return run.run(Keys);
}
