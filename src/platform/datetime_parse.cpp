/*
 * Reads dates and times typed in the settings' short formats. A Scanner walks the text with token
 * tests that step back on failure. scanDate and scanTime read fields in the order and with the
 * separators the settings give. The Try functions accept only when the scan also reaches the end
 * of the text. The throwing functions call them and raise EConvertError quoting the text. A
 * date-time text is tried first as a date with an optional time, then as a time alone on day zero.
 */
#include "platform/datetime.h"

#include <algorithm>
#include <array>

// Reading dates and times typed in the short date and time formats.

namespace {

const QDate kDayZero(1899, 12, 30);

// Holds a reference to the text, not a copy, so the string must outlive the scanner. Each test
// either consumes its match or restores the position it started from.
class Scanner {
public:
    explicit Scanner(const QString& text) : s_(text) {}

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_] == QLatin1Char(' '))
            ++pos_;
    }

    // A whole number of one to four digits (more cannot be a date field).
    bool number(int& value, int& digits)
    {
        // Leading blanks are skipped, and the skip is undone on failure.
        const qsizetype save = pos_;
        skipBlanks();
        qsizetype j = pos_;
        int v = 0;
        while (j < s_.size() && s_[j] >= QLatin1Char('0') && s_[j] <= QLatin1Char('9')) {
            // A fifth digit rejects the whole number rather than stopping at four, so "12345"
            // fails instead of reading as 1234.
            if (j - pos_ >= 4) {
                pos_ = save;
                return false;
            }
            v = v * 10 + (s_[j].unicode() - '0');
            ++j;
        }
        if (j == pos_) {
            pos_ = save;
            return false;
        }
        digits = int(j - pos_);
        value = v;
        pos_ = j;
        return true;
    }

    bool character(QChar c)
    {
        // A null separator never matches, so a null DateSeparator makes every date fail.
        if (c.isNull())
            return false;
        const qsizetype save = pos_;
        // A blank separator must sit right at the position, while other separators may have blanks
        // before them.
        if (c == QLatin1Char(' ')) {
            // A blank separator is any run of blanks.
            if (pos_ < s_.size() && s_[pos_] == c) {
                skipBlanks();
                return true;
            }
            return false;
        }
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        pos_ = save;
        return false;
    }

    bool word(const QString& w)
    {
        if (w.isEmpty())
            return false;
        const qsizetype save = pos_;
        skipBlanks();
        // The match is case-insensitive, so "pm" matches "PM".
        if (QStringView(s_).mid(pos_).startsWith(w, Qt::CaseInsensitive)) {
            pos_ += w.size();
            return true;
        }
        pos_ = save;
        return false;
    }

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= s_.size();
    }

private:
    const QString& s_;
    qsizetype pos_ = 0;
};

// The order of day, month and year in the short date format: by the first
// appearance of each; when one is missing, the first letter decides as the
// runtime does (d: day-month-year, y: year-month-day, otherwise month-day-year).
std::array<char, 3> dateOrder(const QString& format)
{
    std::array<int, 3> at{-1, -1, -1}; // d, m, y
    QChar quote;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const char16_t u = c.toLower().unicode();
        // Letters are matched case-insensitively, and only the first position of each counts.
        const int k = u == 'd' ? 0 : u == 'm' ? 1 : u == 'y' ? 2 : -1;
        if (k >= 0 && at[k] < 0)
            at[k] = i;
    }
    // All three are present, so the fields are sorted by first position; "yyyy-mm-dd" gives Y, M,
    // D.
    if (at[0] >= 0 && at[1] >= 0 && at[2] >= 0) {
        std::array<char, 3> order{'D', 'M', 'Y'};
        std::sort(order.begin(), order.end(), [&](char a, char b) {
            auto idx = [](char x) { return x == 'D' ? 0 : x == 'M' ? 1 : 2; };
            return at[idx(a)] < at[idx(b)];
        });
        return order;
    }
    // "mm/dd" has no y and starts with m, so it gives month-day-year.
    int first = -1, which = -1;
    for (int k = 0; k < 3; ++k)
        if (at[k] >= 0 && (first < 0 || at[k] < first)) {
            first = at[k];
            which = k;
        }
    if (which == 0)
        return {'D', 'M', 'Y'};
    if (which == 2)
        return {'Y', 'M', 'D'};
    return {'M', 'D', 'Y'};
}

