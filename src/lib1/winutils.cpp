/*
 * Answers questions about the desktop through the single Desktop instance: counting windows by
 * title, giving the foreground window's caption and owning program, naming the effective user, and
 * dropping pending keyboard input. FindForegroundProgram gathers the window, owning process and
 * program path in one pass, and ForegroundAppName and Description build on its result.
 */
#include "lib1/winutils.h"

#include "lib1/utils.h"


#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include <vector>

int Apprunning(const QString& Title)
{
    // An empty Title would be contained in every title, so it is answered with 0 instead.
    if (Title.isEmpty())
        return 0;
    Desktop& desktop = Desktop::instance();
    int count = 0;
    for (WindowId window : desktop.topLevelWindows()) {
        // Only the start of a long title is looked at.
        if (desktop.windowTitle(window).left(159).contains(Title, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

QString ReturnCurrentWindowCaption()
{
    Desktop& desktop = Desktop::instance();
    const WindowId window = desktop.foregroundWindow();
    // A window id of 0 means no window is in front.
    if (window == 0)
        return QString();
    return desktop.windowTitle(window).left(199);
}

QString ProcessImagePathOfWindow(WindowId window)
{
    Desktop& desktop = Desktop::instance();
    return desktop.processImagePath(desktop.windowProcessId(window));
}

ForegroundProgram FindForegroundProgram()
{
    Desktop& desktop = Desktop::instance();
    ForegroundProgram found;
    found.window = desktop.foregroundWindow();
    // With no window in front, owner, path and name keep their defaults.
    if (!found.window)
        return found;
    found.owner = desktop.windowOwner(found.window);
    found.path = desktop.processImagePath(found.owner.process);
    // A Windows program under Wine has a Windows path: either separator ends the folder.
    const QString path = LongPathFromShort(found.path);
    // For "C:\Tools\app.exe" the backslash is the later separator and the name is "app.exe"; with
    // no separator both searches give -1 and the whole path is kept.
    found.name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    return found;
}

QString ForegroundProgram::Description() const
{
    if (!window)
        return QStringLiteral("No window in front");
    // The window id is written in hexadecimal after "0x".
    const QString head = QStringLiteral("Window in front 0x%1").arg(window, 0, 16);
    if (!owner.process)
        return head + QStringLiteral(": no process found");
    return head + QStringLiteral(": process %1 by %2, program %3").arg(owner.process).arg(owner.foundBy, path);
}

QString ForegroundAppName()
{
    return FindForegroundProgram().name;
}

QString WindowsUserName()
{
    // The account this program runs as, as the system names it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf can give -1 when there is no fixed limit, so 16384 bytes are used then.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // When the account lookup fails, USER is used, then LOGNAME.
    const QString fromEnv = qEnvironmentVariable("USER");
    return fromEnv.isEmpty() ? qEnvironmentVariable("LOGNAME") : fromEnv;
}

void FlushKeyboardMessages()
{
    Desktop::instance().flushKeyboardMessages();
}
