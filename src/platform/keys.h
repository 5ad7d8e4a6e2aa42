#pragma once
// Keys in the Windows numbering the program stores and exchanges: virtual-key
// codes, shortcut values (a code in the low 13 bits plus 0x2000 Shift, 0x4000
// Ctrl, 0x8000 Alt) and their text forms such as "Ctrl+F10", which are what
// the hot-key table keeps in its settings file.
//
// Key names: "A".."Z" and "0".."9" (the number-pad digits too), "F1".."F24",
// "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp", "PgDn", "End", "Home",
// "Left", "Up", "Right", "Down", "Ins", "Del"; any other key takes the name a
// UK keyboard layout gives it ("Num *", "Caps Lock", "Pause", ";", "#", ...),
// and a key the layout does not name has no text at all.

#include <QFlags>
#include <QString>
#include <QtGlobal>

using TShortCut = quint16;

constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scKeyMask = 0x1FFF;

// The modifiers of a key press.
enum class ShiftKey : quint8 { Shift = 0x1, Alt = 0x2, Ctrl = 0x4 };
Q_DECLARE_FLAGS(ShiftState, ShiftKey)
Q_DECLARE_OPERATORS_FOR_FLAGS(ShiftState)

// Modifier flags of the system's hot-key registration.
constexpr unsigned MOD_ALT = 0x1;
constexpr unsigned MOD_CONTROL = 0x2;
constexpr unsigned MOD_SHIFT = 0x4;
constexpr unsigned MOD_WIN = 0x8;

