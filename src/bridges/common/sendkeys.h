#pragma once
// The key-stroke language: a bridge types into another program's window as
// a user would, through the desktop's keyboard input, so the keys reach
// whichever window has the focus.
//
//   +  ^  %     Shift, Ctrl, Alt held for the next key (or the next group)
//   ( )         a group: the modifiers before it stay down for all its keys
//   ~           Enter
//   {{}  {}}    a left or a right brace
//   {NAME}      a named key ("{TAB}", "{F8}"); "{DOWN 3}" presses it 3 times
//   {c}         one character, typed as its upper case
//   c           the key the keyboard layout gives for the character
//
// Names are matched in upper case. An unknown name or a character the layout
// cannot type is reported and skipped; a brace that never closes is reported
// and ends the text.

#include <QString>

// Where the key-stroke language and the bridges show their messages.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A modal box with the caption, the text and an OK button, owned by no
    // window; returns once the user closed it.
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
};

// Types Keys into whatever has the keyboard focus. With Wait, this program's
// pending messages are dispatched after every key event, so keys aimed at
// its own windows are handled before the next one. True when the whole text
// was read; false for an empty text and for a brace without its closing
// brace. A count in braces that is no whole number raises EConvertError.
// Modifiers pressed by the text are always released again before it returns.
bool SendKeys(const QString& Keys, bool Wait, MessageBoxes& messages);

// The virtual-key code of a key name of the language (upper case), or -1.
int StringToVKey(const QString& KeyString);
