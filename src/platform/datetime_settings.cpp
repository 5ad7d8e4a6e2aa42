/*
 * Builds FormatSettings values. The UK defaults come from the member initialisers. fromLocale
 * overlays what a QLocale supplies, translating Qt's format strings into this notation and keeping
 * the UK value wherever the locale's is empty or lacks the needed fields. A function-local static
 * holds the program-wide copy that defaultFormatSettings reads and setDefaultFormatSettings
 * replaces. The English name lists here also serve the formatter as fallbacks.
 */
#include "platform/datetime.h"

#include <QLocale>

// Regional settings: the UK values, those of a locale, and the program-wide copy.

QStringList FormatSettings::englishShortMonthNames()
{
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
            QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
}

QStringList FormatSettings::englishLongMonthNames()
{
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QStringList FormatSettings::englishShortDayNames()
{
    return {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
}

QStringList FormatSettings::englishLongDayNames()
{
    return {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
            QStringLiteral("Saturday")};
}

FormatSettings FormatSettings::uk()
{
    // The member defaults are the UK values.
    return FormatSettings{};
}

namespace {

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The first punctuation mark between the fields of a locale's format: the
// locale's separator for that kind of format.
QChar firstSeparator(const QString& qtFormat)
{
    // "dd.MM.yyyy" gives '.', and a format with no such mark gives a null QChar.
    bool inQuote = false;
    for (const QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        // Quoted text, letters, blanks and digits are skipped.
        if (inQuote || isAsciiLetter(c) || c.isSpace() || c.isDigit())
            continue;
        return c;
    }
    return {};
}

// Turns one of Qt's locale format strings into a picture of our notation.
// `separator` (the locale's own) becomes `placeholder` ('/' or ':') so that
// the separator setting governs it; letters our notation would read as codes
// but Qt means literally, and stray '/' ':' '"', are quoted.
QString pictureFromQtFormat(const QString& qt, QChar separator, QChar placeholder)
{
    QString out;
    auto literal = [&out](const QString& text) {
        if (text.isEmpty())
            return;
        // Text containing an apostrophe is wrapped in double quotes instead, because the picture
        // writer ends quoted text at the first matching quote.
        const QChar quote = text.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
        out += quote + text + quote;
    };
    int i = 0;
    const int n = int(qt.size());
    while (i < n) {
        const QChar c = qt[i];
        int run = 1;
        while (i + run < n && qt[i + run] == c)
            ++run;
        const char16_t u = c.unicode();
        if (u == '\'') {
            // Qt: '' is a quote; 'text' is literal text.
            if (run >= 2) {
                // A doubled '' becomes a lone apostrophe, written inside double quotes.
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            // Reads up to the closing quote, taking '' inside as one apostrophe. An unclosed quote
            // runs to the end, where i = j + 1 passes n and ends the loop.
            int j = i + 1;
            QString text;
            while (j < n) {
                if (qt[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && qt[j + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += qt[j++];
            }
            literal(text);
            i = j + 1;
            continue;
        }
        switch (u) {
        case 'd': out += QString(run, QLatin1Char('d')); break;
        // Qt writes months with M and minutes with m; this notation uses m and n, so the two are
        // swapped here and below.
        case 'M': out += QString(run, QLatin1Char('m')); break;
        case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'h':
        // Both become h. Whether the hour then writes on the 12-hour clock depends only on an ampm
        // code following it.
        case 'H': out += QString(qMin(run, 2), QLatin1Char('h')); break;
        case 'm': out += QString(qMin(run, 2), QLatin1Char('n')); break;
        case 's': out += QString(qMin(run, 2), QLatin1Char('s')); break;
        case 'z': out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        // Qt's AP, ap, A and a all become ampm, which writes the settings' AM and PM strings. A P
        // or p right after is consumed with it.
        case 'A':
        case 'a':
            out += QStringLiteral("ampm");
            if (i + 1 < n && (qt[i + 1] == QLatin1Char('P') || qt[i + 1] == QLatin1Char('p')))
                ++run;
            break;
        // Time-zone codes are dropped, and trimmed() removes blanks left at either end, e.g.
        // "h:mm:ss t" ends as "h:nn:ss".
        case 't': break; // time zone: not part of our notation
        default:
            // Each character of the run is handled alone. The locale's separator becomes the
            // placeholder, so "dd.MM.yyyy" turns into "dd/mm/yyyy" and the DateSeparator '.'
            // writes it back. Letters, '/', ':' and '"' are quoted, and everything else is copied.
            for (int k = 0; k < run; ++k) {
                if (!separator.isNull() && c == separator)
                    out += placeholder;
                else if (isAsciiLetter(c) || u == '/' || u == ':' || u == '"')
                    literal(QString(c));
                else
                    out += c;
            }
            break;
        }
        i += run;
    }
    return out.trimmed();
}

// The check is case-insensitive and looks anywhere in the picture, including quoted text.
bool hasLetters(const QString& picture, const char* letters)
{
    for (const char* l = letters; *l; ++l)
        if (!picture.contains(QLatin1Char(*l), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    FormatSettings fs = uk();
    // Qt's C locale is taken as saying nothing, so no field is read from it.
    if (locale.language() == QLocale::C)
        return fs;

    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtLongDate = locale.dateFormat(QLocale::LongFormat);
    const QString qtShortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString qtLongTime = locale.timeFormat(QLocale::LongFormat);

    // Separators come from the short formats only, and the long formats reuse them.
    const QChar dateSep = firstSeparator(qtShortDate);
    const QChar timeSep = firstSeparator(qtShortTime);
    if (!dateSep.isNull())
        fs.DateSeparator = dateSep;
    if (!timeSep.isNull())
        fs.TimeSeparator = timeSep;

    const QString shortDate = pictureFromQtFormat(qtShortDate, dateSep, QLatin1Char('/'));
    // A translated picture replaces the UK one only if it contains day, month and year letters
    // (hour and minute for times).
    if (hasLetters(shortDate, "dmy"))
        fs.ShortDateFormat = shortDate;
    const QString longDate = pictureFromQtFormat(qtLongDate, dateSep, QLatin1Char('/'));
    if (hasLetters(longDate, "dmy"))
        fs.LongDateFormat = longDate;
    const QString shortTime = pictureFromQtFormat(qtShortTime, timeSep, QLatin1Char(':'));
    if (hasLetters(shortTime, "hn"))
        fs.ShortTimeFormat = shortTime;
    const QString longTime = pictureFromQtFormat(qtLongTime, timeSep, QLatin1Char(':'));
    if (hasLetters(longTime, "hn"))
        fs.LongTimeFormat = longTime;

    if (!locale.amText().isEmpty())
        fs.TimeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        fs.TimePMString = locale.pmText();
    // Only a single-character decimal point fits the QChar setting; otherwise the UK '.' stays.
    const QString decimal = locale.decimalPoint();
    if (decimal.size() == 1)
        fs.DecimalSeparator = decimal.at(0);

    // An empty name keeps the English entry at that index, so the lists always keep 12 and 7
    // entries.
    for (int m = 1; m <= 12; ++m) {
        const QString longName = locale.monthName(m, QLocale::LongFormat);
        const QString shortName = locale.monthName(m, QLocale::ShortFormat);
        if (!longName.isEmpty())
            fs.LongMonthNames[m - 1] = longName;
        if (!shortName.isEmpty())
            fs.ShortMonthNames[m - 1] = shortName;
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday, we from Sunday
        const QString longName = locale.dayName(qtDay, QLocale::LongFormat);
        const QString shortName = locale.dayName(qtDay, QLocale::ShortFormat);
        if (!longName.isEmpty())
            fs.LongDayNames[d] = longName;
        if (!shortName.isEmpty())
            fs.ShortDayNames[d] = shortName;
    }
    return fs;
}

FormatSettings FormatSettings::fromSystemLocale()
{
    return fromLocale(QLocale::system());
}

namespace {
// The function-local static is built on first use, so it cannot depend on the order in which other
// globals start. Until a set call it holds uk().
FormatSettings& programSettings()
{
    static FormatSettings settings = FormatSettings::uk();
    return settings;
}
} // namespace

const FormatSettings& defaultFormatSettings()
{
    return programSettings();
}

void setDefaultFormatSettings(const FormatSettings& settings)
{
    // The whole value is replaced in place, so references returned earlier by
    // defaultFormatSettings see the new settings.
    programSettings() = settings;
}
