/*
 * Turns the text form of a label file into a StreamObject tree. Bytes are first decoded as UTF-8,
 * falling back to Windows-1252 when UTF-8 fails. A recursive-descent Parser then walks the text
 * once, keeping a position, a line number for error messages and a running count of objects,
 * properties and values. parseObject reads the header, then properties and nested objects until
 * "end"; parseProperty reads a dotted name and passes its value to parseValue, which picks the
 * kind by the first character. Each StreamLimits bound is checked while reading, and any breach or
 * syntax error throws EParserError naming the line.
 */
#include "label/stream/textparser.h"

#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

// Windows-1252 for 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte maps to one UTF-16 unit: bytes 0x80 to 0x9F go through the table and all others keep
// their value as Latin-1. The result therefore has exactly as many characters as there are input
// bytes.
QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Letters follow QChar::isLetter, so non-ASCII letters may start and continue names.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
// Only ASCII 0 to 9 count, unlike QChar::isDigit, which also accepts digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Returns 0 to 15 for an ASCII hex digit and -1 otherwise; the null QChar that peek returns past
// the end also gives -1, which ends every hex loop.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

class Parser {
public:
    // Only a reference to the text is kept, so the string must outlive the parser.
    explicit Parser(const QString& text) : s_(text) {}

    // The file is exactly one top-level object; anything other than whitespace after its final
    // "end" is an error.
    StreamObject parseFile()
    {
        skipSpace();
        StreamObject root = parseObject(1);
        skipSpace();
        if (pos_ < s_.size())
            fail(QStringLiteral("Unexpected text after the last end"));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw EParserError(QStringLiteral("Line %1: %2").arg(line_).arg(what));
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    QChar peek(qsizetype ahead = 0) const { return pos_ + ahead < s_.size() ? s_.at(pos_ + ahead) : QChar(); }

    // Null characters are skipped like whitespace. line_ counts only '\n', so "\r\n" and "\n" line
    // endings each count once.
    void skipSpace()
    {
        while (!atEnd()) {
            const QChar c = s_.at(pos_);
            if (c == QLatin1Char('\n'))
                ++line_;
            else if (!(c.isSpace() || c == QChar(0)))
                return;
            ++pos_;
        }
    }

    // Objects, properties, set members, list items and collection items all pass through here, so
    // MaxNodes bounds the whole file however its values are nested.
    void countNode()
    {
        if (++nodes_ > StreamLimits::MaxNodes)
            fail(QStringLiteral("The file holds too many objects and values"));
    }

    // Skips whitespace, then reads one identifier token; `expected` names what the error message
    // says was missing. The length is checked during the scan, so a huge run of letters fails
    // after MaxIdentifierLength + 1 characters instead of being copied first.
    QString identifier(const char* expected)
    {
        skipSpace();
        if (atEnd() || !isIdentStart(peek()))
            fail(atEnd() ? QStringLiteral("Unexpected end of file") : QStringLiteral("%1 expected").arg(QLatin1String(expected)));
        const qsizetype start = pos_;
        while (!atEnd() && isIdentChar(peek())) {
            ++pos_;
            if (pos_ - start > StreamLimits::MaxIdentifierLength)
                fail(QStringLiteral("Name too long"));
        }
        return s_.mid(start, pos_ - start);
    }

    void expect(QChar c)
    {
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("Unexpected end of file"));
        if (peek() != c)
            fail(QStringLiteral("'%1' expected").arg(c));
        ++pos_;
    }

