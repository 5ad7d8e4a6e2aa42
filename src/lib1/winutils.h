#pragma once
// Routines over the user's desktop: other programs' windows, the program in
// front, the user, and this program's keyboard queue. They work through the
// Desktop backend in use.

#include "platform/desktop/desktop.h"

#include <QString>

// The number of top-level windows whose title (its first 159 characters)
// contains Title without regard to case; 0 for an empty Title.
int Apprunning(const QString& Title);
// The foreground window's title (at most 199 characters); empty when no
// window is in front.
QString ReturnCurrentWindowCaption();
// The file name, without folder, of the program that owns the foreground
// window. Raises EOSError when that program cannot be found out.
QString ForegroundAppName();
// The program file of the process that owns a window; raises EOSError.
QString ProcessImagePathOfWindow(WindowId window);
// The name of the user this program runs as.
QString WindowsUserName();
// Drops every keyboard message pending in this program's queue.
void FlushKeyboardMessages();
