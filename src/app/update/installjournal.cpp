#include "app/update/installjournal.h"

#include "platform/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace InstallJournal {
namespace {

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QString journalPath(const QString& folder)
{
    return QDir(workFolder(folder)).filePath(QStringLiteral("journal"));
}

QString backupPath(const QString& folder, const QString& rel)
{
    return QDir(workFolder(folder)).filePath(QStringLiteral("backup/") + rel);
}

// A point at which the tests kill the updater, to see the next start put
// things right. Only the build made for the tests has it.
void step()
{
#ifdef STAVORA_TEST_UPDATE_HOOKS
    static int steps = 0;
    bool ok = false;
    const int killAt = qEnvironmentVariableIntValue("STAVORA_TEST_UPDATE_KILL_AT", &ok);
    if (ok && ++steps == killAt)
        ::raise(SIGKILL);
#endif
}

QByteArray readAll(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    QByteArray data = *ok ? f.readAll() : QByteArray();
    *ok = *ok && f.error() == QFileDevice::NoError;
    return data;
}

// The file's new bytes put in, keeping the owner, group and mode of the file
// they replace; a new file takes the mode it came with.
// Folders made for new files are made like the program folder (its group
// and set-group-id bit among them), so that the practice's other users can
// replace what one of them put in.
void makeFolders(const QString& programFolder, const QString& folder)
{
    if (QFileInfo::exists(folder))
        return;
    makeFolders(programFolder, QFileInfo(folder).absolutePath());
    struct stat top{};
    QDir().mkdir(folder);
    if (::stat(QFile::encodeName(programFolder).constData(), &top) == 0)
        ::chmod(QFile::encodeName(folder).constData(), top.st_mode & 07777);
}

bool putFile(const QString& programFolder, const QString& target, const QString& from, QString* reason)
{
    bool ok = false;
    const QByteArray data = readAll(from, &ok);
    if (!ok)
        return fail(reason, QStringLiteral("Unable to read %1").arg(from));
    const bool existed = QFileInfo::exists(target);
    makeFolders(programFolder, QFileInfo(target).absolutePath());
    if (const WriteFailure failure = WriteFileChecked(target, data); !failure.isEmpty())
        return fail(reason, QStringLiteral("Unable to write to %1: %2").arg(target, failure));
    if (!existed) {
        QFile::Permissions mode = QFileInfo(from).permissions();
        if (QFileInfo(programFolder).permissions() & QFile::WriteGroup)
            mode |= QFile::WriteGroup;
        QFile::setPermissions(target, mode);
    }
    return true;
}

bool writeJournal(const QString& folder, const QStringList& lines, QString* reason)
{
    // Readable and removable by the next user who starts the program.
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (const WriteFailure failure = WriteFileChecked(journalPath(folder), text); !failure.isEmpty())
        return fail(reason, QStringLiteral("Unable to write to %1: %2").arg(journalPath(folder), failure));
    return true;
}

} // namespace

QString workFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral(".stavora-update"));
}

bool recover(const QString& folder, const std::function<void(const QString&)>& log, QString* reason)
{
    const QString work = workFolder(folder);
    if (!QFileInfo::exists(work))
        return true;
    bool ok = false;
    const QByteArray text = readAll(journalPath(folder), &ok);
    if (!ok && QFileInfo::exists(journalPath(folder)))
        return fail(reason, QStringLiteral("Unable to read %1").arg(journalPath(folder)));
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.last() == QLatin1String("done")) {
        log(QStringLiteral("An install cut off after its last file: finished"));
    } else if (!lines.isEmpty()) {
        // Undone last to first; each step may be done again after another cut.
        log(QStringLiteral("An install was cut off: putting the old files back"));
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            const QString rel = it->section(QLatin1Char(' '), 1);
            const QString target = QDir(folder).filePath(rel);
            if (it->startsWith(QLatin1String("added "))) {
                if (QFileInfo::exists(target) && !QFile::remove(target))
                    return fail(reason, QStringLiteral("Unable to remove %1").arg(target));
            } else if (it->startsWith(QLatin1String("saved "))) {
                if (!putFile(folder, target, backupPath(folder, rel), reason))
                    return false;
                // The mode it had before the install, where this user may set it.
                QFile::setPermissions(target, QFileInfo(backupPath(folder, rel)).permissions());
            }
        }
        log(QStringLiteral("The old version is back"));
    }
    // Without a journal nothing was touched yet: only the copies go.
    if (!QDir(work).removeRecursively())
        return fail(reason, QStringLiteral("Unable to remove %1").arg(work));
    return true;
}

bool installInPlace(const QString& folder, const QList<QPair<QString, QString>>& files,
                    const std::function<void(const QString&)>& log, QString* reason)
{
    const QString work = workFolder(folder);
    if (!QDir().mkpath(work + QStringLiteral("/backup")))
        return fail(reason, QStringLiteral("Unable to write to %1").arg(work));
    QStringList lines;
    for (const auto& [rel, from] : files) {
        const QString target = QDir(folder).filePath(rel);
        if (QFileInfo::exists(target)) {
            const QString keep = backupPath(folder, rel);
            QDir().mkpath(QFileInfo(keep).absolutePath());
            bool ok = false;
            const QByteArray old = readAll(target, &ok);
            if (!ok || !WriteFileChecked(keep, old).isEmpty()) {
                QDir(work).removeRecursively();
                return fail(reason, QStringLiteral("Unable to keep a copy of %1").arg(target));
            }
            QFile::setPermissions(keep, QFileInfo(target).permissions());
            lines << QStringLiteral("saved ") + rel;
        } else {
            lines << QStringLiteral("added ") + rel;
        }
        step();
    }
    if (!writeJournal(folder, lines, reason)) {
        QDir(work).removeRecursively();
        return false;
    }
    step();
    for (const auto& [rel, from] : files) {
        if (!putFile(folder, QDir(folder).filePath(rel), from, reason)) {
            QString why;
            if (!recover(folder, log, &why))
                log(QStringLiteral("Putting the old files back failed: %1; the next start tries again").arg(why));
            return false;
        }
        step();
    }
    lines << QStringLiteral("done");
    if (!writeJournal(folder, lines, reason)) {
        QString why;
        recover(folder, log, &why);
        return false;
    }
    step();
    if (!QDir(work).removeRecursively())
        log(QStringLiteral("Unable to remove %1; the next start does").arg(work));
    return true;
}

} // namespace InstallJournal
