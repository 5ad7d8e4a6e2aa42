#pragma once
// The journal of an in-place install, so that one cut off half way (the
// machine switched off, the updater killed) is undone at the next start of
// the updater or of Stavora, whoever comes first.
//
// In the program folder, ".stavora-update/" holds "backup/" (a copy of each
// file about to be replaced) and "journal": one line per file, "saved REL"
// or "added REL", written whole before the first file is touched, and a last
// line "done" once every file is in. A journal without "done" is rolled
// back: added files go, saved files come back with their owner, group and
// mode. Compiled into the updater and into Stavora.

#include <QString>
#include <QStringList>

#include <functional>

namespace InstallJournal {

QString workFolder(const QString& programFolder);

// Finishes or undoes what a journal left there says; true when nothing is
// left to do (no journal, or one now dealt with). log gets a line per step.
bool recover(const QString& programFolder, const std::function<void(const QString&)>& log, QString* reason);

// Installs files (relative path -> new file on disk) in place under a
// journal; on any failure everything is put back. The work folder must not
// be there (recover first).
bool installInPlace(const QString& programFolder, const QList<QPair<QString, QString>>& files,
                    const std::function<void(const QString&)>& log, QString* reason);

} // namespace InstallJournal
