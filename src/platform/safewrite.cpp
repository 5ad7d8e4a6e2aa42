#include "platform/safewrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing reports what a network file system kept back until then.
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 0 or the errno of the first write that did not take every byte.
int writeAllAt(int fd, const QByteArray& data, off_t at)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), at + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

int readAll(int fd, QByteArray& data)
{
    data.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.append(buffer, n);
        at += n;
    }
}

// A new file of the folder, unique, for this process alone.
int makeTemp(const QByteArray& pathBytes, QByteArray& tempName)
{
    const qsizetype slash = pathBytes.lastIndexOf('/');
    tempName = pathBytes.left(slash + 1) + '.' + pathBytes.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    return fd;
}

// data as a complete, synced new file beside path; its descriptor, or -1
// with errno set.
int writeTemp(const QByteArray& pathBytes, const QByteArray& data, QByteArray& tempName, int& error)
{
    const int fd = makeTemp(pathBytes, tempName);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    error = writeAllAt(fd, data, 0);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        ::unlink(tempName.constData());
        return -1;
    }
    return fd;
}

// Ends a write through a temporary file: unless `error` already says it
// failed, the temporary file replaces path; on any failure it is removed.
WriteFailure renameIntoPlace(int error, const QByteArray& tempName, const QByteArray& pathBytes)
{
    if (!error && ::rename(tempName.constData(), pathBytes.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(tempName.constData());
        return reason(error);
    }
    return {};
}

// The bytes put back where they were: used to undo a failed in-place write
// and to restore a crashed one. Overwriting blocks the file already has
// needs no new space.
int putInPlace(int fd, const QByteArray& data)
{
    int error = writeAllAt(fd, data, 0);
    if (!error && ::ftruncate(fd, off_t(data.size())) != 0)
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    return error;
}

WriteFailure writeInPlace(const QByteArray& pathBytes, const struct stat& old, const QByteArray& data,
                          const QByteArray* oldContents)
{
    Fd fd(::open(pathBytes.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return reason(errno);
    QByteArray before;
    if (oldContents) {
        before = *oldContents;
    } else if (const int error = readAll(fd.get(), before)) {
        return reason(error);
    }

    // The backup goes in whole or not at all (a new file renamed to its
    // name), so a backup that is there is always the complete old file. A
    // folder that refuses new files gets no backup: the old bytes kept here
    // still undo a failed write.
    const QByteArray backup = QFile::encodeName(InPlaceBackupPath(QFile::decodeName(pathBytes)));
    QByteArray tempName;
    int error = 0;
    bool backedUp = false;
    if (const int temp = writeTemp(pathBytes, before, tempName, error); temp >= 0) {
        ::fchmod(temp, old.st_mode & 0666);
        ::close(temp);
        backedUp = ::rename(tempName.constData(), backup.constData()) == 0;
        if (!backedUp)
            ::unlink(tempName.constData());
    }

    error = putInPlace(fd.get(), data);
    if (error)
        putInPlace(fd.get(), before);
    if (const int closeError = fd.close(); !error)
        error = closeError;
    if (backedUp)
        ::unlink(backup.constData());
    return error ? reason(error) : WriteFailure();
}

} // namespace

QString InPlaceBackupPath(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".backup");
}

WriteFailure WriteFileChecked(const QString& path, const QByteArray& data, const QByteArray* oldContents,
                              bool* notCreated)
{
    if (notCreated)
        *notCreated = false;
    QByteArray pathBytes = QFile::encodeName(path);
    struct stat old{};
    bool exists = ::lstat(pathBytes.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        // A settings file linked elsewhere is changed where it lives; the
        // link stays.
        char* target = ::realpath(pathBytes.constData(), nullptr);
        if (!target)
            return reason(errno);
        pathBytes = target;
        ::free(target);
        exists = ::stat(pathBytes.constData(), &old) == 0;
    }
    if (exists && !S_ISREG(old.st_mode))
        return reason(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);

    QByteArray tempName;
    int error = 0;
    Fd temp(writeTemp(pathBytes, data, tempName, error));
    if (temp.get() < 0) {
        // Only a folder that refuses new files is worth the in-place road;
        // a full disk or a read-only mount fails the same way there.
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(pathBytes, old, data, oldContents);
        if (notCreated)
            *notCreated = error != ENOSPC && error != EDQUOT && error != EIO;
        return reason(error);
    }

    bool sameOwnership = true;
    if (exists) {
        ::fchmod(temp.get(), old.st_mode & 07777);
        struct stat made{};
        ::fstat(temp.get(), &made);
        if (made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            ::fchown(temp.get(), made.st_uid != old.st_uid ? old.st_uid : uid_t(-1), old.st_gid);
        // chown may clear the set-id bits; set the mode again after it.
        ::fchmod(temp.get(), old.st_mode & 07777);
        ::fstat(temp.get(), &made);
        sameOwnership = made.st_uid == old.st_uid && made.st_gid == old.st_gid
            && (made.st_mode & 07777) == (old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp.get(), 0666 & ~mask);
    }
    error = temp.close();
    if (!error && !sameOwnership) {
        // Renaming would hand another user's shared file to this user.
        ::unlink(tempName.constData());
        return writeInPlace(pathBytes, old, data, oldContents);
    }
    return renameIntoPlace(error, tempName, pathBytes);
}

int AppendWhole(int fd, const QByteArray& data)
{
    struct stat before{};
    ::fstat(fd, &before);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Half an entry would spoil the line after it too.
            if (done > 0)
                (void)::ftruncate(fd, before.st_size);
            return error;
        }
        done += n;
    }
    return 0;
}

WriteFailure AppendFileChecked(const QString& path, const QByteArray& data, bool createPrivate)
{
    Fd fd(::open(QFile::encodeName(path).constData(),
                 O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (createPrivate ? O_CREAT : 0), 0600));
    if (fd.get() < 0)
        return reason(errno);
    int error = AppendWhole(fd.get(), data);
    if (const int closeError = fd.close(); !error)
        error = closeError;
    return error ? reason(error) : WriteFailure();
}

WriteFailure WritePrivateFile(const QString& path, const QByteArray& data)
{
    const QByteArray pathBytes = QFile::encodeName(path);
    QByteArray tempName;
    int error = 0;
    // mkostemp makes the file 0600 with O_EXCL: a planted name cannot be it.
    Fd temp(writeTemp(pathBytes, data, tempName, error));
    if (temp.get() < 0)
        return reason(error);
    error = temp.close();
    // rename replaces a link in the way, never the file it points to.
    return renameIntoPlace(error, tempName, pathBytes);
}

bool RestoreInterruptedWrite(const QString& path)
{
    const QByteArray backup = QFile::encodeName(InPlaceBackupPath(path));
    Fd in(::open(backup.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0)
        return false;
    QByteArray old;
    if (readAll(in.get(), old))
        return false;
    Fd out(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (out.get() < 0 || putInPlace(out.get(), old) || out.close())
        return false;
    ::unlink(backup.constData());
    return true;
}
