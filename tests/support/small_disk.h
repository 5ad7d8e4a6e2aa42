#pragma once
// A small file system of its own (tmpfs) that tests fill up to see what a
// full disk does to a writer. Mounting needs root; where it cannot be had the
// test fails with the reason rather than skipping quietly.

#include <QString>
#include <QTemporaryDir>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 256);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when mounted; otherwise why not.
    const QString& problem() const { return problem_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Fills every free block with a file of its own (root's reserve too:
    // tmpfs has none); removeFiller gives the space back.
    void fill();
    void removeFiller();

private:
    QTemporaryDir dir_;
    QString problem_;
    bool mounted_ = false;
};