bool scanDate(Scanner& sc, const FormatSettings& fs, QDate& out)
{
    int n[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    // At least two numbers with a separator between them are required. What they mean is settled
    // only after checking for a third.
    if (!sc.number(n[0], len[0]) || !sc.character(fs.DateSeparator) || !sc.number(n[1], len[1]))
        return false;
    const std::array<char, 3> order = dateOrder(fs.ShortDateFormat);
    int year = 0, month = 0, day = 0, yearDigits = 4;
    auto put = [&](char field, int value, int digits) {
        if (field == 'D')
            day = value;
        else if (field == 'M')
            month = value;
        else {
            year = value;
            yearDigits = digits;
        }
    };
    // Three numbers fill the fields in format order. With two, the year is skipped in the order
    // and the numbers fill day and month.
    if (sc.character(fs.DateSeparator)) {
        if (!sc.number(n[2], len[2]))
            return false;
        for (int k = 0; k < 3; ++k)
            put(order[k], n[k], len[k]);
    } else {
        // Day and month alone: this year.
        int k = 0;
        for (char field : order)
            if (field != 'Y') {
                put(field, n[k], len[k]);
                ++k;
            }
        year = QDate::currentDate().year();
    }
    // Only a typed year of one or two digits is windowed; a year taken from the current date keeps
    // yearDigits at 4. With base 1974, "30" becomes 1930, which is below base and so turns into
    // 2030, while "80" becomes 1980.
    if (yearDigits <= 2) {
        const int window = fs.TwoDigitYearCenturyWindow;
        const int base = QDate::currentDate().year() - window;
        year += base / 100 * 100;
        if (window > 0 && year < base)
            year += 100;
    }
    // Years are range-checked here; QDate then rejects impossible days such as 31/04.
    if (year < 1 || year > 9999)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

bool scanTime(Scanner& sc, const FormatSettings& fs, QTime& out)
{
    // Accepts the settings' strings or English AM/PM. Returns 0 hours to add for AM, 12 for PM,
    // and -1 when neither is found.
    auto half = [&]() {
        if (sc.word(fs.TimeAMString) || sc.word(QStringLiteral("AM")))
            return 0;
        if (sc.word(fs.TimePMString) || sc.word(QStringLiteral("PM")))
            return 12;
        return -1;
    };
    // The half may come before the time or after it, so it is looked for again once the numbers
    // are read.
    int base = half();
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!sc.number(hour, digits))
        return false;
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(minute, digits))
            return false;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(second, digits))
                return false;
            // Milliseconds after the decimal separator are read as the plain number typed, so "5"
            // is 5 ms, not 500.
            if (sc.character(fs.DecimalSeparator) && !sc.number(msec, digits))
                return false;
        }
    }
    if (base < 0)
        base = half();
    if (base >= 0) {
        // With a half, the hour must be 1 to 12. 12 becomes 0, so 12 AM is 00 and 12 PM is 12.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += base;
    }
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    out = QTime(hour, minute, second, msec);
    return true;
}

QString quotedMessage(const char* pattern, const QString& text)
{
    return QString::fromLatin1(pattern).arg(text);
}

} // namespace

bool TryStrToDate(const QString& text, QDate& out, const FormatSettings& fs)
{
    Scanner sc(text);
    QDate date;
    if (!scanDate(sc, fs, date) || !sc.atEnd())
        return false;
    out = date;
    return true;
}

bool TryStrToTime(const QString& text, QTime& out, const FormatSettings& fs)
{
    Scanner sc(text);
    QTime time;
    if (!scanTime(sc, fs, time) || !sc.atEnd())
        return false;
    out = time;
    return true;
}

bool TryStrToDateTime(const QString& text, QDateTime& out, const FormatSettings& fs)
{
    Scanner sc(text);
    QDate date;
    QTime time(0, 0);
    // A date followed by nothing or by a time. If the date matched but what followed did not, the
    // text is retried from the start as a time alone, with a fresh scanner.
    if (scanDate(sc, fs, date) && (sc.atEnd() || (scanTime(sc, fs, time) && sc.atEnd()))) {
        out = QDateTime(date, time);
        return true;
    }
    // A time alone falls on day zero.
    if (TryStrToTime(text, time, fs)) {
        out = QDateTime(kDayZero, time);
        return true;
    }
    return false;
}

QDate StrToDate(const QString& text, const FormatSettings& fs)
{
    QDate d;
    if (!TryStrToDate(text, d, fs))
        throw EConvertError(quotedMessage("'%1' is not a valid date", text));
    return d;
}

QTime StrToTime(const QString& text, const FormatSettings& fs)
{
    QTime t;
    if (!TryStrToTime(text, t, fs))
        throw EConvertError(quotedMessage("'%1' is not a valid time", text));
    return t;
}

QDateTime StrToDateTime(const QString& text, const FormatSettings& fs)
{
    QDateTime dt;
    if (!TryStrToDateTime(text, dt, fs))
        throw EConvertError(quotedMessage("'%1' is not a valid date and time", text));
    return dt;
}
