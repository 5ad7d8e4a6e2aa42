// The keyboard half of the X11 backend: Windows virtual-key codes stand for
// physical keys, found on the display's layout by the keysym they type
// unshifted; the events go in through XTest.
#include "platform/desktop/desktop_x11_p.h"

#include "platform/desktop/x11_keymap.h"
#include "platform/keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace {

template <class T>
struct FreeReply {
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

struct KeyPair {
    quint8 vk;
    xcb_keysym_t keysym;
};

// Keys of the US layout's main block by the character they type unshifted;
// the layout in use decides where each of them sits. Every keysym appears
// once, so a key and its virtual-key code map both ways.
constexpr KeyPair PunctuationKeys[] = {
    {VK_OEM_1, XK_semicolon},    {VK_OEM_PLUS, XK_equal},     {VK_OEM_COMMA, XK_comma},
    {VK_OEM_MINUS, XK_minus},    {VK_OEM_PERIOD, XK_period},  {VK_OEM_2, XK_slash},
    {VK_OEM_3, XK_grave},        {VK_OEM_4, XK_bracketleft},  {VK_OEM_5, XK_backslash},
    {VK_OEM_6, XK_bracketright}, {VK_OEM_7, XK_apostrophe},   {VK_OEM_8, XK_numbersign},
    {VK_OEM_102, XK_less},       {VK_SPACE, XK_space},
};

// Keys that type no character. The navigation keys come twice: with the
// extended-key flag they are the keys of their own block, without it the
// number pad's (as on a PC keyboard).
constexpr KeyPair NamedKeys[] = {
    {VK_CANCEL, XK_Break},     {VK_BACK, XK_BackSpace},    {VK_TAB, XK_Tab},
    {VK_CLEAR, XK_KP_Begin},   {VK_RETURN, XK_Return},     {VK_SHIFT, XK_Shift_L},
    {VK_CONTROL, XK_Control_L}, {VK_MENU, XK_Alt_L},       {VK_PAUSE, XK_Pause},
    {VK_CAPITAL, XK_Caps_Lock}, {VK_ESCAPE, XK_Escape},    {VK_SELECT, XK_Select},
    {VK_PRINT, XK_Print},      {VK_EXECUTE, XK_Execute},   {VK_SNAPSHOT, XK_Print},
    {VK_HELP, XK_Help},        {VK_LWIN, XK_Super_L},      {VK_RWIN, XK_Super_R},
    {VK_APPS, XK_Menu},        {VK_MULTIPLY, XK_KP_Multiply}, {VK_ADD, XK_KP_Add},
    {VK_SEPARATOR, XK_KP_Separator}, {VK_SUBTRACT, XK_KP_Subtract}, {VK_DECIMAL, XK_KP_Decimal},
    {VK_DIVIDE, XK_KP_Divide}, {VK_NUMLOCK, XK_Num_Lock},  {VK_SCROLL, XK_Scroll_Lock},
    {VK_LSHIFT, XK_Shift_L},   {VK_RSHIFT, XK_Shift_R},    {VK_LCONTROL, XK_Control_L},
    {VK_RCONTROL, XK_Control_R}, {VK_LMENU, XK_Alt_L},     {VK_RMENU, XK_Alt_R},
};

struct NavigationKey {
    quint8 vk;
    xcb_keysym_t extended;
    xcb_keysym_t numberPad;
};

constexpr NavigationKey NavigationKeys[] = {
    {VK_PRIOR, XK_Prior, XK_KP_Prior},   {VK_NEXT, XK_Next, XK_KP_Next},
    {VK_END, XK_End, XK_KP_End},         {VK_HOME, XK_Home, XK_KP_Home},
    {VK_LEFT, XK_Left, XK_KP_Left},      {VK_UP, XK_Up, XK_KP_Up},
    {VK_RIGHT, XK_Right, XK_KP_Right},   {VK_DOWN, XK_Down, XK_KP_Down},
    {VK_INSERT, XK_Insert, XK_KP_Insert}, {VK_DELETE, XK_Delete, XK_KP_Delete},
    {VK_RETURN, XK_KP_Enter, XK_Return}, {VK_CONTROL, XK_Control_R, XK_Control_L},
    {VK_MENU, XK_Alt_R, XK_Alt_L},
};

xcb_keysym_t keysymOfVirtualKey(quint8 vk, bool extended)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return XK_KP_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24)
        return XK_F1 + (vk - VK_F1);
    for (const NavigationKey& k : NavigationKeys)
        if (k.vk == vk)
            return extended ? k.extended : k.numberPad;
    for (const KeyPair& k : PunctuationKeys)
        if (k.vk == vk)
            return k.keysym;
    for (const KeyPair& k : NamedKeys)
        if (k.vk == vk)
            return k.keysym;
    return XCB_NO_SYMBOL;
}

