#pragma once
// The job files (".lbj" label jobs, ".lba" appointment jobs): one line per
// label in print order, each ended by CR LF, then one more line that records
// the job's hot key as its shortcut text, or "None". A label-job line is the
// label's full path; an appointment-job line is the path, four blanks and
// the label's appointment capacity in square brackets.

#include "platform/keys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace JobFile {

// Nothing a job list holds comes near this; a larger file is refused unread.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

// What separates an appointment-job line's path from its capacity.
inline QString CapacitySeparator() { return QStringLiteral("    ["); }

// The lines of a text as a string list reads them: CR LF, LF and CR each end
// a line, a final line break adds no empty line, a UTF-8 byte-order mark is
// dropped.
QStringList SplitLines(const QByteArray& bytes);
// Reads a job file's stream (at most MaxFileBytes; EReadError beyond) and
// returns its list lines: every line but the last, which is the hot-key line.
QStringList ReadList(QIODevice& stream);
// The file's content: the list lines and the hot-key line, each with CR LF.
QByteArray Write(const QStringList& lines, TShortCut hotKey);
// The hot-key line: the shortcut's text, "None" when there is no key.
QString HotKeyLine(TShortCut hotKey);

// An appointment-job line for a label and its capacity: "%s    [%d]".
QString ApptLine(const QString& path, int capacity);
// The label path of a line: the text before its first "    [", or the whole
// line when it has none.
QString PathOfLine(const QString& line);

// An appointment-job line taken apart for printing: the text before
// "    [" and the number between "[" and the next "]". EConvertError when
// the line has no "    [" or no whole number there.
struct ApptEntry {
    QString path;
    int capacity = 0;
};
ApptEntry ParseApptLine(const QString& line);

} // namespace JobFile