    static bool isObjectKeyword(const QString& word)
    {
        return word.compare(QLatin1String("object"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("inherited"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("inline"), Qt::CaseInsensitive) == 0;
    }

    // The header is "object Name: Class" or "object Class" with no name, either one optionally
    // followed by "[n]". After the header, each word is "end", the keyword of a nested object, or
    // a property name. The root starts at depth 1.
    StreamObject parseObject(int depth)
    {
        if (depth > StreamLimits::MaxDepth)
            fail(QStringLiteral("Objects nested too deeply"));
        countNode();
        StreamObject obj;
        obj.line = line_;
        const QString keyword = identifier("object");
        if (!isObjectKeyword(keyword))
            fail(QStringLiteral("object expected"));
        obj.keyword = keyword.toLower();
        const QString first = identifier("Name");
        skipSpace();
        if (peek() == QLatin1Char(':')) {
            ++pos_;
            obj.name = first;
            obj.className = identifier("Class name");
        } else {
            obj.className = first;
        }
        skipSpace();
        if (peek() == QLatin1Char('[')) { // position among inherited components: not used
            ++pos_;
            skipSpace();
            while (!atEnd() && isDigit(peek()))
                ++pos_;
            expect(QLatin1Char(']'));
        }
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("Unexpected end of file: end expected"));
            // The word is read only to classify it; both branches rewind the position and line so
            // that parseObject or parseProperty reads it again from its start.
            const qsizetype save = pos_;
            const int saveLine = line_;
            const QString word = identifier("Property name or end");
            if (word.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                return obj;
            skipSpace();
            // A keyword word followed by '=' or '.' is still a property name, so "Inline = True"
            // parses as a property, not a child object.
            const bool isProperty = peek() == QLatin1Char('=') || peek() == QLatin1Char('.');
            if (isObjectKeyword(word) && !isProperty) {
                pos_ = save;
                line_ = saveLine;
                obj.children.push_back(parseObject(depth + 1));
                continue;
            }
            pos_ = save;
            line_ = saveLine;
            obj.properties.push_back(parseProperty(depth));
        }
    }

    // A dotted name such as "Font.Style" becomes one name with dots, and the whole name is held to
    // the identifier length limit. The value counts one level deeper for the depth limit.
    StreamProperty parseProperty(int depth)
    {
        countNode();
        StreamProperty prop;
        prop.line = line_;
        prop.name = identifier("Property name");
        while (peek() == QLatin1Char('.')) {
            ++pos_;
            prop.name += QLatin1Char('.') + identifier("Property name");
            if (prop.name.size() > StreamLimits::MaxIdentifierLength)
                fail(QStringLiteral("Name too long"));
        }
        expect(QLatin1Char('='));
        prop.value = parseValue(depth + 1);
        return prop;
    }

    // The first non-space character picks the kind: a quote or '#' starts a string; a sign, '$' or
    // digit a number; a letter or underscore an identifier; and '[', '{', '(' and '<' a set,
    // binary, list or collection. Nested objects, properties, lists and collections all raise the
    // same depth counted against MaxDepth.
    StreamValue parseValue(int depth)
    {
        if (depth > StreamLimits::MaxDepth)
            fail(QStringLiteral("Values nested too deeply"));
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("Unexpected end of file: value expected"));
        const QChar c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return StreamValue::fromString(parseStringExpression());
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$') || isDigit(c))
            return parseNumber();
        if (isIdentStart(c))
            return StreamValue::fromIdentifier(identifier("Value"));
        if (c == QLatin1Char('['))
            return parseSet();
        if (c == QLatin1Char('{'))
            return parseBinary();
        if (c == QLatin1Char('('))
            return parseList(depth);
        if (c == QLatin1Char('<'))
            return parseCollection(depth);
        fail(QStringLiteral("Invalid property value"));
    }

    // One string token: quoted runs and #codes with nothing between them.
    void appendStringToken(QString& out)
    {
        // any stays false until one quoted run or code has been read; the token may end on another
        // character only after that.
        bool any = false;
        for (;;) {
            const QChar c = peek();
            if (c == QLatin1Char('\'')) {
                ++pos_;
                for (;;) {
                    // A quoted run cannot cross a line, so a line break can enter a text only
                    // through codes such as #13#10.
                    if (atEnd() || peek() == QLatin1Char('\n') || peek() == QLatin1Char('\r'))
                        fail(QStringLiteral("Unterminated string"));
                    const QChar d = s_.at(pos_++);
                    // Inside a run, a doubled quote stands for one quote: 'it''s' gives it's.
                    if (d == QLatin1Char('\'')) {
                        if (peek() == QLatin1Char('\'')) {
                            ++pos_;
                            out.append(d);
                        } else {
                            break;
                        }
                    } else {
                        out.append(d);
                    }
                    if (out.size() > StreamLimits::MaxTextLength)
                        fail(QStringLiteral("Text too long"));
                }
            } else if (c == QLatin1Char('#')) {
                ++pos_;
                qint64 code = 0;
                int digits = 0;
                // "#$" starts a hex code of up to 8 digits; otherwise up to 10 decimal digits are
                // read. Both caps keep code well inside qint64 before the range check. Example:
                // #65 and #$41 both give "A".
                if (peek() == QLatin1Char('$')) {
                    ++pos_;
                    while (hexValue(peek()) >= 0) {
                        code = code * 16 + hexValue(peek());
                        ++pos_;
                        if (++digits > 8)
                            fail(QStringLiteral("Invalid character code"));
                    }
                } else {
                    while (isDigit(peek())) {
                        code = code * 10 + (peek().unicode() - '0');
                        ++pos_;
                        if (++digits > 10)
                            fail(QStringLiteral("Invalid character code"));
                    }
                }
                // A code above 0xFFFF becomes a surrogate pair, so one code can add two characters
                // to the length.
                if (digits == 0 || code > 0x10FFFF)
                    fail(QStringLiteral("Invalid character code"));
                const char32_t u = static_cast<char32_t>(code);
                out.append(QString::fromUcs4(&u, 1));
                if (out.size() > StreamLimits::MaxTextLength)
                    fail(QStringLiteral("Text too long"));
            } else {
                if (!any)
                    fail(QStringLiteral("String expected"));
                return;
            }
            any = true;
        }
    }

