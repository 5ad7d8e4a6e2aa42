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

class EventLog {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int Generations = 10;

    // progDir is the program folder with its trailing slash. Without a clock
    // the entries carry the current local time; without settings they are
    // stamped with the program-wide regional settings. The pass phrase is
    // the cipher's setting in the program folder's settings file.
    explicit EventLog(QString progDir, Clock clock = {}, const FormatSettings* formatSettings = nullptr);

    // Appends one entry: the file is opened, the enciphered line and a line
    // break are written, and the file is closed again, so a crash loses
    // nothing already logged. Raises EInOutError when the current log cannot
    // be appended to (it is missing, or the folder cannot be written); the
    // entry is then lost.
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

    // Empties the current log; the file stays. Raises EInOutError when it
    // cannot be written.
    void Clear();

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

    QString progDir_;
    QString passPhrase_;
    Clock clock_;
    const FormatSettings* formatSettings_;
};
