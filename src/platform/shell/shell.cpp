#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QDir>

namespace Shell {

QUrl TargetUrl(const QString& target)
{
    if (QDir::isAbsolutePath(target))
        return QUrl::fromLocalFile(target);
    return QUrl::fromUserInput(target);
}

bool Open(const QString& target)
{
    return QDesktopServices::openUrl(TargetUrl(target));
}

} // namespace Shell
