#pragma once
// Opening a document or a web address with the desktop's default program
// (the Windows shell's "Open" verb): xdg-open. Where the Windows shell would
// say itself that nothing opens the target, xdg-open only says so on its
// error output; the stand-in hands that to the caller to show.

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace Shell {

// What the desktop is asked to open: an absolute path as a file, anything
// else as a web address ("www.example.com" gets "http://").
QUrl TargetUrl(const QString& target);
// Hands the target to the desktop; false only when nothing could be started.
bool Open(const QString& target);
// Hands the target to xdg-open and returns at once; when xdg-open cannot be
// started or ends with a failure, `failed` gets a sentence saying why, as
// long as `receiver` lives.
void Open(const QString& target, QObject* receiver, std::function<void(const QString&)> failed);

} // namespace Shell
