#pragma once
// Writing files so that they survive a full disk, a quota, a shared folder
// and a crash: every write, the sync and the commit are checked, and a
// failure at any step leaves the old file whole.
//
// A file is replaced by a new file written beside it and renamed over it,
// given the old file's owner, group and mode first. Where the new file
// cannot carry them (another user's file in a shared folder) or the folder
// refuses new files, the file is rewritten in place instead: a backup copy
// beside it is kept until the new bytes are on disk, the old bytes go back on
// a failure, and a backup left by a crash is put back by the next writer
// (RestoreInterruptedWrite).

#include <QByteArray>
#include <QString>

// The reason a write failed (the system's error text); empty when it worked.
using WriteFailure = QString;

// Replaces the file's contents with data. oldContents, when given, are the
// file's bytes as the caller read them under its own lock. notCreated, when
// given, tells a failure to make any file there at all (no such folder, no
// right to make files in it) from a failure to write one.
WriteFailure WriteFileChecked(const QString& path, const QByteArray& data, const QByteArray* oldContents = nullptr,
                              bool* notCreated = nullptr);

// Appends data at the end of the file, whole or not at all; a link in the
// file's place is refused, not followed. A missing file is made (0600, for
// this user alone) only when createPrivate is set.
WriteFailure AppendFileChecked(const QString& path, const QByteArray& data, bool createPrivate = false);

// The same on a file the caller holds open for appending (O_APPEND): data in
// one go where the system allows, or not at all. 0 when it worked, else the
// system's error number.
int AppendWhole(int fd, const QByteArray& data);

// A file only this user may read (patient data, traces): a new file made
// 0600 beside the name and renamed over it, so that nothing another user
// planted there (a link to some other file) is ever followed or written.
WriteFailure WritePrivateFile(const QString& path, const QByteArray& data);

// The backup an in-place write keeps beside the file while it works.
QString InPlaceBackupPath(const QString& path);

// A write killed half way left its backup: the old bytes go back in place.
// True when there was one and it was restored. The caller holds the file's
// lock, so no other writer is at work.
bool RestoreInterruptedWrite(const QString& path);
