/*
 * Creates a stavora-XXXXXX folder under the system temporary folder and fills it from the folders
 * named by environment variables; a failed copy or write throws std::runtime_error, while a failed
 * read returns empty bytes.
 */
#include "temp_prog_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
QString copyInto(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite, so an earlier copy of the same name goes first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy " + from + " to " + to).toStdString());
    // Owner write lets the test change the copy even when the source is read-only.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    return to;
}
}

TempProgDir::TempProgDir() : dir_(QDir::tempPath() + QStringLiteral("/stavora-XXXXXX")) {}

QString TempProgDir::binDir()
{
    return qEnvironmentVariable("STAVORA_BIN_DIR");
}

QString TempProgDir::fixturesDir()
{
    return qEnvironmentVariable("STAVORA_FIXTURES");
}

QString TempProgDir::copyFromBin(const QString& name, const QString& as) const
{
    return copyInto(binDir() + QLatin1Char('/') + name, filePath(as.isEmpty() ? name : as));
}

QString TempProgDir::copyFixture(const QString& name, const QString& as) const
{
    // Only the file name is kept: "sub/a.lbl" lands as "a.lbl" unless as is given.
    return copyInto(fixturesDir() + QLatin1Char('/') + name,
                    filePath(as.isEmpty() ? QFileInfo(name).fileName() : as));
}

QString TempProgDir::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
    return path;
}

QByteArray TempProgDir::readFile(const QString& name) const
{
    QFile f(filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
