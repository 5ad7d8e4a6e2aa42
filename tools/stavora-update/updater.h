#pragma once
// Replaces a program folder's files from update packages (gzipped tar
// archives), keeping the user's own files: the files are replaced in place
// under a journal (InstallJournal), so that the folder and every file keep
// their owner, group and mode, and a failed or cut-off install leaves, or
// brings back, the old version.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct UpdatePackage {
    QString path;
    QByteArray sha256; // 32 bytes
};

struct UpdateJob {
    QString folder; // the program folder
    QList<UpdatePackage> packages;
};

// Whether a file of the program folder, at any depth, is the user's
// (settings and other ini files, logs, printer set-ups, traces, databases,
// labels and jobs): a package never replaces one.
bool IsUserFile(const QString& relativePath);

// Carries the update out; false with the reason when nothing was changed
// (or everything was put back). log receives one line per step.
bool RunUpdate(const UpdateJob& job, QString* reason, const std::function<void(const QString&)>& log);
