/*
 * Turns a StreamObject tree into its text form. WriteComponentText hands the root to writeObject,
 * which writes each object's header line, one line per property, the children one level deeper,
 * and then "end". Each property's value comes from FormatStreamValue, which works by value kind:
 * it quotes texts through QuoteStreamText and spreads long texts and binary data over lines one
 * level past the property. The whole text is built as one QString and becomes UTF-8 only at the
 * end. StreamValue equality is defined here too.
 */
#include "label/stream/textwriter.h"

#include <charconv>
#include <cmath>

namespace {

const QString Eol = QStringLiteral("\r\n");
// Longest run of characters a text line holds before the text is split.
constexpr qsizetype TextChunk = 64;
// Bytes of binary data per line.
constexpr qsizetype BinaryChunk = 32;

// Two blanks per level, so level 3 gives six blanks.
QString indentOf(int level) { return QString(level * 2, QLatin1Char(' ')); }

// Non-finite values are written as 0.0. Zero and magnitudes from 1e-4 up to (but not including)
// 1e15 use fixed notation, and all others use scientific. Either way to_chars writes the shortest
// digits that read back exactly. The exponent is rewritten with a capital E, no plus sign and no
// leading zeros. For example, 3 comes out as "3" and becomes "3.0"; 1e20 comes out as "1e+20", its
// mantissa "1" becomes "1.0" and its exponent becomes 20, giving "1.0E20".
QString formatFloat(double v)
{
    if (!std::isfinite(v))
        v = 0.0;
    char buf[64];
    const double a = std::fabs(v);
    const bool fixed = a == 0.0 || (a >= 1e-4 && a < 1e15);
    auto res = std::to_chars(buf, buf + sizeof buf, v, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    // Always show a decimal point, so the value reads back as a real number.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? text : text.left(e);
    QString exponent = e < 0 ? QString() : text.mid(e + 1);
    if (!mantissa.contains(QLatin1Char('.')))
        mantissa += QStringLiteral(".0");
    if (exponent.isEmpty())
        return mantissa;
    if (exponent.startsWith(QLatin1Char('+')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + QString::number(exponent.toInt());
}

// Splits a text into pieces of at most TextChunk characters without parting
// a surrogate pair.
QStringList chunks(const QString& text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype n = qMin(TextChunk, text.size() - i);
        // If a piece would end on a high surrogate and more text follows, the piece is cut one
        // shorter so the pair moves whole into the next piece. At the very end nothing follows, so
        // no cut is made. A plain 150-character text gives pieces of 64, 64 and 22.
        if (i + n < text.size() && text.at(i + n - 1).isHighSurrogate() && n > 1)
            --n;
        out.append(text.mid(i, n));
        i += n;
    }
    return out;
}

} // namespace

// Printable characters go inside quotes, with each quote doubled. Characters below 32 and DEL go
// outside the quotes as # and their decimal code, and any open quote is closed first. So "a", tab,
// "b" gives 'a'#9'b', and a lone tab gives #9 with no quotes at all. An empty text still gets ''
// so the property has a value.
QString QuoteStreamText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuote = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127) {
            if (inQuote) {
                out += QLatin1Char('\'');
                inQuote = false;
            }
            out += QLatin1Char('#') + QString::number(u);
            continue;
        }
        if (!inQuote) {
            out += QLatin1Char('\'');
            inQuote = true;
        }
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    if (inQuote)
        out += QLatin1Char('\'');
    return out;
}

QString FormatStreamValue(const StreamValue& value, int indent)
{
    switch (value.kind) {
    case StreamValue::Integer:
        return QString::number(value.integer);
    case StreamValue::Float:
        return formatFloat(value.real);
    case StreamValue::Identifier:
        return value.text;
    case StreamValue::String: {
        // A text of up to 64 characters stays on the property's line. A longer text starts with a
        // line end and puts each piece on its own line one level deeper, joined by " +".
        // writeObject sees the leading line end and leaves no blank after "=". A 130-character
        // text gives pieces of 64, 64 and 2 on three lines.
        if (value.text.size() <= TextChunk)
            return QuoteStreamText(value.text);
        QString out;
        const QStringList parts = chunks(value.text);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            out += Eol + indentOf(indent + 1) + QuoteStreamText(parts.at(i));
            if (i + 1 < parts.size())
                out += QStringLiteral(" +");
        }
        return out;
    }
    case StreamValue::Set:
        return QLatin1Char('[') + value.members.join(QStringLiteral(", ")) + QLatin1Char(']');
    case StreamValue::Binary: {
        if (value.bytes.isEmpty())
            return QStringLiteral("{}");
        QString out = QStringLiteral("{");
        // The brace opens on the property's line, and each line below holds 32 bytes as 64
        // upper-case hex digits. The closing brace follows the last digits on their line. For
        // example, 70 bytes give lines of 64, 64 and 12 digits.
        for (qsizetype i = 0; i < value.bytes.size(); i += BinaryChunk)
            out += Eol + indentOf(indent + 1) + QString::fromLatin1(value.bytes.mid(i, BinaryChunk).toHex().toUpper());
        return out + QLatin1Char('}');
    }
    case StreamValue::List: {
        QString out = QStringLiteral("(");
        // Each item is formatted at its own deeper level, so nested lists and long texts inside it
        // indent further still.
        for (const StreamValue& item : value.items)
            out += Eol + indentOf(indent + 1) + FormatStreamValue(item, indent + 1);
        return out + QLatin1Char(')');
    }
    case StreamValue::Collection: {
        QString out = QStringLiteral("<");
        // Each element becomes an "item" … "end" block, with its properties one more level in and
        // formatted recursively.
        for (const auto& props : value.elements) {
            out += Eol + indentOf(indent + 1) + QStringLiteral("item");
            for (const StreamProperty& p : props)
                out += Eol + indentOf(indent + 2) + p.name + QStringLiteral(" = ") + FormatStreamValue(p.value, indent + 2);
            out += Eol + indentOf(indent + 1) + QStringLiteral("end");
        }
        return out + QLatin1Char('>');
    }
    }
    return {};
}

namespace {

void writeObject(QString& out, const StreamObject& obj, int level)
{
    out += indentOf(level) + obj.keyword + QLatin1Char(' ');
    // An object with an empty name is written as keyword and class only, with no colon.
    if (!obj.name.isEmpty())
        out += obj.name + QStringLiteral(": ");
    out += obj.className + Eol;
    for (const StreamProperty& p : obj.properties) {
        const QString value = FormatStreamValue(p.value, level + 1);
        // A text split over lines starts on the line after the name.
        out += indentOf(level + 1) + p.name + (value.startsWith(Eol) ? QStringLiteral(" =") : QStringLiteral(" = ")) + value + Eol;
    }
    for (const StreamObject& child : obj.children)
        writeObject(out, child, level + 1);
    out += indentOf(level) + QStringLiteral("end") + Eol;
}

} // namespace

QByteArray WriteComponentText(const StreamObject& root)
{
    QString out;
    writeObject(out, root, 0);
    return out.toUtf8();
}

bool StreamValue::operator==(const StreamValue& o) const
{
    // Kinds must match first. After that, only the field that kind uses is compared, so leftover
    // data in the other fields never matters. Identifier and String both compare text but stay
    // unequal to each other through the kind check.
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Integer: return integer == o.integer;
    case Float: return real == o.real;
    case Identifier:
    case String: return text == o.text;
    case Set: return members == o.members;
    case Binary: return bytes == o.bytes;
    case List: return items == o.items;
    case Collection: return elements == o.elements;
    }
    return false;
}
