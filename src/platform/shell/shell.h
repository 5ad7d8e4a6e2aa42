#pragma once
// Opening a document or a web address with the desktop's default program
// (the Windows shell's "Open" verb): xdg-open behind QDesktopServices. The
// outcome is not looked at; a missing program is the desktop's to report.

#include <QString>
#include <QUrl>

namespace Shell {

// What the desktop is asked to open: an absolute path as a file, anything
// else as a web address ("www.example.com" gets "http://").
QUrl TargetUrl(const QString& target);
// Hands the target to the desktop; false only when nothing could be started.
bool Open(const QString& target);

} // namespace Shell
