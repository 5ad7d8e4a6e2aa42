/*
 * Turns a target string into a URL and hands it to the desktop, either at once through
 * QDesktopServices or through an xdg-open process whose failures come back later as sentences.
 * Both Open overloads share TargetUrl, so they see the same URL. The asynchronous overload parents
 * the process to the application and ties its callbacks to receiver's lifetime.
 */
#include "platform/shell/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>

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

void Open(const QString& target, QObject* receiver, std::function<void(const QString&)> failed)
{
    const QUrl url = TargetUrl(target);
    // The sentences name the target as a native path for local files, otherwise as the URL text.
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    // xdg-open may wait for the program it starts (a browser): the program
    // goes on meanwhile, and hears back only when it ends.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // Both handlers use receiver as context, so they are dropped once receiver is destroyed. Only
    // FailedToStart is reported here, and it also deletes the process.
    QObject::connect(opener, &QProcess::errorOccurred, receiver, [opener, shown, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("%1 could not be opened: xdg-open could not be started.").arg(shown));
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, receiver, [shown, failed](int code, QProcess::ExitStatus status) {
        // Exit code 2 is reported as a missing target and 3 or 4 as no program to open it. A crash
        // or any other non-zero code gets the bare sentence.
        if (status == QProcess::NormalExit && code == 0)
            return;
        if (status == QProcess::NormalExit && code == 2)
            failed(QStringLiteral("%1 could not be opened: it does not exist.").arg(shown));
        else if (status == QProcess::NormalExit && (code == 3 || code == 4))
            failed(QStringLiteral("%1 could not be opened: no program on this desktop opens it.").arg(shown));
        else
            failed(QStringLiteral("%1 could not be opened.").arg(shown));
    });
    // Deletes the process after any finish, whether it succeeded or failed.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace Shell
