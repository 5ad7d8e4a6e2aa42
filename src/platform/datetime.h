#pragma once
// Dates and times in the Pascal runtime's picture notation ("dd/mm/yyyy",
// "ddddd t", "hh:nn am/pm", ...), driven by regional settings that default to
// the system locale with UK values where it says nothing. Tests pin them.

#include "platform/exception.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class QLocale;

struct FormatSettings {
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char('.'); // between seconds and milliseconds when parsing
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dd mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // English names unless a locale supplies its own; a list of the wrong
    // length falls back to the English name when formatting.
    QStringList ShortMonthNames = englishShortMonthNames(); // 12 entries, January first
    QStringList LongMonthNames = englishLongMonthNames();   // 12 entries
    QStringList ShortDayNames = englishShortDayNames();     // 7 entries, Sunday first
    QStringList LongDayNames = englishLongDayNames();       // 7 entries, Sunday first
    int TwoDigitYearCenturyWindow = 50;

    // UK English values (the default wherever the locale is silent).
    static FormatSettings uk();
    // Taken from the system locale, falling back to uk() field by field.
    static FormatSettings fromSystemLocale();
    // Taken from the given locale, falling back to uk() field by field; the
    // neutral "C" locale says nothing, so it gives uk() whole.
    static FormatSettings fromLocale(const QLocale& locale);

    static QStringList englishShortMonthNames();
    static QStringList englishLongMonthNames();
    static QStringList englishShortDayNames();
    static QStringList englishLongDayNames();
};

// The program-wide settings every routine uses when none is passed; start-up
// sets them from the system locale, tests pin them. Until then they are uk().
const FormatSettings& defaultFormatSettings();
void setDefaultFormatSettings(const FormatSettings& settings);

// Formats a date-time with a picture (an empty picture means "c"). An invalid
// date reads as 30/12/1899 and an invalid time as midnight, as the number 0 would.
QString FormatDateTime(const QString& picture, const QDateTime& value,
                       const FormatSettings& fs = defaultFormatSettings());
// A date alone is that day at midnight; a time alone falls on 30/12/1899.
QString FormatDateTime(const QString& picture, const QDate& value,
                       const FormatSettings& fs = defaultFormatSettings());
QString FormatDateTime(const QString& picture, const QTime& value,
                       const FormatSettings& fs = defaultFormatSettings());

// Parse in the short date / short or long time formats; EConvertError
// ("'%s' is not a valid date" / "... valid time" / "... valid date and time") on failure.
// A date-time text may be a date alone (midnight) or a time alone (on 30/12/1899);
// results are local times.
QDate StrToDate(const QString& text, const FormatSettings& fs = defaultFormatSettings());
QTime StrToTime(const QString& text, const FormatSettings& fs = defaultFormatSettings());
QDateTime StrToDateTime(const QString& text, const FormatSettings& fs = defaultFormatSettings());
bool TryStrToDate(const QString& text, QDate& out, const FormatSettings& fs = defaultFormatSettings());
bool TryStrToTime(const QString& text, QTime& out, const FormatSettings& fs = defaultFormatSettings());
bool TryStrToDateTime(const QString& text, QDateTime& out, const FormatSettings& fs = defaultFormatSettings());

// DateToStr "ddddd", TimeToStr the long time format "tt", DateTimeToStr "c",
// as the runtime's routines of these names.
QString DateToStr(const QDate& d, const FormatSettings& fs = defaultFormatSettings());
QString TimeToStr(const QTime& t, const FormatSettings& fs = defaultFormatSettings());
QString DateTimeToStr(const QDateTime& dt, const FormatSettings& fs = defaultFormatSettings());

// The runtime's date-time number: days since 30 December 1899, the fraction
// being the time of day. Before that day the whole part counts back and the
// fraction still counts forward as a time (-1.25 is 29/12/1899 06:00).
// A date-time without a valid date or time gives 0; a number that is not finite or lies outside
// the years 1 to 9999 gives an invalid QDateTime. Results are local times,
// rounded to the millisecond.
double DateTimeToNumber(const QDateTime& dt);
QDateTime NumberToDateTime(double value);
