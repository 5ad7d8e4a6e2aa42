/*
 * Starts flock(1) holding an exclusive lock with cat as its command, then polls the file with
 * non-blocking shared locks until one is refused, the sign that the holder has its lock. release
 * closes cat's input so it ends and the lock goes, and kills it after 10 s.
 */
#include "foreign_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool ForeignLock::hold(const QString& file)
{
    holder_.start(QStringLiteral("flock"), {QStringLiteral("-x"), file, QStringLiteral("cat")});
    if (!holder_.waitForStarted())
        return false;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = false;
    for (int i = 0; i < 10000 && !held && holder_.state() == QProcess::Running; ++i) {
        held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (!held) {
            ::flock(fd, LOCK_UN);
            holder_.waitForReadyRead(1); // gives the holder its turn, 1 ms at most
        }
    }
    ::close(fd);
    return held;
}

void ForeignLock::release()
{
    if (holder_.state() == QProcess::NotRunning)
        return;
    holder_.closeWriteChannel();
    if (!holder_.waitForFinished(10000)) {
        holder_.kill();
        holder_.waitForFinished();
    }
}
