#include "app/core/eventlog.h"

#include "lib1/cipher.h"
#include "platform/ini.h"
#include "platform/safewrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

namespace {

const QString LogFileName = QStringLiteral("Eventlog.ELG");

// A missing file is named as such; any other failure in the system's words.
QString ioErrorText(const QFile& file)
{
    if (!file.exists())
        return QStringLiteral("File not found");
    return file.errorString();
}

// Says which file: "File not found" alone sent support after a label.
QString logErrorText(const QFile& file, const QString& reason)
{
    return QStringLiteral("The event log \"%1\" cannot be written: %2").arg(file.fileName(), reason);
}

} // namespace

EventLog::EventLog(QString progDir, Clock clock, const FormatSettings* formatSettings)
    : progDir_(std::move(progDir)),
      passPhrase_(CipherPassPhrase(progDir_ + QStringLiteral("Stavora.ini"))),
      clock_(std::move(clock)),
      formatSettings_(formatSettings)
{
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
}

QString EventLog::LogPath() const
{
    return progDir_ + LogFileName;
}

QString EventLog::GenerationPath(int generation) const
{
    return QStringLiteral("%1Eventlog%2.ELG").arg(progDir_).arg(generation);
}

const FormatSettings& EventLog::formatSettings() const
{
    return formatSettings_ ? *formatSettings_ : defaultFormatSettings();
}

QString EventLog::FormatEntry(const QDateTime& when, const QString& message) const
{
    return QStringLiteral("%1 - %2").arg(FormatDateTime(QStringLiteral("c"), when, formatSettings()), message);
}

void EventLog::Write(const QString& message)
{
    const QByteArray line = EncryptText(FormatEntry(clock_(), message), passPhrase_).toUtf8() + "\r\n";

    // Append only to a log that is there: the log is created at start, and a
    // missing one means the folder is not ours to write.
    QFile file(LogPath());
    QString failure;
    if (!file.exists())
        failure = ioErrorText(file);
    else
        failure = AppendFileChecked(LogPath(), line); // whole or not at all
    if (failure.isEmpty()) {
        lastError_.clear();
        return;
    }
    lastError_ = logErrorText(file, failure);
    if (failureNoticed_)
        return;
    failureNoticed_ = true;
    std::fprintf(stderr, "%s\n", qPrintable(lastError_));
    if (failureNotice_) {
        try {
            failureNotice_(lastError_);
        } catch (...) {
            // Telling of a lost entry must not raise either.
        }
    }
}

QString ProgramFolderProblem(const QString& progDir)
{
    // Settings, the log, set-ups and the exchange file all live here, so a
    // folder this user cannot write is said once at start, not found out
    // later in odd places.
    QTemporaryFile probe(progDir + QStringLiteral(".stavora-write-check-XXXXXX"));
    if (probe.open())
        return QString();
    return QStringLiteral("The program folder \"%1\" cannot be written by this user (%2). Settings, the event log "
                          "and printer set-ups cannot be saved until it can; ask your administrator to let the "
                          "program's users write to it.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(progDir)), probe.errorString());
}

void EventLog::Rotate()
{
    QFile::remove(GenerationPath(Generations));
    for (int k = Generations - 1; k >= 1; --k)
        QFile::rename(GenerationPath(k), GenerationPath(k + 1));
    QFile::rename(LogPath(), GenerationPath(1));
    if (!QFile::exists(LogPath())) {
        QFile file(LogPath());
        file.open(QIODevice::WriteOnly); // a log that cannot be made shows at the first entry
    }
}

QStringList EventLog::ReadLines() const
{
    QFile file(LogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    QByteArray data = file.readAll();
    if (data.isEmpty())
        return lines;
    if (data.endsWith('\n'))
        data.chop(1);
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(DecryptText(QString::fromLatin1(line), passPhrase_));
    }
    return lines;
}

void EventLog::Clear()
{
    QFile file(LogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(logErrorText(file, ioErrorText(file)));
    file.close();
}

bool EventLog::ReadAutolog() const
{
    return IniFile(progDir_ + QStringLiteral("Stavora.ini")).ReadBool(QStringLiteral("Logging"), QStringLiteral("Autolog"), true);
}

void EventLog::WriteAutolog(bool value)
{
    IniFile(progDir_ + QStringLiteral("Stavora.ini")).WriteBool(QStringLiteral("Logging"), QStringLiteral("Autolog"), value);
}
