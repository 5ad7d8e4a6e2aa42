#pragma once
// Replaces a program folder's files from update packages (gzipped tar
// archives), keeping the user's own files: the folder is copied beside
// itself, the packages are laid over the copy, and the copy takes the
// folder's place by two renames; when a step fails the old folder stays or
// comes back. Where the folder's parent cannot be written, the files are
// replaced in place, each old one kept until all are in.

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

// Whether a file of the program folder is the user's (settings, logs,
// printer set-ups, the exchange file, the database, labels and jobs): a
// package never replaces one.
bool IsUserFile(const QString& relativePath);

// Carries the update out; false with the reason when nothing was changed
// (or everything was put back). log receives one line per step.
bool RunUpdate(const UpdateJob& job, QString* reason, const std::function<void(const QString&)>& log);