// The keysym that types a character; XCB_NO_SYMBOL for one no key can type.
xcb_keysym_t keysymOfChar(QChar ch)
{
    const char16_t c = ch.unicode();
    switch (c) {
    case u'\r': return XK_Return;
    case u'\t': return XK_Tab;
    case u'\b': return XK_BackSpace;
    case 0x1B: return XK_Escape;
    default: break;
    }
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c < 0x100 || ch.isSurrogate())
        return XCB_NO_SYMBOL;
    return 0x01000000u | c;
}

constexpr xcb_keysym_t ModifierKeysyms[] = {XK_Shift_L,   XK_Shift_R, XK_Control_L, XK_Control_R,
                                            XK_Alt_L,     XK_Alt_R,   XK_Meta_L,    XK_Meta_R,
                                            XK_Super_L,   XK_Super_R, XK_ISO_Level3_Shift};

} // namespace

void X11Desktop::refreshKeyboardMapping()
{
    // Layouts change while programs run; a fresh table costs one request.
    if (keySymbols_)
        xcb_key_symbols_free(keySymbols_);
    keySymbols_ = xcb_key_symbols_alloc(c_);
}

xcb_keysym_t X11Desktop::keysymAt(xcb_keycode_t code, int column)
{
    return keySymbols_ ? xcb_key_symbols_get_keysym(keySymbols_, code, column) : XCB_NO_SYMBOL;
}

xcb_keycode_t X11Desktop::keycodeOfKeysym(xcb_keysym_t keysym)
{
    if (keysym == XCB_NO_SYMBOL)
        return 0;
    for (int column : {0, 1}) {
        for (int code = minKeycode_; code <= maxKeycode_; ++code)
            if (keysymAt(xcb_keycode_t(code), column) == keysym)
                return xcb_keycode_t(code);
    }
    return 0;
}

xcb_keycode_t X11Desktop::keycodeOfVirtualKey(quint8 virtualKey, bool extended)
{
    return keycodeOfKeysym(keysymOfVirtualKey(virtualKey, extended));
}

quint8 X11Desktop::virtualKeyOfKeycode(xcb_keycode_t code)
{
    xcb_keysym_t sym = keysymAt(code, 0);
    if (sym >= XK_A && sym <= XK_Z)
        sym += XK_a - XK_A;
    if (sym >= XK_a && sym <= XK_z)
        return quint8('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return quint8('0' + (sym - XK_0));
    for (const KeyPair& k : PunctuationKeys)
        if (k.keysym == sym)
            return k.vk;
    switch (sym) {
    case XK_Return: return VK_RETURN;
    case XK_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Escape: return VK_ESCAPE;
    default: return 0;
    }
}

qint16 X11Desktop::virtualKeyOfChar(QChar ch)
{
    const xcb_keysym_t sym = keysymOfChar(ch);
    if (sym == XCB_NO_SYMBOL)
        return -1;
    // Unshifted first, as a user would type it; then with Shift. Characters
    // that need a third level (AltGr) are out of reach of Shift, Ctrl and Alt.
    for (int column : {0, 1}) {
        for (int code = minKeycode_; code <= maxKeycode_; ++code) {
            if (keysymAt(xcb_keycode_t(code), column) != sym)
                continue;
            if (const quint8 vk = virtualKeyOfKeycode(xcb_keycode_t(code)))
                return qint16((column == 1 ? 0x100 : 0) | vk);
        }
    }
    return -1;
}

quint8 X11Desktop::scanCodeOfVirtualKey(quint8 virtualKey)
{
    // X11 numbers keys by the kernel's key codes plus 8; for the main block
    // those are the PC keyboard's scan codes.
    const xcb_keycode_t code = keycodeOfVirtualKey(virtualKey, false);
    return code >= 8 ? quint8(code - 8) : 0;
}

QSet<xcb_keycode_t> X11Desktop::modifierKeycodes()
{
    QSet<xcb_keycode_t> codes;
    for (xcb_keysym_t sym : ModifierKeysyms)
        for (int code = minKeycode_; code <= maxKeycode_; ++code)
            if (keysymAt(xcb_keycode_t(code), 0) == sym)
                codes.insert(xcb_keycode_t(code));
    return codes;
}

bool X11Desktop::keyIsDown(quint8 virtualKey)
{
    QList<xcb_keysym_t> syms;
    switch (virtualKey) {
    case 0x10: syms = {XK_Shift_L, XK_Shift_R}; break;
    case 0x11: syms = {XK_Control_L, XK_Control_R}; break;
    case 0x12: syms = {XK_Alt_L, XK_Alt_R}; break;
    default: syms = {keysymOfVirtualKey(virtualKey, false)}; break;
    }
    Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr));
    if (!keymap)
        return false;
    for (xcb_keysym_t sym : syms)
        for (int code = minKeycode_; code <= maxKeycode_; ++code)
            if (sym != XCB_NO_SYMBOL && keysymAt(xcb_keycode_t(code), 0) == sym
                && (keymap->keys[code / 8] & (1u << (code % 8))))
                return true;
    return false;
}

