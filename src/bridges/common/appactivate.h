#pragma once
// Brings another program's top-level window to the front by its title.

#include <QString>

// The window titled exactly WindowName, else the first window (front first)
// whose title begins with WindowName without regard to case, is called up
// and made the foreground window. True when a window was found; false when
// none was, or anything failed on the way. Never raises.
bool AppActivate(const QString& WindowName);
