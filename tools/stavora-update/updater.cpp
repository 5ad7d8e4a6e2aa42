#include "updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

// Copies a folder's tree (files keep their permissions); false at the first
// failure.
bool copyTree(const QString& from, const QString& to, QString* reason)
{
    if (!QDir().mkpath(to))
        return fail(reason, QStringLiteral("Unable to write to %1").arg(to));
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = QDir(to).filePath(base.relativeFilePath(source));
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), target))
                return fail(reason, QStringLiteral("Unable to write to %1").arg(target));
        } else if (info.isDir()) {
            if (!QDir().mkpath(target))
                return fail(reason, QStringLiteral("Unable to write to %1").arg(target));
        } else if (!QFile::copy(source, target)) {
            return fail(reason, QStringLiteral("Unable to copy %1 to %2").arg(source, target));
        }
    }
    return true;
}

// The regular files an unpacked package holds, relative to its folder.
// Anything else (links, devices) refuses the package.
bool packageFiles(const QString& root, QStringList* files, QString* reason)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || (!info.isDir() && !info.isFile()))
            return fail(reason, QStringLiteral("The package holds something other than files: %1")
                                    .arg(base.relativeFilePath(info.filePath())));
        if (info.isFile())
            files->append(base.relativeFilePath(info.filePath()));
    }
    return true;
}

bool unpack(const QString& package, const QString& into, QString* reason)
{
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), package, QStringLiteral("-C"), into,
                                      QStringLiteral("--no-same-owner")});
    if (!tar.waitForFinished(300000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
        return fail(reason, QStringLiteral("The package %1 cannot be unpacked: %2")
                                .arg(package, QString::fromLocal8Bit(tar.readAllStandardError()).simplified()));
    return true;
}

// Lays the package files over a folder; the user's files stay as they are.
bool overlay(const QString& unpacked, const QStringList& files, const QString& folder, QString* reason,
             QStringList* replaced)
{
    for (const QString& rel : files) {
        if (IsUserFile(rel))
            continue;
        const QString target = QDir(folder).filePath(rel);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return fail(reason, QStringLiteral("Unable to replace %1").arg(target));
        if (!QFile::copy(QDir(unpacked).filePath(rel), target))
            return fail(reason, QStringLiteral("Unable to write to %1").arg(target));
        if (replaced)
            replaced->append(rel);
    }
    return true;
}

} // namespace

bool IsUserFile(const QString& relativePath)
{
    static const QRegularExpression userFiles(
        QStringLiteral("^(stavora\\.ini|eventlog\\d*\\.elg|printersetup\\d+\\.cfg|zida\\.ini|emulator\\.db|data\\.txt|"
                       "fdwlog\\.txt|tppdlllog\\.txt|stavora-update\\.log|wupdate\\.log|.*\\.lb[lja])$"),
        QRegularExpression::CaseInsensitiveOption);
    return !relativePath.contains(QLatin1Char('/')) && userFiles.match(relativePath).hasMatch();
}

bool RunUpdate(const UpdateJob& job, QString* reason, const std::function<void(const QString&)>& log)
{
    const QString folder = QDir(job.folder).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(reason, QStringLiteral("There is no program folder %1").arg(folder));
    if (job.packages.isEmpty())
        return fail(reason, QStringLiteral("No package to install"));

    // Nothing is unpacked that is not what the maker signed.
    for (const UpdatePackage& p : job.packages)
        if (p.sha256.size() != 32 || fileHash(p.path) != p.sha256)
            return fail(reason, QStringLiteral("The package %1 is not the file the maker signed").arg(p.path));

    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("stavora-update-XXXXXX")));
    if (!work.isValid())
        return fail(reason, QStringLiteral("No room to unpack the update"));
    QList<QPair<QString, QStringList>> unpacked;
    for (int i = 0; i < job.packages.size(); ++i) {
        const QString into = work.filePath(QString::number(i));
        QDir().mkpath(into);
        QStringList files;
        if (!unpack(job.packages[i].path, into, reason) || !packageFiles(into, &files, reason))
            return false;
        unpacked.append({into, files});
        log(QStringLiteral("Unpacked %1: %2 files").arg(job.packages[i].path).arg(files.size()));
    }

    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString fresh = folder + QStringLiteral(".new-") + suffix;
    const QString old = folder + QStringLiteral(".old-") + suffix;
    QString why;
    if (QDir().mkdir(fresh)) {
        // The whole new folder is made beside the old one, then swapped in.
        bool ok = copyTree(folder, fresh, &why);
        for (const auto& [into, files] : unpacked)
            ok = ok && overlay(into, files, fresh, &why, nullptr);
        if (!ok) {
            QDir(fresh).removeRecursively();
            return fail(reason, why);
        }
        if (!QDir().rename(folder, old)) {
            QDir(fresh).removeRecursively();
            return fail(reason, QStringLiteral("Unable to move %1 aside").arg(folder));
        }
        if (!QDir().rename(fresh, folder)) {
            QDir().rename(old, folder);
            QDir(fresh).removeRecursively();
            return fail(reason, QStringLiteral("Unable to put the new %1 in place").arg(folder));
        }
        log(QStringLiteral("Switched to the new program folder"));
        if (!QDir(old).removeRecursively())
            log(QStringLiteral("The old program folder %1 could not be removed").arg(old));
        return true;
    }

    // The folder's parent cannot be written: replace the files in place,
    // each old one kept aside until every new one is in.
    log(QStringLiteral("Replacing the files in place"));
    const QString backup = work.filePath(QStringLiteral("backup"));
    QStringList saved;
    QStringList added;
    auto restore = [&] {
        for (const QString& rel : std::as_const(added))
            QFile::remove(QDir(folder).filePath(rel));
        for (const QString& rel : std::as_const(saved)) {
            const QString target = QDir(folder).filePath(rel);
            QFile::remove(target);
            QFile::copy(QDir(backup).filePath(rel), target);
        }
    };
    for (const auto& [into, files] : unpacked)
        for (const QString& rel : files) {
            if (IsUserFile(rel))
                continue;
            const QString target = QDir(folder).filePath(rel);
            if (QFileInfo::exists(target)) {
                const QString keep = QDir(backup).filePath(rel);
                QDir().mkpath(QFileInfo(keep).absolutePath());
                if (!QFile::copy(target, keep)) {
                    restore();
                    return fail(reason, QStringLiteral("Unable to keep a copy of %1").arg(target));
                }
                saved.append(rel);
            } else {
                added.append(rel);
            }
            QDir().mkpath(QFileInfo(target).absolutePath());
            if ((QFileInfo::exists(target) && !QFile::remove(target))
                || !QFile::copy(QDir(into).filePath(rel), target)) {
                restore();
                return fail(reason, QStringLiteral("Unable to write to %1").arg(target));
            }
        }
    return true;
}
