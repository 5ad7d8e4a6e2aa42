/*
 * Converts between virtual-key codes with modifiers, packed shortcut values and their text.
 * ShortCut and ShortCutToKey pack and unpack the value. KeyName builds a name from fixed cases,
 * character ranges and the layout table. ShortCutToText puts the modifier prefixes before that
 * name, and TextToShortCut strips the prefixes and then asks KeyName for codes 0x01 to 0xFF, so
 * text reads back only as names KeyName produces.
 */
#include "platform/keys.h"

namespace {

// Names a UK keyboard layout gives the keys that have no name of their own
// in shortcut texts.
struct LayoutName {
    quint16 key;
    const char* name;
};

// Searched front to back by KeyName. Some codes share a name: VK_SHIFT and VK_LSHIFT both give
// "Shift". TextToShortCut takes the lowest matching code, so it reads "Shift" back as VK_SHIFT
// (0x10), never as VK_LSHIFT (0xA0).
constexpr LayoutName layoutNames[] = {
    {VK_CANCEL, "Break"},
    {VK_CLEAR, "Num 5"},
    {VK_SHIFT, "Shift"},
    {VK_CONTROL, "Ctrl"},
    {VK_MENU, "Alt"},
    {VK_PAUSE, "Pause"},
    {VK_CAPITAL, "Caps Lock"},
    {VK_SNAPSHOT, "Prnt Scrn"},
    {VK_HELP, "Help"},
    {VK_LWIN, "Left Windows"},
    {VK_RWIN, "Right Windows"},
    {VK_APPS, "Application"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"},
    {VK_NUMLOCK, "Num Lock"},
    {VK_SCROLL, "Scroll Lock"},
    {VK_LSHIFT, "Shift"},
    {VK_RSHIFT, "Right Shift"},
    {VK_LCONTROL, "Ctrl"},
    {VK_RCONTROL, "Right Ctrl"},
    {VK_LMENU, "Alt"},
    {VK_RMENU, "Right Alt"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "'"},
    {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},
    {VK_OEM_6, "]"},
    {VK_OEM_7, "#"},
    {VK_OEM_8, "`"},
};

// These prefixes are used both to write and to read shortcut text, so the two directions spell the
// modifiers alike.
const QString shiftPrefix = QStringLiteral("Shift+");
const QString ctrlPrefix = QStringLiteral("Ctrl+");
const QString altPrefix = QStringLiteral("Alt+");

// Takes prefix off the front of text when it is there, letter case ignored.
bool takeFront(QStringView& text, QStringView prefix)
{
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    // The view is narrowed in place, so the caller's next test looks at what follows the prefix.
    text = text.mid(prefix.size());
    return true;
}

} // namespace

TShortCut ShortCut(quint16 key, ShiftState shift)
{
    // Modifier bits start at 0x2000, so a key that needs more than a byte would run into them;
    // such a key gives 0, the same as no shortcut.
    if (key & 0xFF00)
        return 0;
    TShortCut value = key;
    if (shift.testFlag(ShiftKey::Shift))
        value |= scShift;
    if (shift.testFlag(ShiftKey::Ctrl))
        value |= scCtrl;
    if (shift.testFlag(ShiftKey::Alt))
        value |= scAlt;
    return value;
}

void ShortCutToKey(TShortCut shortCut, quint16& key, ShiftState& shift)
{
    key = shortCut & scKeyMask;
    shift = {};
    if (shortCut & scShift)
        shift |= ShiftKey::Shift;
    if (shortCut & scCtrl)
        shift |= ShiftKey::Ctrl;
    if (shortCut & scAlt)
        shift |= ShiftKey::Alt;
}

QString KeyName(quint16 key)
{
    switch (key) {
    case VK_BACK: return QStringLiteral("BkSp");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("PgUp");
    case VK_NEXT: return QStringLiteral("PgDn");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_DELETE: return QStringLiteral("Del");
    default: break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    // Number-pad digits share the main-row names: VK_NUMPAD7 (0x67) gives '0' + 7, which is "7".
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return QString(QChar('0' + (key - VK_NUMPAD0)));
    // VK_F10 (0x79) gives 0x79 - 0x70 + 1 = 10, which is "F10".
    if (key >= VK_F1 && key <= VK_F24)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    for (const LayoutName& entry : layoutNames)
        if (entry.key == key)
            return QString::fromLatin1(entry.name);
    return {};
}

QString ShortCutToText(TShortCut shortCut)
{
    const QString name = KeyName(shortCut & scKeyMask);
    if (name.isEmpty())
        return {};
    QString text;
    // The prefixes go in Shift, Ctrl, Alt order whatever the input. For example, 0x4079 (Ctrl plus
    // VK_F10) gives "Ctrl+F10".
    if (shortCut & scShift)
        text += shiftPrefix;
    if (shortCut & scCtrl)
        text += ctrlPrefix;
    if (shortCut & scAlt)
        text += altPrefix;
    return text + name;
}

TShortCut TextToShortCut(const QString& text)
{
    QStringView rest(text);
    TShortCut shift = 0;
    // Prefixes may come in any order and may repeat, and each one only sets its bit. "^" is tried
    // before "Ctrl+", and both set scCtrl. For "^F10" the loop stops with "F10" left.
    for (;;) {
        if (takeFront(rest, shiftPrefix))
            shift |= scShift;
        else if (takeFront(rest, u"^"))
            shift |= scCtrl;
        else if (takeFront(rest, ctrlPrefix))
            shift |= scCtrl;
        else if (takeFront(rest, altPrefix))
            shift |= scAlt;
        else
            break;
    }
    // A text made only of prefixes, such as "Ctrl+", names no key.
    if (rest.isEmpty())
        return 0;
    // Each name is compared whole, with letter case ignored, and the first hit is the lowest code.
    // So "7" gives 0x37 rather than VK_NUMPAD7, and "ctrl+a" gives 0x4041.
    for (quint16 key = 0x01; key <= 0xFF; ++key) {
        const QString name = KeyName(key);
        if (!name.isEmpty() && rest.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(key | shift);
    }
    return 0;
}
