#include "app/core/eventlog.h"

#include "lib1/cipher.h"
#include "platform/ini.h"
#include "platform/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
QString logErrorText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The event log \"%1\" cannot be written: %2").arg(fileName, reason);
}

} // namespace

// The current log held open, and which file it is, so that the log's name
// naming another file (or none) is noticed.
struct EventLog::OpenLog {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    ~OpenLog()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

EventLog::~EventLog() = default;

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

QString EventLog::append(const QByteArray& line)
{
    // Append only to a log that is there: the log is created at start, and a
    // missing one means the folder is not ours to write.
    if (encodedPath_.isEmpty())
        encodedPath_ = QFile::encodeName(LogPath());
    const QByteArray& path = encodedPath_;
    struct stat named {};
    if (::stat(path.constData(), &named) != 0) {
        open_.reset();
        return errno == ENOENT ? QStringLiteral("File not found") : QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!open_ || open_->device != named.st_dev || open_->inode != named.st_ino) {
        open_.reset();
        auto opened = std::make_unique<OpenLog>();
        opened->fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        struct stat held {};
        if (opened->fd < 0 || ::fstat(opened->fd, &held) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        opened->device = held.st_dev;
        opened->inode = held.st_ino;
        open_ = std::move(opened);
    }
    // One write for the whole line, so lines of two writers never mix.
    if (const int error = AppendWhole(open_->fd, line)) {
        open_.reset();
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

void EventLog::Write(const QString& message)
{
    const QByteArray line = EncryptText(FormatEntry(clock_(), message), passPhrase_).toUtf8() + "\r\n";
    const QString failure = append(line);
    if (failure.isEmpty()) {
        lastError_.clear();
        return;
    }
    lastError_ = logErrorText(LogPath(), failure);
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
    return ReadLinesFrom(0);
}

qint64 EventLog::LogSize() const
{
    return QFileInfo(LogPath()).size();
}

QStringList EventLog::ReadLinesFrom(qint64 offset) const
{
    QFile file(LogPath());
    if (!file.open(QIODevice::ReadOnly) || offset < 0 || offset > file.size() || !file.seek(offset))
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
        throw EInOutError(logErrorText(file.fileName(), ioErrorText(file)));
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
