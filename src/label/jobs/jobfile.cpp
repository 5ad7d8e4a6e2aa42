#include "label/jobs/jobfile.h"

#include "label/stream/streamtree.h"
#include "label/stream/textparser.h"
#include "platform/exception.h"

#include <QIODevice>

#include <climits>

namespace JobFile {

namespace {

// The runtime's whole-number conversion: blanks before the number, a sign,
// decimal digits or "$" and hexadecimal digits, nothing after; the result
// must fit 32 bits.
int StrToInt(const QString& text)
{
    const auto fail = [&text]() { return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text)); };
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i >= text.size())
        throw fail();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).toLower().unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        if (digit < 0 || digit >= base)
            throw fail();
        value = value * base + digit;
        if (value > qint64(INT_MAX) + 1)
            throw fail();
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        throw fail();
    return int(value);
}

} // namespace

QStringList SplitLines(const QByteArray& bytes)
{
    // Job files from older installations are in Windows-1252, as old
    // label files are: the same fallback keeps their names whole.
    QString text = DecodeComponentText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList ReadList(QIODevice& stream)
{
    // In pieces: asking for the whole bound at once would set aside its
    // megabytes for every file, however small.
    QByteArray bytes;
    while (bytes.size() <= MaxFileBytes) {
        const QByteArray piece = stream.read(qMin<qint64>(64 * 1024, MaxFileBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > MaxFileBytes)
        throw EReadError(QStringLiteral("The job file is larger than %1 bytes").arg(MaxFileBytes));
    QStringList lines = SplitLines(bytes);
    // The last line is the hot-key line, whatever it holds.
    if (!lines.isEmpty())
        lines.removeLast();
    return lines;
}

QString HotKeyLine(TShortCut hotKey)
{
    return hotKey == scNone ? QStringLiteral("None") : ShortCutToText(hotKey);
}

QByteArray Write(const QStringList& lines, TShortCut hotKey)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text += HotKeyLine(hotKey) + QStringLiteral("\r\n");
    QByteArray bytes = text.toUtf8();
    // What is written must read back: the reader takes no more than this.
    if (bytes.size() > MaxFileBytes)
        throw EWriteError(QStringLiteral("The job is too large to save: a job file holds at most %1 bytes").arg(MaxFileBytes));
    return bytes;
}

QString ApptLine(const QString& path, int capacity)
{
    return path + CapacitySeparator() + QString::number(capacity) + QLatin1Char(']');
}

QString PathOfLine(const QString& line)
{
    const qsizetype p = line.indexOf(CapacitySeparator());
    return p < 0 ? line : line.left(p);
}

ApptEntry ParseApptLine(const QString& line)
{
    const qsizetype p = line.indexOf(CapacitySeparator());
    if (p < 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(line));
    const qsizetype open = p + CapacitySeparator().size();
    const qsizetype close = line.indexOf(QLatin1Char(']'), open);
    ApptEntry entry;
    entry.path = line.left(p);
    entry.capacity = StrToInt(close < 0 ? QString() : line.mid(open, close - open));
    return entry;
}

} // namespace JobFile
