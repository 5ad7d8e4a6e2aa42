#pragma once
// The program's enciphered event log, kept beside the program file.
//
// "Eventlog.ELG" holds the current run; each start moves it to generation 1
// ("Eventlog1.ELG") and shifts the older ones up to generation 10, dropping
// the oldest. Every entry is one line of its own: the time stamp, " - " and
// the message, enciphered as a whole into one Base64 text, so that support
// can read the log only with the program's own cipher.

#include "platform/datetime.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Empty when the program folder can be written by this user; otherwise the
// message the program shows once at start, naming the folder.
QString ProgramFolderProblem(const QString& progDir);

class EventLog {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int Generations = 10;

    // progDir is the program folder with its trailing slash. Without a clock
    // the entries carry the current local time; without settings they are
    // stamped with the program-wide regional settings. The pass phrase is
    // the cipher's setting in the program folder's settings file.
    explicit EventLog(QString progDir, Clock clock = {}, const FormatSettings* formatSettings = nullptr);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends one entry: the enciphered line and a line break go to the
    // file in one write before this returns, so a crash loses nothing
    // already logged. The file stays open between entries for as long as
    // the log's name still names it (a rotation by another copy of the
    // program, or a log deleted, is seen at the next entry). It never raises: a log that cannot be appended
    // to (missing, or in a folder the user cannot write) must not make
    // printing, opening a label or a login fail in its place. The entry is
    // then lost, LastError() names the log and the reason, and the first
    // such failure of this log goes to the failure notice (and to standard
    // error) once.
    void Write(const QString& message);
    void operator()(const QString& message) { Write(message); }

    // Done once per start of the program, before anything is logged: the
    // generations move up by one, the current log becomes generation 1 and a
    // new, empty current log begins. Files that are missing or cannot be
    // moved are passed over.
    void Rotate();

    // The current log's entries as plain text, in file order; a line that
    // does not decipher reads as an empty line, a missing log as no lines.
    QStringList ReadLines() const;
    // The entries from a byte offset of the current log on (one taken from
    // LogSize() earlier gives the entries appended since); none when the log
    // is shorter than that.
    QStringList ReadLinesFrom(qint64 offset) const;
    // The current log's size in bytes; 0 when it is missing.
    qint64 LogSize() const;

    // Empties the current log; the file stays. Raises EInOutError, naming
    // the log, when it cannot be written.
    void Clear();

    // Told once, with the text of LastError(), when an entry is first lost.
    void setFailureNotice(std::function<void(const QString&)> notice) { failureNotice_ = std::move(notice); }
    // Why the last entry was lost; empty after one that was written.
    const QString& LastError() const { return lastError_; }

    // The "Auto Logging" choice kept in the local settings file (default on).
    // Logging happens whatever it says.
    bool ReadAutolog() const;
    void WriteAutolog(bool value);

    const QString& progDir() const { return progDir_; }
    QString LogPath() const;
    // Generation 1 (the most recent) to Generations.
    QString GenerationPath(int generation) const;

    // The plain entry for a message at a moment, as the log stores it before
    // enciphering: "<date> <time> - <message>".
    QString FormatEntry(const QDateTime& when, const QString& message) const;

private:
    const FormatSettings& formatSettings() const;
    // Appends the bytes to the current log; empty, or why it could not.
    QString append(const QByteArray& line);

    struct OpenLog;
    std::unique_ptr<OpenLog> open_;
    QByteArray encodedPath_; // the log's name as the system takes it


    QString progDir_;
    QString passPhrase_;
    QString lastError_;
    bool failureNoticed_ = false;
    std::function<void(const QString&)> failureNotice_;
    Clock clock_;
    const FormatSettings* formatSettings_;
};
