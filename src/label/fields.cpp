#include "label/fields.h"

#include "label/fieldvalues.h"
#include "lib1/utils.h"
#include "platform/exception.h"

namespace {

// Clears the busy flag on every way out of a substitution.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& flag_;
};

// Label texts were written for the Windows ANSI code page, so a character
// code of 128 to 159 means what it meant there ([#128] is the euro sign).
QChar ansiChar(int code)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    code &= 0xFF;
    if (code >= 0x80 && code < 0xA0)
        return QChar(high[code - 0x80]);
    return QChar(code);
}

} // namespace

QString QuotedOptions(const QString& head)
{
    const qsizetype first = head.indexOf(QLatin1Char('"'));
    if (first < 0)
        return {};
    const qsizetype second = head.indexOf(QLatin1Char('"'), first + 1);
    if (second < 0)
        return head.mid(first + 1);
    return head.mid(first + 1, second - first - 1);
}

void FieldEngine::ParseFields(const QString& text, TEFieldtype kind, QString& output)
{
    // A repaint from inside a prompt's modal loop lands here while the outer
    // substitution waits for the answer; it must neither ask again nor clear
    // the outer call's flag.
    if (busy_)
        return;
    BusyGuard guard(busy_);

    if (kind != TEFieldtype::None) {
        Decodefield(kind, QString(), output);
        return;
    }
    try {
        substitute(text, output);
    } catch (...) {
        // A faulty token ends the substitution of this text; what came before
        // it stays, and the user is not bothered.
    }
}

void FieldEngine::substitute(const QString& text, QString& output)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            output += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            throw Exception(QStringLiteral("syntax error - no closing brace"));
        QString token = text.mid(i + 1, close - i - 1);
        i = close + 1;

        // Whatever follows a comma is not part of the token's head.
        const QString head = Slice(token, QStringLiteral(","));

        TEFieldtype kind;
        if (head.compare(QLatin1String("NL"), Qt::CaseInsensitive) == 0) {
            output += QChar(13);
        } else if (matchFieldKeyword(head, kind)) {
            QString v;
            Decodefield(kind, QuotedOptions(head), v);
            output += v;
        } else if (head.startsWith(QLatin1Char('#'))) {
            int code = 0;
            if (!runtimeStrToInt(head.mid(1), code))
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(head.mid(1)));
            output += ansiChar(code);
        } else {
            throw Exception(QStringLiteral("syntax error - %1 is not a valid token").arg(head));
        }
    }
}

void FieldEngine::Decodefield(TEFieldtype kind, const QString& options, QString& output)
{
    try {
        QString result;
        if (!fieldValue(host_, data_, kind, options, result))
            result = output;
        if (options.contains(QLatin1String("\\S"), Qt::CaseInsensitive))
            result.remove(QLatin1Char(' '));
        if (options.contains(QLatin1String("\\U"), Qt::CaseInsensitive))
            result = result.toUpper();
        if (options.contains(QLatin1String("\\L"), Qt::CaseInsensitive))
            result = result.toLower();
        output = result;
    } catch (...) {
        QString why;
        try {
            throw;
        } catch (const Exception& error) {
            why = error.message();
        } catch (const std::exception& error) {
            why = QString::fromLocal8Bit(error.what());
        } catch (...) {
            why = QStringLiteral("unknown error");
        }
        if (kind >= TEFieldtype::PVAR1 && kind <= TEFieldtype::PVAR3)
            why = QStringLiteral("no value was chosen for a prompt (%1)").arg(why);
        if (errors_.size() < 100)
            errors_ << why;
        try {
            host_.EventLog(QStringLiteral("Error in Decodefield"));
        } catch (...) {
            // An unwritable log must not cost the rest of the label its values.
        }
    }
}
