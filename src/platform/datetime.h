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

struct FormatSettings {
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dd mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // 12 entries, January first
    QStringList LongMonthNames;  // 12 entries
    QStringList ShortDayNames;   // 7 entries, Sunday first
    QStringList LongDayNames;    // 7 entries, Sunday first
    int TwoDigitYearCenturyWindow = 50;

    // UK English values (the default wherever the locale is silent).
    static FormatSettings uk();
    // Taken from the system locale, falling back to uk() field by field.
    static FormatSettings fromSystemLocale();
};

// The program-wide settings every routine uses when none is passed; start-up
// sets them from the system locale, tests pin them.
const FormatSettings& defaultFormatSettings();
void setDefaultFormatSettings(const FormatSettings& settings);

// Formats a date-time with a picture (an empty picture means "c").
QString FormatDateTime(const QString& picture, const QDateTime& value,
                       const FormatSettings& fs = defaultFormatSettings());

// Parse in the short date / short or long time formats; EConvertError
// ("'%s' is not a valid date" / "... valid time" / "... valid date and time") on failure.
QDate StrToDate(const QString& text, const FormatSettings& fs = defaultFormatSettings());
QTime StrToTime(const QString& text, const FormatSettings& fs = defaultFormatSettings());
QDateTime StrToDateTime(const QString& text, const FormatSettings& fs = defaultFormatSettings());
bool TryStrToDate(const QString& text, QDate& out, const FormatSettings& fs = defaultFormatSettings());
bool TryStrToTime(const QString& text, QTime& out, const FormatSettings& fs = defaultFormatSettings());

// The short forms DateToStr / TimeToStr / DateTimeToStr ("ddddd", "t", "c").
QString DateToStr(const QDate& d, const FormatSettings& fs = defaultFormatSettings());
QString TimeToStr(const QTime& t, const FormatSettings& fs = defaultFormatSettings());
QString DateTimeToStr(const QDateTime& dt, const FormatSettings& fs = defaultFormatSettings());

// The runtime's date-time number: days since 30 December 1899, the fraction
// being the time of day.
double DateTimeToNumber(const QDateTime& dt);
QDateTime NumberToDateTime(double value);
