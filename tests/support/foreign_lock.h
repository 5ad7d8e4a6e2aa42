#pragma once
// Another program holding a file's lock: flock(1) keeps "flock -x" on the
// file until released (or the holder goes). Anyone who may read a file can
// do this to it.

#include <QProcess>
#include <QString>

class ForeignLock {
public:
    // True once the lock is held (bounded wait).
    bool hold(const QString& file);
    void release();
    ~ForeignLock() { release(); }

private:
    QProcess holder_;
};
