/*
 * Writes a date and time through a picture in the runtime's notation, and converts between
 * QDateTime and the runtime's day-count number. FormatDateTime puts day zero or midnight in place
 * of invalid parts. A PictureWriter then walks the picture code by code, appending zero-padded
 * numbers, names from the settings and literal text to one output string. Codes such as ddddd, t,
 * tt and c expand to the settings' own pictures through a nested write, which a depth counter
 * limits. The number conversions share the same day zero, so an invalid value formats as the
 * number 0 would.
 */
#include "platform/datetime.h"

#include <cmath>

// Writing dates and times with a picture, and the runtime's date-time numbers.

namespace {

// Day zero of the date-time numbers, and the date FormatDateTime uses in place of an invalid one.
const QDate kDayZero(1899, 12, 30);

QString nameAt(const QStringList& names, int index, const QStringList& fallback)
{
    // The settings' list is used only when it has as many entries as the English fallback (12 or
    // 7). Otherwise, or for an index out of range, the fallback's value() is used, which is an
    // empty string past its end.
    if (names.size() == fallback.size() && index >= 0 && index < names.size())
        return names.at(index);
    return fallback.value(index);
}

// State for one formatting call. out_ accumulates across nested writes, and depth_ counts how many
// write calls are active.
class PictureWriter {
public:
    PictureWriter(const FormatSettings& fs, const QDate& date, const QTime& time)
        : fs_(fs), date_(date), time_(time)
    {
    }

    // One picture; pictures reached through ddddd, t, c ... nest one level
    // deep only, so settings that name themselves cannot recurse.
    void write(const QString& picture)
    {
        // depth_ is 1 inside the top-level picture, so a code like ddddd there expands once (depth
        // 2). A ddddd or c met inside that expansion then writes nothing.
        if (picture.isEmpty() || depth_ >= 2)
            return;
        ++depth_;
        writeLevel(picture);
        --depth_;
    }

    QString result() const { return out_; }

private:
    // Pads to at least digits with zeros but never truncates: number(5, 2) gives "05" and
    // number(2024, 2) gives "2024".
    void number(int value, int digits) { out_ += QString::number(value).rightJustified(digits, QLatin1Char('0')); }

    // An h is on the 12-hour clock when the next am/pm, a/p or ampm comes
    // before any other 'a' or 'h' outside quotes.
    static bool twelveHourAhead(const QString& p, int from)
    {
        // Quoted text is skipped, so a literal 'a' or 'h' in quotes cannot settle the question.
        QChar quote;
        for (int j = from; j < p.size(); ++j) {
            const QChar c = p[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            const char16_t u = c.unicode();
            if (u == '\'' || u == '"') {
                quote = c;
            } else if (u == 'a' || u == 'A') {
                // The first unquoted 'a' decides, case-insensitively. If it starts ampm, am/pm or
                // a/p the hour is 12-hour; any other 'a' means 24-hour.
                const QStringView rest = QStringView(p).mid(j);
                return rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)
                       || rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)
                       || rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive);
            } else if (u == 'h' || u == 'H') {
                return false;
            }
        }
        return false;
    }

    void writeLevel(const QString& p)
    {
        const int n = int(p.size());
        char16_t lastToken = ' ';
        int i = 0;
        while (i < n) {
            const QChar starter = p[i];
            char16_t token = starter.unicode();
            // Letters are matched upper-cased, so hh and HH both read as hours.
            if (token >= 'a' && token <= 'z')
                token = char16_t(token - 32);
            if (token >= 'A' && token <= 'Z') {
                // m straight after an hour (only separators between) is minutes.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                // Only letters update lastToken. In "hh:mm" the ':' leaves it at H, so mm becomes
                // minutes; in "hh dd mm" the d resets it, so mm stays months.
                lastToken = token;
            }
            // Consumes the run of exactly the starter character, case-sensitively, so "Dd" is two
            // runs of one. It returns the run's length and leaves i just after it.
            auto runLength = [&]() {
                int j = i + 1;
                while (j < n && p[j] == starter)
                    ++j;
                const int count = j - i;
                i = j;
                return count;
            };
            switch (token) {
            case 'Y': {
                const int count = runLength();
                // One or two y's give the last two digits (2024 → "24"); three or more give the
                // full year padded to four.
                if (count <= 2)
                    number(date_.year() % 100, 2);
                else
                    number(date_.year(), 4);
                break;
            }
            case 'M': {
                const int count = runLength();
                // For March, m gives "3" and mm "03". mmm and mmmm take names indexed from 0.
                if (count <= 2)
                    number(date_.month(), count);
                else if (count == 3)
                    out_ += nameAt(fs_.ShortMonthNames, date_.month() - 1, FormatSettings::englishShortMonthNames());
                else
                    out_ += nameAt(fs_.LongMonthNames, date_.month() - 1, FormatSettings::englishLongMonthNames());
                break;
            }
            case 'D': {
                const int count = runLength();
                // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 turns Sunday into 0 to
                // match the name lists.
                const int weekday = date_.dayOfWeek() % 7; // Sunday first
                switch (count) {
                case 1:
                case 2: number(date_.day(), count); break;
                case 3: out_ += nameAt(fs_.ShortDayNames, weekday, FormatSettings::englishShortDayNames()); break;
                case 4: out_ += nameAt(fs_.LongDayNames, weekday, FormatSettings::englishLongDayNames()); break;
                // ddddd expands the short date format and six or more d's the long one, each as a
                // nested picture.
                case 5: write(fs_.ShortDateFormat); break;
                default: write(fs_.LongDateFormat); break;
                }
                break;
            }
            case 'H': {
                const int count = runLength();
                int hour = time_.hour();
                // i is already past the h run, so the lookahead starts after it. On the 12-hour
                // clock, hour 0 writes 12 and 15 writes 3.
                if (twelveHourAhead(p, i)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                // Hours, minutes and seconds take at most two digits, so hhh pads like hh.
                number(hour, qMin(count, 2));
                break;
            }
            case 'N': number(time_.minute(), qMin(runLength(), 2)); break;
            case 'S': number(time_.second(), qMin(runLength(), 2)); break;
            // z writes milliseconds unpadded and zzz to three digits; longer runs cap at three.
            case 'Z': number(time_.msec(), qMin(runLength(), 3)); break;
            case 'T':
                // t gives the short time format; tt or any longer run gives the long one.
                write(runLength() == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat);
                break;
            case 'C':
                // The run is consumed whatever its length. The long time is added only when the
                // time is not exactly midnight, so a date alone formats without a time.
                runLength();
                write(fs_.ShortDateFormat);
                if (time_.msecsSinceStartOfDay() != 0) {
                    out_ += QLatin1Char(' ');
                    write(fs_.LongTimeFormat);
                }
                break;
            case 'A': {
                // No run was taken for 'A', so i still points at it and the lookahead covers the
                // whole code.
                const QStringView rest = QStringView(p).mid(i);
                const bool pm = time_.hour() >= 12;
                // am/pm copies "am" or "pm" from the picture's own text, e.g. "AM/PM" at 15:00
                // writes "PM" and "am/pm" writes "pm". a/p likewise copies the picture's own
                // letter.
                if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                    // The half's letters are written as the picture spells them.
                    out_ += rest.mid(pm ? 3 : 0, 2);
                    i += 5;
                } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                    out_ += rest.at(pm ? 2 : 0);
                    i += 3;
                } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                    // Only ampm uses the settings' AM and PM strings.
                    out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
                    i += 4;
                } else {
                    // An 'a' that starts no code is copied as it stands.
                    out_ += starter;
                    ++i;
                }
                break;
            }
            case '/':
                // A null separator setting drops the '/' instead of writing it.
                if (!fs_.DateSeparator.isNull())
                    out_ += fs_.DateSeparator;
                ++i;
                break;
            case ':':
                if (!fs_.TimeSeparator.isNull())
                    out_ += fs_.TimeSeparator;
                ++i;
                break;
            case '\'':
            case '"': {
                // Quoted text is literal; an unclosed quote runs to the end.
                int j = i + 1;
                while (j < n && p[j] != starter)
                    ++j;
                out_ += QStringView(p).mid(i + 1, j - i - 1);
                // The closing quote is skipped only if one was found; otherwise i lands on n and
                // the loop ends.
                i = j < n ? j + 1 : j;
                break;
            }
            default:
                out_ += starter;
                ++i;
                break;
            }
        }
    }

    const FormatSettings& fs_;
    QDate date_;
    QTime time_;
    QString out_;
    int depth_ = 0;
};

} // namespace

