#pragma once
// Bringing one of our own windows to the front with the keyboard focus on an
// X display, also while another program's window has it. Window managers
// with focus-stealing prevention ignore a request whose user time is older
// than the last input the focused window saw, and a toolkit's notion of the
// time is only the last event it received (old when a hot key or a command
// from elsewhere started the work); so the window's user time is set to a
// time fresh from the server, and the request carries the same time and
// comes as the user's own, as a task bar's does.

#include "platform/desktop/desktop.h"

#include <QByteArray>

// Asks the window manager of the display ($DISPLAY when empty) to activate
// `window` (a top-level client window of this program). False when there is
// no display or no window manager to ask.
bool activateWindowWithUserTime(WindowId window, const QByteArray& displayName = {});
