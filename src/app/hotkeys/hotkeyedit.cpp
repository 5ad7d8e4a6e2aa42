/*
 * Turns Qt key events into the program's virtual-key shortcuts and runs the read-only capture box.
 * keyPressEvent sorts each press: dialog keys are passed on, Backspace and Delete alone clear the
 * box, lone modifiers show a prefix, and any other key goes through VirtualKeyOfQtKey and
 * ShiftStateOfQtModifiers into SetHotKey. SetHotKey re-runs the refusal check only when the value
 * changes, and showValue then draws hotKey_ and refusal_ together. The box grabs the keyboard when
 * it gains focus and releases it when it loses focus or is hidden.
 */
#include "app/hotkeys/hotkeyedit.h"

#include <QKeyEvent>

namespace {

// Pairs a Qt key code with the virtual-key code it maps to; the tables below are searched in a
// fixed order by VirtualKeyOfQtKey.
struct KeyPair {
    int qt;
    quint16 vk;
};

// Keys that type no character, and the number pad's operators.
constexpr KeyPair NamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Menu, VK_APPS},   {Qt::Key_Clear, VK_CLEAR},
};

// Consulted only when the event carries the keypad flag, so keypad Plus gives VK_ADD while the
// main block's Plus falls through to VK_OEM_PLUS.
constexpr KeyPair NumberPadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

// The main block's punctuation, unshifted and shifted, on a UK keyboard.
constexpr KeyPair PunctuationKeys[] = {
    {Qt::Key_Semicolon, VK_OEM_1},     {Qt::Key_Colon, VK_OEM_1},        {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},       {Qt::Key_Comma, VK_OEM_COMMA},    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},     {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},  {Qt::Key_Slash, VK_OEM_2},        {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_Apostrophe, VK_OEM_3},    {Qt::Key_At, VK_OEM_3},           {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},     {Qt::Key_Backslash, VK_OEM_5},    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},  {Qt::Key_BraceRight, VK_OEM_6},   {Qt::Key_NumberSign, VK_OEM_7},
    {Qt::Key_AsciiTilde, VK_OEM_7},    {Qt::Key_QuoteLeft, VK_OEM_8},    {Qt::Key_notsign, VK_OEM_8},
};