QString FormatDateTime(const QString& picture, const QDateTime& value, const FormatSettings& fs)
{
    // An invalid value, including a default-constructed QDateTime, formats as day zero at
    // midnight.
    const QDate date = value.date().isValid() ? value.date() : kDayZero;
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    PictureWriter writer(fs, date, time);
    // An empty picture would write nothing, so it stands for c.
    writer.write(picture.isEmpty() ? QStringLiteral("c") : picture);
    return writer.result();
}

QString FormatDateTime(const QString& picture, const QDate& value, const FormatSettings& fs)
{
    return FormatDateTime(picture, QDateTime(value, QTime(0, 0)), fs);
}

QString FormatDateTime(const QString& picture, const QTime& value, const FormatSettings& fs)
{
    return FormatDateTime(picture, QDateTime(kDayZero, value), fs);
}

QString DateToStr(const QDate& d, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("ddddd"), d, fs);
}

QString TimeToStr(const QTime& t, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("tt"), t, fs);
}

QString DateTimeToStr(const QDateTime& dt, const FormatSettings& fs)
{
    return FormatDateTime(QStringLiteral("c"), dt, fs);
}

// Date-time numbers

namespace {
constexpr qint64 kMsecsPerDay = 86400000;
// The range NumberToDateTime accepts.
const QDate kFirstDay(1, 1, 1);
const QDate kLastDay(9999, 12, 31);
} // namespace

double DateTimeToNumber(const QDateTime& dt)
{
    // The fields, not isValid(): a local time in a clock-change gap is
    // "invalid" to Qt but still a perfectly good wall-clock reading here.
    if (!dt.date().isValid() || !dt.time().isValid())
        return 0.0;
    // days is negative before day zero, and the fraction is then subtracted, so 29/12/1899 06:00
    // gives -1 - 0.25 = -1.25.
    const qint64 days = kDayZero.daysTo(dt.date());
    const double fraction = double(dt.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime NumberToDateTime(double value)
{
    if (!std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    // Checking first keeps the millisecond product far inside qint64 range.
    if (magnitude > 3.0e6) // beyond the year 9999 either way
        return {};
    // The magnitude, not the signed value, is split into days and milliseconds. For -1.25, total
    // is 108000000, giving 1 day and 21600000 ms (06:00); only the day count is then negated.
    // Rounding before the split carries a fraction that rounds to a full day into the next day.
    const qint64 total = qint64(std::llround(magnitude * double(kMsecsPerDay)));
    qint64 days = total / kMsecsPerDay;
    const int msecs = int(total % kMsecsPerDay);
    if (value < 0)
        days = -days;
    const QDate date = kDayZero.addDays(days);
    // Dates before year 1 or after 9999 give an invalid QDateTime even where QDate could hold
    // them.
    if (!date.isValid() || date < kFirstDay || date > kLastDay)
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}
