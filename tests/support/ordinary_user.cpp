/*
 * Runs programs as a less privileged user when the tests run as root, by starting them through
 * setpriv with changed user and group ids; run as anyone else, programs start through runTool
 * unchanged. grantOrdinaryUser sets a path's mode to match whichever user that is.
 */
#include "ordinary_user.h"

#include <QFile>
#include <QProcessEnvironment>

#include <unistd.h>
#include <sys/stat.h>

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

ToolRun runAsOrdinaryUser(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                          int timeoutMs)
{
    if (!runningAsRoot())
        return runTool(program, args, env, timeoutMs);
    QStringList dropped{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                        QStringLiteral("--clear-groups"), program};
    dropped += args;
    return runTool(QStringLiteral("setpriv"), dropped, env, timeoutMs);
}

bool grantOrdinaryUser(const QString& path, int access)
{
    const mode_t bits = mode_t(access & 07);
    // Only the low three bits of access count; access 6 gives 0766 under root and 0666 otherwise,
    // since the current user is then the owner.
    const mode_t mode = runningAsRoot() ? (0700 | (bits << 3) | bits) : ((bits << 6) | (bits << 3) | bits);
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

ToolRun runAsPracticeUser(const PracticeUser& user, const QString& program, const QStringList& args,
                          const QProcessEnvironment& env, int timeoutMs)
{
    if (!runningAsRoot())
        return runTool(program, args, env, timeoutMs);
    // The practice group is given as the only supplementary group, replacing root's own groups.
    QStringList dropped{QStringLiteral("--reuid=%1").arg(user.uid), QStringLiteral("--regid=%1").arg(user.primaryGid),
                        QStringLiteral("--groups=%1").arg(PracticeGroup), program};
    dropped += args;
    return runTool(QStringLiteral("setpriv"), dropped, env, timeoutMs);
}
