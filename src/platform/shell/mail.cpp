/*
 * Starts the xdg-email found on the PATH with the message as separate arguments and returns once
 * the process has started. A failure that comes later is reported through the failed callback. The
 * process is parented to the application object, so it outlives this call, and it deletes itself
 * when it ends.
 */
#include "platform/shell/mail.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

bool OpenMailMessage(const MailMessage& message, QString* reason, std::function<void(const QString&)> failed)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("No mail program is set up (xdg-email was not found)");
        return false;
    }
    QStringList args;
    // Options come first and the recipients go last, one argument each, after every --attach pair.
    args << QStringLiteral("--utf8") << QStringLiteral("--subject") << message.subject;
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    args << message.recipients;

    // The mail program may stay open for as long as the user writes: the
    // process runs on by itself and only a failure is reported.
    auto* process = new QProcess(QCoreApplication::instance());
    // Only standard output is forwarded, so standard error stays readable for the finished handler
    // to quote.
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed) {
                             // Example: exit code 3 with nothing on standard error gives "The mail
                             // program could not show the message (xdg-email: exit code 3)".
                             const QString detail = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                             failed(QStringLiteral("The mail program could not show the message (xdg-email: %1)")
                                        .arg(detail.isEmpty() ? QStringLiteral("exit code %1").arg(exitCode) : detail));
                         }
                         process->deleteLater();
                     });
    process->start(program, args);
    // Waits up to 10 seconds for the start only, not for the user to finish writing. When the
    // start fails, reason carries the process's error text.
    if (!process->waitForStarted(10000)) {
        if (reason)
            *reason = QStringLiteral("The mail program could not be started: %1").arg(process->errorString());
        process->deleteLater();
        return false;
    }
    return true;
}
