#include "platform/safewrite.h"

#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every way of writing a file on a disk with no block left: the write is
// refused with the reason, the old file is byte for byte what it was, and
// nothing is left beside it.
TEST(SafeWrite, AFullDiskLeavesEveryOldFileWhole)
{
    SmallDisk disk(64);
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    const QByteArray old = "old contents\n";
    const QByteArray grown = QByteArray(20000, 'n');
    struct Case {
        const char* name;
        std::function<WriteFailure(const QString&)> write;
    } cases[] = {
        {"replaced.txt", [&](const QString& p) { return WriteFileChecked(p, grown); }},
        {"private.xml", [&](const QString& p) { return WritePrivateFile(p, grown); }},
        {"appended.log", [&](const QString& p) { return AppendFileChecked(p, grown); }},
    };
    for (const Case& c : cases)
        put(disk.filePath(QLatin1String(c.name)), old);
    disk.fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.filePath(QLatin1String(c.name));
        EXPECT_FALSE(c.write(path).isEmpty());
        EXPECT_EQ(contents(path), old);
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "a temporary file was left";
}

// A private file is made 0600 and replaces a link planted in its place
// rather than writing where the link points.
TEST(SafeWrite, APrivateFileIsNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    put(victim, "someone else's\n");
    const QString trace = dir.filePath(QStringLiteral("trace.xml"));
    ASSERT_TRUE(QFile::link(victim, trace));
    EXPECT_TRUE(WritePrivateFile(trace, "patient\n").isEmpty());
    EXPECT_EQ(contents(victim), QByteArray("someone else's\n"));
    EXPECT_FALSE(QFileInfo(trace).isSymLink());
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(trace).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(trace), QByteArray("patient\n"));

    // An append refuses a link too.
    QFile::remove(trace);
    ASSERT_TRUE(QFile::link(victim, trace));
    EXPECT_FALSE(AppendFileChecked(trace, "more\n", true).isEmpty());
    EXPECT_EQ(contents(victim), QByteArray("someone else's\n"));
}

} // namespace
