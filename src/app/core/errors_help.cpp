/*
 * Builds the targets of the Help menu's commands and hands them to a ShellUi; the desktop
 * implementation opens them through QDesktopServices. HelpTarget picks one of three targets: the
 * manual in the program folder, a fixed web address, or the support address with the user and the
 * practice added as query values. ShellUrl then decides whether the target is a local file or a
 * web address.
 */
#include "app/core/errors_help.h"

#include "platform/ini.h"

#include <QDesktopServices>
#include <QDir>

#include <pwd.h>
#include <unistd.h>

void DesktopShell::ShellOpen(const QString& target)
{
    QDesktopServices::openUrl(ShellUrl(target));
}

QUrl ShellUrl(const QString& target)
{
    if (QDir::isAbsolutePath(target))
        return QUrl::fromLocalFile(target);
    // fromUserInput supplies a scheme, so a bare host name becomes an http address.
    return QUrl::fromUserInput(target);
}

namespace {

// A value inside the query: a practice called "Smith & Jones" must stay one
// value and not start a parameter of its own.
QString queryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QString HelpTarget(HelpCommand command, const HelpContext& context)
{
    switch (command) {
    case HelpCommand::ReadUserManual:
        return context.progDir + QStringLiteral("Stavora.pdf");
    case HelpCommand::VisitWebsite:
        return QString::fromLatin1(MakerWebSite);
    case HelpCommand::InteractiveSupport:
        return QString::fromLatin1(InteractiveSupportURL);
    case HelpCommand::RemoteSupport:
        // Only the two values are encoded; the supporturl setting is used as it stands. For
        // example, user "ann" and practice "Smith & Jones" give
        // "?user=ann&practice=Smith%20%26%20Jones".
        return QStringLiteral("%1?user=%2&practice=%3")
            .arg(context.supporturl, queryValue(context.userName), queryValue(context.practice));
    }
    // Reached only for a value outside the enum's four, which gives an empty target.
    return {};
}

void RunHelpCommand(HelpCommand command, const HelpContext& context, ShellUi& shell)
{
    shell.ShellOpen(HelpTarget(command, context));
}

QString CurrentUserName()
{
    // Looks up the effective user in the password database; USER from the environment is used when
    // there is no entry or no name.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString PracticeName(const QString& settingsFile)
{
    return IniFile(settingsFile)
        .ReadString(QString::fromLatin1(PracticeNameSection), QString::fromLatin1(PracticeNameKey), QString());
}
