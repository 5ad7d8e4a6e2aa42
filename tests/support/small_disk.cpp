/*
 * Mounts a tmpfs of the given size over a new temporary folder so a test can fill it; a failed
 * step leaves its reason in problem_, and only a mount that was made is detached again.
 */
#include "small_disk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(int kilobytes)
{
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    // For 256 this reads "size=256k,mode=0777"; the mode lets writers that are not root create
    // files there.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        problem_ = QStringLiteral("cannot mount a small tmpfs for the full-disk tests (%1); run the tests as root "
                                  "or in a container that may mount")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static const char block[4096] = {};
    // Whole 4096-byte blocks until one fails or writes nothing, then single bytes, so the last
    // partial block fills too.
    for (size_t chunk : {sizeof block, size_t(1)})
        while (::write(fd, block, chunk) > 0) {
        }
    ::close(fd);
}

void SmallDisk::removeFiller()
{
    QFile::remove(filePath(QStringLiteral(".filler")));
}