    // Tokens joined by '+' across whitespace and line breaks form one string: 'a' + #13#10 + 'b'
    // gives one text. When no '+' follows, the position and line are rewound, leaving the
    // whitespace for the caller.
    QString parseStringExpression()
    {
        QString out;
        appendStringToken(out);
        for (;;) {
            const qsizetype save = pos_;
            const int saveLine = line_;
            skipSpace();
            if (peek() != QLatin1Char('+')) {
                pos_ = save;
                line_ = saveLine;
                return out;
            }
            ++pos_;
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("Unexpected end of file: string expected"));
            appendStringToken(out);
        }
    }

    // A '$' number is a hex bit pattern. A decimal number may carry a sign, a fraction and an
    // exponent, and either of the last two makes it a Float. A letter or underscore right after
    // the number is an error, so "12px" fails.
    StreamValue parseNumber()
    {
        const qsizetype start = pos_;
        if (peek() == QLatin1Char('$')) {
            ++pos_;
            quint64 v = 0;
            int digits = 0;
            while (hexValue(peek()) >= 0) {
                // More than 16 hex digits could not fit in 64 bits.
                if (++digits > 16)
                    fail(QStringLiteral("Number out of range"));
                v = v * 16 + quint64(hexValue(peek()));
                ++pos_;
            }
            if (digits == 0)
                fail(QStringLiteral("Invalid number"));
            // Eight digits or fewer are a 32-bit pattern ($FFFFFFFF is -1).
            const qint64 value = digits <= 8 ? qint64(qint32(quint32(v))) : qint64(v);
            return StreamValue::fromInteger(value);
        }
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++pos_;
        if (!isDigit(peek()))
            fail(QStringLiteral("Invalid number"));
        while (isDigit(peek())) {
            ++pos_;
            // Lengths are capped before conversion: 40 characters for the sign and integer part,
            // 400 with the fraction, and 5 counted exponent digits, so huge digit runs fail early.
            // toLongLong then refuses integers outside qint64.
            if (pos_ - start > 40)
                fail(QStringLiteral("Number out of range"));
        }
        bool isFloat = false;
        // A '.' is a decimal point only when a digit follows; otherwise the number ends before the
        // dot.
        if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
            isFloat = true;
            ++pos_;
            while (isDigit(peek())) {
                ++pos_;
                if (pos_ - start > 400)
                    fail(QStringLiteral("Number out of range"));
            }
        }
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
            && (isDigit(peek(1)) || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && isDigit(peek(2))))) {
            isFloat = true;
            pos_ += 2;
            int digits = 0;
            while (isDigit(peek())) {
                ++pos_;
                if (++digits > 5)
                    fail(QStringLiteral("Number out of range"));
            }
        }
        if (isIdentChar(peek()))
            fail(QStringLiteral("Invalid number"));
        const QString text = s_.mid(start, pos_ - start);
        if (isFloat) {
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                fail(QStringLiteral("Number out of range"));
            return StreamValue::fromFloat(d);
        }
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("Number out of range"));
        return StreamValue::fromInteger(v);
    }

    // Members are identifiers or numbers that start with a digit; numbers must be integers and are
    // stored as their decimal text, so [007, 3] gives "7" and "3". "[]" gives an empty set. A
    // comma directly before ']' fails because another member is expected.
    StreamValue parseSet()
    {
        expect(QLatin1Char('['));
        QStringList members;
        skipSpace();
        if (peek() == QLatin1Char(']')) {
            ++pos_;
            return StreamValue::fromSet(members);
        }
        for (;;) {
            skipSpace();
            countNode();
            if (members.size() >= StreamLimits::MaxItems)
                fail(QStringLiteral("Too many values"));
            if (isDigit(peek())) {
                const StreamValue n = parseNumber();
                if (n.kind != StreamValue::Integer)
                    fail(QStringLiteral("Invalid set member"));
                members.append(QString::number(n.integer));
            } else {
                members.append(identifier("Set member"));
            }
            skipSpace();
            if (peek() == QLatin1Char(',')) {
                ++pos_;
                continue;
            }
            expect(QLatin1Char(']'));
            return StreamValue::fromSet(members);
        }
    }

    // Pairs of hex digits form bytes, high nibble first, and whitespace or line breaks may fall
    // anywhere, even between a byte's two digits: {0A 1B} gives 0x0A, 0x1B. An odd number of
    // digits is an error.
    StreamValue parseBinary()
    {
        expect(QLatin1Char('{'));
        QByteArray bytes;
        int high = -1;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("Unexpected end of file: '}' expected"));
            const QChar c = s_.at(pos_++);
            if (c == QLatin1Char('}'))
                break;
            if (c == QLatin1Char('\n')) {
                ++line_;
                continue;
            }
            if (c.isSpace())
                continue;
            const int v = hexValue(c);
            if (v < 0)
                fail(QStringLiteral("Invalid binary value"));
            if (high < 0) {
                high = v;
            } else {
                if (bytes.size() >= StreamLimits::MaxBinaryBytes)
                    fail(QStringLiteral("Binary value too large"));
                bytes.append(char(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0)
            fail(QStringLiteral("Invalid binary value"));
        return StreamValue::fromBinary(bytes);
    }

    // Items may be any values, separated only by whitespace; each item counts as one node and is
    // parsed one level deeper.
    StreamValue parseList(int depth)
    {
        expect(QLatin1Char('('));
        StreamValue list;
        list.kind = StreamValue::List;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("Unexpected end of file: ')' expected"));
            if (peek() == QLatin1Char(')')) {
                ++pos_;
                return list;
            }
            countNode();
            if (int(list.items.size()) >= StreamLimits::MaxItems)
                fail(QStringLiteral("Too many values"));
            list.items.push_back(parseValue(depth + 1));
        }
    }

    // Each "item", with letter case ignored, is followed by properties up to its own "end"; an
    // item with no properties is allowed.
    StreamValue parseCollection(int depth)
    {
        expect(QLatin1Char('<'));
        StreamValue coll;
        coll.kind = StreamValue::Collection;
        for (;;) {
            skipSpace();
            if (atEnd())
                fail(QStringLiteral("Unexpected end of file: '>' expected"));
            if (peek() == QLatin1Char('>')) {
                ++pos_;
                return coll;
            }
            const QString word = identifier("item");
            if (word.compare(QLatin1String("item"), Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("item expected"));
            countNode();
            if (int(coll.elements.size()) >= StreamLimits::MaxItems)
                fail(QStringLiteral("Too many values"));
            std::vector<StreamProperty> props;
            for (;;) {
                skipSpace();
                if (atEnd())
                    fail(QStringLiteral("Unexpected end of file: end expected"));
                const qsizetype save = pos_;
                const int saveLine = line_;
                const QString w = identifier("Property name or end");
                if (w.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                    break;
                pos_ = save;
                line_ = saveLine;
                props.push_back(parseProperty(depth + 1));
            }
            coll.elements.push_back(std::move(props));
        }
    }

    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int nodes_ = 0;
};

} // namespace

// A UTF-8 byte order mark is removed first. The whole input is decoded as strict UTF-8; if any
// sequence is invalid, the entire input is decoded as Windows-1252 instead, never a mix of the
// two.
QString DecodeComponentText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = decodeCp1252(data);
    return text;
}

// The byte limit is checked before decoding; the text overload checks again on characters, which
// matters only for callers that pass text directly, because decoding never yields more characters
// than bytes.
StreamObject ParseComponentText(const QByteArray& bytes)
{
    if (bytes.size() > StreamLimits::MaxFileBytes)
        throw EParserError(QStringLiteral("The file is too large to be a label"));
    return ParseComponentText(DecodeComponentText(bytes));
}

StreamObject ParseComponentText(const QString& text)
{
    if (text.size() > StreamLimits::MaxFileBytes)
        throw EParserError(QStringLiteral("The file is too large to be a label"));
    Parser parser(text);
    return parser.parseFile();
}
