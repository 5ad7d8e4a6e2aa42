#pragma once
#include <QString>

// The X11 name of a keysym ("Return", "Down", "Shift_L"), or its number in
// hexadecimal when X11 has no name for it.
QString keysymName(quint32 keysym);
