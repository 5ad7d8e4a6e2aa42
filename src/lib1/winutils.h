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
// The program that owns the foreground window, and how it was found.
struct ForegroundProgram {
    WindowId window = 0;
    WindowOwner owner;
    QString path; // the program file (a Windows path for a Wine program)
    QString name; // its file name, without folder
    // One line for the support log: the window, its process and how it was found.
    QString Description() const;
};
// Empty names when no window is in front or no process owns it; raises
// EOSError when the owning process cannot be looked into.
ForegroundProgram FindForegroundProgram();
// The file name, without folder, of the program that owns the foreground
// window; empty when there is none to name.
QString ForegroundAppName();
// The program file of the process that owns a window; raises EOSError.
QString ProcessImagePathOfWindow(WindowId window);
// The name of the user this program runs as.
QString WindowsUserName();
// Drops every keyboard message pending in this program's queue.
void FlushKeyboardMessages();
