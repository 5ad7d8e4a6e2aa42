#pragma once
// The text of one settings file as lines: parsed once, read and changed in
// memory, written back with every line we did not change as it was. Used
// only by the settings file itself.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <utility>

namespace ini_detail {

// One line of the file. Lines we do not change are written back from `raw`,
// so comments, odd lines and text in other encodings survive every write.
struct Line {
    enum Kind { Other, Section, Key };
    QByteArray raw; // without the line ending
    Kind kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed, quotes still on
};

// Files are UTF-8; a line that is not (older files and the exchange file may
// be single-byte text) is taken as Latin-1 so that no byte is ever an error.
QString decodeLine(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

Line parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    const QString text = decodeLine(raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return line;

    if (text.startsWith(QLatin1Char('['))) {
        // A header is "[name]" with nothing but a comment after it. A line
        // such as "[abc]*=Alias" is a key whose name begins with a set: the
        // alias table stores masks as key names.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = text.mid(close + 1).trimmed();
            if (rest.isEmpty() || rest.startsWith(QLatin1Char(';'))) {
                line.kind = Line::Section;
                line.name = text.mid(1, close - 1).trimmed();
                return line;
            }
        }
    }

    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line; // stray text: kept, never a key
    const QString name = text.left(eq).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = Line::Key;
    line.name = name;
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would split the line and could plant
// keys or sections of its own; the format cannot carry one, so it becomes a blank.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace ini_detail

// The document is written in the helpers' own terms.
using namespace ini_detail;

class IniDocument {
public:
    // The text of a file as read; no bytes at all is an empty file.
    static IniDocument parse(QByteArray data)
    {
        IniDocument doc;
        if (data.startsWith("\xEF\xBB\xBF")) {
            doc.bom_ = true;
            data.remove(0, 3);
        }
        if (data.contains("\r\n"))
            doc.eol_ = "\r\n";
        if (data.isEmpty())
            return doc;
        if (data.endsWith('\n'))
            data.chop(1);
        const QList<QByteArray> parts = data.split('\n');
        doc.lines_.reserve(parts.size());
        for (QByteArray part : parts) {
            if (part.endsWith('\r'))
                part.chop(1);
            doc.lines_.append(parseLine(part));
        }
        return doc;
    }

    QByteArray text() const
    {
        QByteArray data;
        if (bom_)
            data += "\xEF\xBB\xBF";
        for (const Line& line : lines_) {
            data += line.raw;
            data += eol_;
        }
        return data;
    }

    const QList<Line>& lines() const { return lines_; }

    // Calls f(index) for every line inside a section of that name (any of its
    // occurrences, in file order), headers excluded.
    template <typename F>
    void forEachLineIn(const QString& section, F f) const
    {
        bool inside = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Section)
                inside = sameName(line.name, section);
            else if (inside)
                f(i);
        }
    }

    std::optional<qsizetype> findKey(const QString& section, const QString& ident) const
    {
        std::optional<qsizetype> found;
        forEachLineIn(section, [&](qsizetype i) {
            if (!found && lines_[i].kind == Line::Key && sameName(lines_[i].name, ident))
                found = i;
        });
        return found;
    }

    bool hasSection(const QString& section) const
    {
        for (const Line& line : lines_)
            if (line.kind == Line::Section && sameName(line.name, section))
                return true;
        return false;
    }

    QStringList keys(const QString& section) const
    {
        QStringList names;
        forEachLineIn(section, [&](qsizetype i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Key && !names.contains(line.name, Qt::CaseInsensitive))
                names.append(line.name);
        });
        return names;
    }

    QStringList sections() const
    {
        QStringList names;
        for (const Line& line : lines_)
            if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
                names.append(line.name);
        return names;
    }

    // False when the key already holds the value as it would be written.
    bool setValue(const QString& section, const QString& ident, const QString& value)
    {
        if (const auto at = findKey(section, ident)) {
            // The key keeps the spelling it already has in the file.
            Line line = makeKey(lines_[*at].name, value);
            if (line.raw == lines_[*at].raw)
                return false;
            lines_[*at] = std::move(line);
            return true;
        }
        qsizetype header = -1;
        qsizetype lastKey = -1;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            if (line.kind == Line::Section) {
                if (header >= 0)
                    break;
                if (sameName(line.name, section))
                    header = lastKey = i;
            } else if (header >= 0 && line.kind == Line::Key) {
                lastKey = i;
            }
        }
        if (header >= 0) {
            lines_.insert(lastKey + 1, makeKey(oneLine(ident).trimmed(), value));
            return true;
        }
        if (!lines_.isEmpty() && !lines_.last().raw.trimmed().isEmpty())
            lines_.append(Line{});
        lines_.append(parseLine('[' + oneLine(section).trimmed().toUtf8() + ']'));
        lines_.append(makeKey(oneLine(ident).trimmed(), value));
        return true;
    }

    bool removeKey(const QString& section, const QString& ident)
    {
        QList<qsizetype> doomed;
        forEachLineIn(section, [&](qsizetype i) {
            if (lines_[i].kind == Line::Key && sameName(lines_[i].name, ident))
                doomed.append(i);
        });
        for (qsizetype k = doomed.size() - 1; k >= 0; --k)
            lines_.removeAt(doomed[k]);
        return !doomed.isEmpty();
    }

    bool removeSection(const QString& section)
    {
        bool removed = false;
        bool inside = false;
        QList<Line> kept;
        kept.reserve(lines_.size());
        for (const Line& line : lines_) {
            if (line.kind == Line::Section)
                inside = sameName(line.name, section);
            if (inside)
                removed = true;
            else
                kept.append(line);
        }
        lines_ = std::move(kept);
        return removed;
    }

private:
    static Line makeKey(const QString& name, const QString& value)
    {
        // Parsed back from its own text, so the line is what a later read sees.
        return parseLine((name + QLatin1Char('=') + oneLine(value)).toUtf8());
    }

    QList<Line> lines_;
    QByteArray eol_ = "\n";
    bool bom_ = false;
};
