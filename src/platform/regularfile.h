#pragma once
// Opening a file the user named (a label, a job, a printer set-up) for
// reading, only when it is a regular file. The open itself never blocks: a
// FIFO without a writer, or a device, would otherwise hold the program's
// only thread, and a folder would read as an empty file.

#include <QFile>
#include <QString>

// Opens `path` read-only into `file`. False, with `error` saying why, when
// it cannot be opened or is not a regular file.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

// Whether `path` names a regular file (following links); a missing path is not one.
bool IsRegularFile(const QString& path);
