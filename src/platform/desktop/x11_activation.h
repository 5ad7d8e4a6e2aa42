#pragma once
// Bringing one of our own windows to the front with the keyboard focus on an
// X display, also while another program's window has it. Window managers
// with focus-stealing prevention ignore a request whose user time is older
// than the last input the focused window saw, and a toolkit's notion of the
// time is only the last event it received; so the request carries a time
// fresh from the server, and the window's user time is set to the same.

#include "platform/desktop/desktop.h"

#include <QByteArray>

// Asks the window manager of the display ($DISPLAY when empty) to activate
// `window` (a top-level client window of this program). False when there is
// no display or no window manager to ask.
bool activateWindowWithUserTime(WindowId window, const QByteArray& displayName = {});
