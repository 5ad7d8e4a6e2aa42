#include "lib1/winutils.h"

#include "lib1/utils.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

int Apprunning(const QString& Title)
{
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
    if (window == 0)
        return QString();
    return desktop.windowTitle(window).left(199);
}

QString ProcessImagePathOfWindow(WindowId window)
{
    Desktop& desktop = Desktop::instance();
    return desktop.processImagePath(desktop.windowProcessId(window));
}

QString ForegroundAppName()
{
    const QString path = ProcessImagePathOfWindow(Desktop::instance().foregroundWindow());
    return QFileInfo(LongPathFromShort(path)).fileName();
}

QString WindowsUserName()
{
    // The account this program runs as, as the system names it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnv = qEnvironmentVariable("USER");
    return fromEnv.isEmpty() ? qEnvironmentVariable("LOGNAME") : fromEnv;
}

void FlushKeyboardMessages()
{
    Desktop::instance().flushKeyboardMessages();
}
