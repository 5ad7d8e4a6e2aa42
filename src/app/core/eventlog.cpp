#include "app/core/eventlog.h"

#include "lib1/cipher.h"
#include "platform/ini.h"

#include <QFile>

namespace {

const QString LogFileName = QStringLiteral("Eventlog.ELG");

// A missing file is named as such; any other failure in the system's words.
QString ioErrorText(const QFile& file)
{
    if (!file.exists())
        return QStringLiteral("File not found");
    return file.errorString();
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
    if (!file.exists())
        throw EInOutError(ioErrorText(file));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(ioErrorText(file));
    if (file.write(line) != line.size() || !file.flush())
        throw EInOutError(file.errorString());
    file.close();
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
        throw EInOutError(ioErrorText(file));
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