// The digit keys' shifted characters on a UK keyboard.
constexpr KeyPair ShiftedDigits[] = {
    {Qt::Key_Exclam, '1'},  {Qt::Key_QuoteDbl, '2'},   {Qt::Key_sterling, '3'},  {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Left, right and generic modifier keys alike; a press of any of these never forms a shortcut by
// itself.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

// The order of lookups decides shared codes: letters, digits and function keys by arithmetic, then
// named keys, keypad operators, shifted digits and punctuation, with 0 when nothing matches.
quint16 VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (isModifierKey(key))
        return 0;
    // Read from the full modifiers, because the caller masks its own copy down to Shift, Ctrl and
    // Alt.
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Qt numbers A to Z contiguously, so Key_C gives 'A' + 2, which is 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16('A' + (key - Qt::Key_A));
    // Keypad 5 gives VK_NUMPAD0 + 5, and main-row 5 gives '5'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? quint16(VK_NUMPAD0 + (key - Qt::Key_0)) : quint16('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(VK_F1 + (key - Qt::Key_F1));
    for (const KeyPair& k : NamedKeys)
        if (k.qt == key)
            return k.vk;
    if (keypad)
        for (const KeyPair& k : NumberPadKeys)
            if (k.qt == key)
                return k.vk;
    // Only with Shift held: Shift+8 arrives as Key_Asterisk and maps back to '8'. Without Shift or
    // the keypad flag, an asterisk matches no table and returns 0.
    for (const KeyPair& k : ShiftedDigits)
        if (k.qt == key && (modifiers & Qt::ShiftModifier))
            return k.vk;
    for (const KeyPair& k : PunctuationKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

// Meta and the keypad flag are dropped; only Shift, Ctrl and Alt reach the shortcut.
ShiftState ShiftStateOfQtModifiers(Qt::KeyboardModifiers modifiers)
{
    ShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftKey::Shift;
    if (modifiers & Qt::ControlModifier)
        shift |= ShiftKey::Ctrl;
    if (modifiers & Qt::AltModifier)
        shift |= ShiftKey::Alt;
    return shift;
}

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent)
{
    // Read-only, so keys never edit the text; only showValue and the modifier preview write it.
    setReadOnly(true);
    // Read-only boxes hide the caret; the box still takes the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Without a context menu there is no paste or undo route to the text.
    setContextMenuPolicy(Qt::NoContextMenu);
    // hotKey_ starts at 0, so the box first reads "None".
    showValue();
}

void THotKeyEdit::SetHotKey(TShortCut value)
{
    // The check runs before showValue, so the refusal appears in the same text. changed is emitted
    // after the text is updated, and an equal value emits nothing but still redraws.
    const bool differs = value != hotKey_;
    hotKey_ = value;
    if (differs)
        checkRefusal();
    showValue();
    if (differs)
        emit changed();
}

void THotKeyEdit::SetRefusalCheck(RefusalCheck check)
{
    refusalCheck_ = std::move(check);
    checkRefusal();
    showValue();
}

void THotKeyEdit::checkRefusal()
{
    refusal_.clear();
    // A cleared key, or a box with no check set, never carries a refusal.
    if (hotKey_ && refusalCheck_)
        refusal_ = refusalCheck_(hotKey_);
}

void THotKeyEdit::showValue()
{
    if (!hotKey_) {
        setText(QStringLiteral("None"));
        return;
    }
    const QString text = ShortCutToText(hotKey_);
    // With a refusal the text is, for example, "Ctrl+F10 (held by another program)".
    setText(refusal_.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, refusal_));
}

bool THotKeyEdit::event(QEvent* e)
{
    // Keys with modifiers belong to the box, not to the window's shortcuts.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Unmodified keys are left to normal shortcut handling, so Esc and Enter still reach the
        // dialog.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    // Masked to the three modifiers a shortcut stores, so the keypad flag cannot hide an
    // unmodified Tab or Delete from the switch below.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!mods) {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Ignoring the event lets it travel on to the parent dialog.
            e->ignore(); // the dialog's: focus, OK, Cancel
            return;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Clearing goes through SetHotKey, so changed fires when a key was set.
            SetHotKey(0);
            e->accept();
            return;
        default:
            break;
        }
    }
    // Accepted even when the key cannot be mapped, so a stray key never reaches the dialog.
    e->accept();
    if (isModifierKey(key)) {
        // Only modifiers so far: show what is held, the one pressed now
        // included (some systems report it only from the next event on).
        Qt::KeyboardModifiers held = mods;
        if (key == Qt::Key_Shift)
            held |= Qt::ShiftModifier;
        else if (key == Qt::Key_Control)
            held |= Qt::ControlModifier;
        else if (key == Qt::Key_Alt)
            held |= Qt::AltModifier;
        // Builds the text of F1 with the held modifiers and cuts off F1's two characters: Ctrl
        // held gives "Ctrl+F1", which becomes "Ctrl+".
        setText(ShortCutToText(ShortCut(VK_F1, ShiftStateOfQtModifiers(held))).chopped(2));
        return;
    }
    const quint16 vk = VirtualKeyOfQtKey(key, e->modifiers());
    const TShortCut value = vk ? ShortCut(vk, ShiftStateOfQtModifiers(mods)) : TShortCut(0);
    // A key with no code, or one the text form cannot name, leaves the value alone; showValue
    // replaces any "Ctrl+" preview.
    if (!value || ShortCutToText(value).isEmpty()) {
        showValue();
        return;
    }
    SetHotKey(value);
}

void THotKeyEdit::keyReleaseEvent(QKeyEvent* e)
{
    // Modifiers let go without a key: back to the value.
    if (isModifierKey(e->key()))
        showValue();
    // Every release is consumed, including those of keys that formed no shortcut.
    e->accept();
}

void THotKeyEdit::focusInEvent(QFocusEvent* e)
{
    // Without the keyboard to ourselves, a combination another program has
    // grabbed goes to that program, and the box would show only "Ctrl+".
    grabKeyboard();
    QLineEdit::focusInEvent(e);
}

void THotKeyEdit::focusOutEvent(QFocusEvent* e)
{
    // Releasing here and redrawing clears a "Ctrl+" preview the user left half-typed.
    releaseKeyboard();
    showValue();
    QLineEdit::focusOutEvent(e);
}

void THotKeyEdit::hideEvent(QHideEvent* e)
{
    // Releases the grab when the box is hidden, as well as when it loses focus.
    releaseKeyboard();
    QLineEdit::hideEvent(e);
}