void X11Desktop::clearUserModifiers()
{
    const QSet<xcb_keycode_t> modifiers = modifierKeycodes();
    auto held = [&] {
        QSet<xcb_keycode_t> down;
        Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr));
        if (!keymap)
            return down;
        for (xcb_keycode_t code : modifiers)
            if (keymap->keys[code / 8] & (1u << (code % 8)))
                down.insert(code);
        return down;
    };
    QSet<xcb_keycode_t> down = held();
    if (down.isEmpty())
        return;
    // The user is most likely letting go of the hot key that started us.
    QElapsedTimer waited;
    waited.start();
    while (!down.isEmpty() && waited.elapsed() < 1000) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        QThread::msleep(10);
        down = held();
    }
    for (xcb_keycode_t code : std::as_const(down))
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11Desktop::keyboardEvent(quint8 virtualKey, quint8 /*scanCode*/, quint32 flags)
{
    const bool up = flags & KEYEVENTF_KEYUP;
    if (!up && pressed_.isEmpty()) {
        // The start of a run of keys: take the layout as it is now and make
        // sure nothing the user holds mixes into our keys.
        refreshKeyboardMapping();
        clearUserModifiers();
    }
    const xcb_keycode_t code = keycodeOfVirtualKey(virtualKey, flags & KEYEVENTF_EXTENDEDKEY);
    if (!code)
        return; // the layout has no such key
    xcb_test_fake_input(c_, up ? XCB_KEY_RELEASE : XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (up)
        pressed_.remove(code);
    else
        pressed_.insert(code);
    // Handled by the server before we go on, so what we look at next (the
    // window in front, its title) comes after the key.
    sync();
}

bool X11Desktop::numLock()
{
    // X11 has no keyboard state of a program's own: this program's Num Lock
    // bit starts as the display's and then is ours alone to flip.
    if (!numLock_) {
        bool on = false;
        const xcb_keycode_t numLockKey = keycodeOfKeysym(XK_Num_Lock);
        Reply<xcb_get_modifier_mapping_reply_t> map(
            xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
        Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        if (numLockKey && map && pointer) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
            const int perModifier = map->keycodes_per_modifier;
            for (int m = 0; m < 8; ++m)
                for (int k = 0; k < perModifier; ++k)
                    if (codes[m * perModifier + k] == numLockKey)
                        on = pointer->mask & (1u << m);
        }
        numLock_ = on;
    }
    return *numLock_;
}

void X11Desktop::setNumLock(bool on)
{
    numLock_ = on;
}

xcb_keysym_t X11KeysymOfVirtualKey(quint8 virtualKey, bool extended)
{
    return keysymOfVirtualKey(virtualKey, extended);
}
