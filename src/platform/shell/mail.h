#pragma once
// A new message in the user's own mail program, ready for the user to add
// text and send: the desktop's "xdg-email" opens the mail program with the
// recipients, subject and attachments filled in.

#include <QString>
#include <QStringList>

#include <functional>

struct MailMessage {
    QStringList recipients;
    QString subject;
    QStringList attachments; // full paths
};

// Hands the message to the mail program. False when no mail program could
// be started (reason says why). The mail program may also give up later
// (xdg-email finds no mail program, the user's set-up is broken): failed is
// then called once with the reason, on this thread. The texts go to the
// program as separate arguments, never through a shell.
bool OpenMailMessage(const MailMessage& message, QString* reason = nullptr,
                     std::function<void(const QString&)> failed = {});