// Virtual-key codes. Letters and main-row digits are their upper-case
// characters ('A' = 0x41, '0' = 0x30) and have no names of their own.
constexpr quint16 VK_LBUTTON = 0x01;
constexpr quint16 VK_RBUTTON = 0x02;
constexpr quint16 VK_CANCEL = 0x03;
constexpr quint16 VK_MBUTTON = 0x04;
constexpr quint16 VK_XBUTTON1 = 0x05;
constexpr quint16 VK_XBUTTON2 = 0x06;
constexpr quint16 VK_BACK = 0x08;
constexpr quint16 VK_TAB = 0x09;
constexpr quint16 VK_CLEAR = 0x0C;
constexpr quint16 VK_RETURN = 0x0D;
constexpr quint16 VK_SHIFT = 0x10;
constexpr quint16 VK_CONTROL = 0x11;
constexpr quint16 VK_MENU = 0x12;
constexpr quint16 VK_PAUSE = 0x13;
constexpr quint16 VK_CAPITAL = 0x14;
constexpr quint16 VK_ESCAPE = 0x1B;
constexpr quint16 VK_SPACE = 0x20;
constexpr quint16 VK_PRIOR = 0x21;
constexpr quint16 VK_NEXT = 0x22;
constexpr quint16 VK_END = 0x23;
constexpr quint16 VK_HOME = 0x24;
constexpr quint16 VK_LEFT = 0x25;
constexpr quint16 VK_UP = 0x26;
constexpr quint16 VK_RIGHT = 0x27;
constexpr quint16 VK_DOWN = 0x28;
constexpr quint16 VK_SELECT = 0x29;
constexpr quint16 VK_PRINT = 0x2A;
constexpr quint16 VK_EXECUTE = 0x2B;
constexpr quint16 VK_SNAPSHOT = 0x2C;
constexpr quint16 VK_INSERT = 0x2D;
constexpr quint16 VK_DELETE = 0x2E;
constexpr quint16 VK_HELP = 0x2F;
constexpr quint16 VK_LWIN = 0x5B;
constexpr quint16 VK_RWIN = 0x5C;
constexpr quint16 VK_APPS = 0x5D;
constexpr quint16 VK_SLEEP = 0x5F;
constexpr quint16 VK_NUMPAD0 = 0x60;
constexpr quint16 VK_NUMPAD1 = 0x61;
constexpr quint16 VK_NUMPAD2 = 0x62;
constexpr quint16 VK_NUMPAD3 = 0x63;
constexpr quint16 VK_NUMPAD4 = 0x64;
constexpr quint16 VK_NUMPAD5 = 0x65;
constexpr quint16 VK_NUMPAD6 = 0x66;
constexpr quint16 VK_NUMPAD7 = 0x67;
constexpr quint16 VK_NUMPAD8 = 0x68;
constexpr quint16 VK_NUMPAD9 = 0x69;
constexpr quint16 VK_MULTIPLY = 0x6A;
constexpr quint16 VK_ADD = 0x6B;
constexpr quint16 VK_SEPARATOR = 0x6C;
constexpr quint16 VK_SUBTRACT = 0x6D;
constexpr quint16 VK_DECIMAL = 0x6E;
constexpr quint16 VK_DIVIDE = 0x6F;
constexpr quint16 VK_F1 = 0x70;
constexpr quint16 VK_F2 = 0x71;
constexpr quint16 VK_F3 = 0x72;
constexpr quint16 VK_F4 = 0x73;
constexpr quint16 VK_F5 = 0x74;
constexpr quint16 VK_F6 = 0x75;
constexpr quint16 VK_F7 = 0x76;
constexpr quint16 VK_F8 = 0x77;
constexpr quint16 VK_F9 = 0x78;
constexpr quint16 VK_F10 = 0x79;
constexpr quint16 VK_F11 = 0x7A;
constexpr quint16 VK_F12 = 0x7B;
constexpr quint16 VK_F13 = 0x7C;
constexpr quint16 VK_F14 = 0x7D;
constexpr quint16 VK_F15 = 0x7E;
constexpr quint16 VK_F16 = 0x7F;
constexpr quint16 VK_F17 = 0x80;
constexpr quint16 VK_F18 = 0x81;
constexpr quint16 VK_F19 = 0x82;
constexpr quint16 VK_F20 = 0x83;
constexpr quint16 VK_F21 = 0x84;
constexpr quint16 VK_F22 = 0x85;
constexpr quint16 VK_F23 = 0x86;
constexpr quint16 VK_F24 = 0x87;
constexpr quint16 VK_NUMLOCK = 0x90;
constexpr quint16 VK_SCROLL = 0x91;
constexpr quint16 VK_LSHIFT = 0xA0;
constexpr quint16 VK_RSHIFT = 0xA1;
constexpr quint16 VK_LCONTROL = 0xA2;
constexpr quint16 VK_RCONTROL = 0xA3;
constexpr quint16 VK_LMENU = 0xA4;
constexpr quint16 VK_RMENU = 0xA5;
constexpr quint16 VK_OEM_1 = 0xBA;      // ; :
constexpr quint16 VK_OEM_PLUS = 0xBB;   // = +
constexpr quint16 VK_OEM_COMMA = 0xBC;  // , <
constexpr quint16 VK_OEM_MINUS = 0xBD;  // - _
constexpr quint16 VK_OEM_PERIOD = 0xBE; // . >
constexpr quint16 VK_OEM_2 = 0xBF;      // / ?
constexpr quint16 VK_OEM_3 = 0xC0;      // ' @ on a UK keyboard
constexpr quint16 VK_OEM_4 = 0xDB;      // [ {
constexpr quint16 VK_OEM_5 = 0xDC;      // \ |
constexpr quint16 VK_OEM_6 = 0xDD;      // ] }
constexpr quint16 VK_OEM_7 = 0xDE;      // # ~ on a UK keyboard
constexpr quint16 VK_OEM_8 = 0xDF;      // ` on a UK keyboard
constexpr quint16 VK_OEM_102 = 0xE2;

// Key plus modifiers; 0 when the key does not fit in a byte.
TShortCut ShortCut(quint16 key, ShiftState shift);
// The key (value & 0x1FFF) and the modifiers of a shortcut.
void ShortCutToKey(TShortCut shortCut, quint16& key, ShiftState& shift);

// The name of a key without modifiers; empty for a key with no name.
QString KeyName(quint16 key);
// "Shift+", "Ctrl+", "Alt+" (in this order) for the modifiers present, then
// the key's name; empty when the key has no name.
QString ShortCutToText(TShortCut shortCut);
// The prefixes in any order, "^" for "Ctrl+", letter case ignored; the key is
// the lowest code whose name is the rest, so a number-pad digit comes back as
// the main-row digit. 0 for a text that names no key.
TShortCut TextToShortCut(const QString& text);
