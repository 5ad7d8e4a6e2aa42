#include "updater.h"

#include "app/update/installjournal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

} // namespace

bool IsUserFile(const QString& relativePath)
{
    // By name at any depth: a label kept in a subfolder of the program
    // folder is as much the user's as one beside the program.
    static const QRegularExpression userFiles(
        QStringLiteral("^(eventlog\\d*\\.elg|printersetup\\d+\\.cfg|data\\.txt|fdwlog\\.txt|tppdlllog\\.txt|"
                       "rawxml_.*\\.xml|tppdata_.*\\.xml|.*\\.(ini|db|sqlite|log|lbl|lbj|lba))$"),
        QRegularExpression::CaseInsensitiveOption);
    // The updater's own journal is no package's to write either.
    if (relativePath.startsWith(QLatin1String(".stavora-update/")) || relativePath == QLatin1String(".stavora-update"))
        return true;
    return userFiles.match(relativePath.section(QLatin1Char('/'), -1)).hasMatch();
}

bool RunUpdate(const UpdateJob& job, QString* reason, const std::function<void(const QString&)>& log)
{
    const QString folder = QDir(job.folder).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(reason, QStringLiteral("There is no program folder %1").arg(folder));
    if (job.packages.isEmpty())
        return fail(reason, QStringLiteral("No package to install"));

    // An install cut off before is finished or undone first.
    if (!InstallJournal::recover(folder, log, reason))
        return false;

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

    // The files to put in, the last package's where two hold one.
    QList<QPair<QString, QString>> install;
    QHash<QString, qsizetype> at;
    for (const auto& [into, files] : unpacked)
        for (const QString& rel : files) {
            if (IsUserFile(rel))
                continue;
            const QString from = QDir(into).filePath(rel);
            if (const auto found = at.constFind(rel); found != at.constEnd()) {
                install[*found].second = from;
            } else {
                at.insert(rel, install.size());
                install.append({rel, from});
            }
        }

    // In place, file by file, under a journal: the folder and every file
    // keep their owner, group and mode (a shared program folder stays
    // usable by the practice's other users), and a cut-off install is
    // undone at the next start.
    log(QStringLiteral("Replacing the files in place"));
    return InstallJournal::installInPlace(folder, install, log, reason);
}
