/*
 * Checks date and time formatting and parsing against the program-wide FormatSettings.
 * FormatDateTime expands pictures made of code letters, and the Try and throwing string parsers
 * read text back using a settings' field order and separators. Moments also convert to and from
 * serial day numbers counted from 30 December 1899. The fixture pins the default settings to
 * FormatSettings::uk() before each test and restores the earlier ones after, so calls without
 * settings see the UK forms and a test that changes the default cannot leak into the next. Parser
 * failures go through expectConvertError, which demands an EConvertError with an exact message.
 */
#include "platform/datetime.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Pins the program-wide settings to the UK values for every test and puts
// back whatever was there afterwards.
class DateTimeTest : public ::testing::Test {
protected:
    // Saves before replacing because a test may call setDefaultFormatSettings itself (the
    // separators test does), and TearDown puts back exactly what was saved here.
    void SetUp() override
    {
        saved_ = defaultFormatSettings();
        setDefaultFormatSettings(FormatSettings::uk());
    }
    void TearDown() override { setDefaultFormatSettings(saved_); }

    // The settings in force before SetUp; meaningful only between SetUp and TearDown.
    FormatSettings saved_;
};

// Friday 7 March 2014, one morning and one evening moment.
const QDate kDay(2014, 3, 7);
// Carries 45 ms so the z codes have something to show, and 9:05:03 has a single-digit hour, minute
// and second, so padded and unpadded codes differ.
const QDateTime kMorning(kDay, QTime(9, 5, 3, 45));
// Past noon, so the 12-hour cases print 9 with the pm half while the 24-hour ones print 21.
const QDateTime kEvening(kDay, QTime(21, 30));
// Midnight exactly: the c code and DateTimeToStr leave the time out for it.
const QDateTime kMidnight(kDay, QTime(0, 0));
// Hour 0 on a 12-hour clock prints as 12, with the morning half.
const QDateTime kAfterMidnight(kDay, QTime(0, 15));
// Hour 12 stays 12 on a 12-hour clock and belongs to the afternoon half.
const QDateTime kNoon(kDay, QTime(12, 0));

// Month-first dates and 12-hour times on top of the UK values: 7 March 2014 reads as 03/07/2014,
// and 21:30 formats as 9:30 followed by the settings' PM text.
FormatSettings usSettings()
{
    FormatSettings fs = FormatSettings::uk();
    fs.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:nn ampm");
    fs.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    return fs;
}

// Year-first dates with '-' and '.' as separators, so a '/' or ':' in a picture visibly turns into
// the settings' separator: dd/mm hh:nn gives 07-03 09.05.
FormatSettings isoSettings()
{
    FormatSettings fs = FormatSettings::uk();
    fs.DateSeparator = QLatin1Char('-');
    fs.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    fs.TimeSeparator = QLatin1Char('.');
    return fs;
}

// Runs call and demands an EConvertError carrying exactly message. Returning normally records a
// failure; any other exception type is not caught here and escapes to the test framework.
void expectConvertError(const std::function<void()>& call, const QString& message)
{
    try {
        call();
        ADD_FAILURE() << "no error for: " << message.toStdString();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace

// Each row gives a picture, a moment and the exact text FormatDateTime must produce under the UK
// settings pinned by SetUp.
TEST_F(DateTimeTest, PicturesUnderUkSettings)
{
    struct Case {
        const char* picture;
        QDateTime value;
        const char* expected;
    };
    // Rows worth knowing before editing: z and zz print 45, while zzz and zzzz pad to 045.
    // hhh:nnn:sss behaves as hh:nn:ss, an empty picture gives the same text as c, and ddddd t
    // joins the short date and the short time. Under 12-hour codes, 21 becomes 9, 0 becomes 12 and
    // 12 stays 12.
    const Case cases[] = {
        {"dd/mm/yyyy", kMorning, "07/03/2014"},
        {"d/m/yy", kMorning, "7/3/14"},
        {"y yyy", kMorning, "14 2014"},
        {"ddd dddd", kMorning, "Fri Friday"},
        {"mmm mmmm", kMorning, "Mar March"},
        {"ddddd", kMorning, "07/03/2014"},
        {"dddddd", kMorning, "07 March 2014"},
        {"ddddddd", kMorning, "07 March 2014"},
        {"ddddd t", kMorning, "07/03/2014 09:05"},
        {"t", kEvening, "21:30"},
        {"tt", kMorning, "09:05:03"},
        {"c", kMorning, "07/03/2014 09:05:03"},
        {"c", kMidnight, "07/03/2014"},
        {"", kMorning, "07/03/2014 09:05:03"},
        {"dddd d mmmm", kMorning, "Friday 7 March"},
        {"h:n:s", kMorning, "9:5:3"},
        {"hhh:nnn:sss", kMorning, "09:05:03"},
        {"z zz zzz zzzz", kMorning, "45 45 045 045"},
        // m straight after an hour is minutes, even with text or quotes between;
        // after any other letter it is the month again.
        {"hh:mm", kMorning, "09:05"},
        {"yyyy mm dd hh mm", kMorning, "2014 03 07 09 05"},
        {"hh \"o'clock\" mm", kMorning, "09 o'clock 05"},
        {"hh 'o''clock' mm", kMorning, "09 oclock 05"}, // no doubled-quote escape
        {"hh x mm", kMorning, "09 x 03"},
        {"mm hh", kMorning, "03 09"},
        // 12-hour clock: am/pm keeps the picture's spelling, ampm takes the settings' texts.
        {"am/pm", kEvening, "pm"},
        {"am/pm", kMorning, "am"},
        {"hh:nn am/pm", kEvening, "09:30 pm"},
        {"hh:nn am/pm", kMorning, "09:05 am"},
        {"h:nn AM/PM", kAfterMidnight, "12:15 AM"},
        {"h:nn Am/pM", kNoon, "12:00 pM"},
        {"h:nn a/p", kEvening, "9:30 p"},
        {"h:nn A/P", kMorning, "9:05 A"},
        {"h:nn ampm", kEvening, "9:30 PM"},
        {"h:nn AMPM", kMorning, "9:05 AM"},
        {"h 'at' am/pm", kEvening, "9 at pm"},
        {"h a am/pm", kEvening, "21 a pm"},      // the first 'a' ahead is no am/pm
        {"h h am/pm", kEvening, "21 9 pm"},      // only the last hour before am/pm turns
        {"hh:nn", kEvening, "21:30"},
        // Quoted text in either quote is literal; an unclosed quote runs to the end.
        {"'Today is' dddd", kMorning, "Today is Friday"},
        {"\"d\" d", kMorning, "d 7"},
        {"d 'mmm", kMorning, "7 mmm"},
        {"''d", kMorning, "7"},
        // Anything that is no code passes through.
        {"q w e g b 1,2-3 \\ [x]", kMorning, "q w e g b 1,2-3 \\ [x]"},
        {"a", kMorning, "a"},
    };
    // The picture goes into the failure message because several rows share an expected text.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.expected))
            << "picture " << c.picture;
}

TEST_F(DateTimeTest, SeparatorsAndNamesComeFromTheSettings)
{
    // Every call here passes fs explicitly, so the pinned UK defaults take no part until
    // setDefaultFormatSettings further down.
    FormatSettings fs = isoSettings();
    fs.TimeAMString = QStringLiteral("vorm.");
    fs.TimePMString = QStringLiteral("nachm.");
    // Name lists are indexed from zero, so index 2 is the third month, March.
    fs.LongMonthNames[2] = QStringLiteral("M\u00e4rz");
    // Day names start from Sunday at index 0, so index 5 is Friday, the weekday of kDay; the
    // expected Fr bears that order out.
    fs.ShortDayNames[5] = QStringLiteral("Fr");
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), kMorning, fs), QStringLiteral("2014-03-07"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm hh:nn"), kMorning, fs), QStringLiteral("07-03 09.05"));
    // 21:30 prints hour 9, and the ampm code takes TimePMString, here nachm.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd d mmmm h ampm"), kEvening, fs),
              QStringLiteral("Fr 7 M\u00e4rz 9 nachm."));

    // Lists of the wrong length fall back to English names rather than fail.
    FormatSettings empty = FormatSettings::uk();
    // An empty month list and a one-entry day list are both of the wrong length, so each trips the
    // English fallback for its own kind of name.
    empty.LongMonthNames.clear();
    empty.ShortDayNames = {QStringLiteral("x")};
    EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm ddd"), kMorning, empty), QStringLiteral("March Fri"));

    // The program-wide settings are what a call without settings uses.
    setDefaultFormatSettings(fs);
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), kMorning), QStringLiteral("2014-03-07"));
    // DateToStr without settings follows the new default as well, giving the year-first date.
    EXPECT_EQ(DateToStr(kDay), QStringLiteral("2014-03-07"));
}

TEST_F(DateTimeTest, ShortFormsAndPartialValues)
{
    // Under UK settings TimeToStr prints seconds, and DateTimeToStr joins date and time with one
    // space but drops the time at midnight.
    EXPECT_EQ(DateToStr(kDay), QStringLiteral("07/03/2014"));
    EXPECT_EQ(TimeToStr(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    EXPECT_EQ(DateTimeToStr(kMorning), QStringLiteral("07/03/2014 09:05:03"));
    EXPECT_EQ(DateTimeToStr(kMidnight), QStringLiteral("07/03/2014"));
    // A time alone sits on day zero, a date alone at midnight, nothing at all is both.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QTime(9, 30)), QStringLiteral("30/12/1899 09:30"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), kDay), QStringLiteral("07/03/2014 00:00"));
    // An invalid QDateTime counts as day zero at midnight, and c then omits the time, leaving only
    // the date.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), QDateTime()), QStringLiteral("30/12/1899"));
    // yyyy pads to four digits, so year 99 prints as 0099 and is never mistaken for a two-digit
    // year.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy"), QDate(99, 1, 1)), QStringLiteral("0099"));
}

TEST_F(DateTimeTest, SelfNamingSettingsAndArbitraryPicturesNeverRunAway)
{
    // Each format here names codes that expand to formats, including each other: ShortDateFormat
    // holds ddddd and c, and ShortTimeFormat holds c, so an expander that kept expanding would
    // never stop.
    FormatSettings fs = FormatSettings::uk();
    fs.ShortDateFormat = QStringLiteral("ddddd c t");
    fs.LongDateFormat = QStringLiteral("dddddd");
    fs.ShortTimeFormat = QStringLiteral("t tt c");
    fs.LongTimeFormat = QStringLiteral("tt");
    for (const char* picture : {"ddddd", "dddddd", "t", "tt", "c", ""}) {
        const QString out = FormatDateTime(QString::fromLatin1(picture), kMorning, fs);
        // The 20-character bound is met only if codes found inside an already expanded format are
        // not expanded again and again.
        EXPECT_LT(out.size(), 20) << picture;
    }

    // Random pictures drawn from every code letter, quote and separator.
    const QString alphabet = QStringLiteral("cdemnyhsztagpACDMNYHSZTAP/:'\" mp\u00e9\U0001F600");
    // A fixed seed makes the 3000 pictures the same on every run, so a failure can be repeated.
    QRandomGenerator rng(20140307);
    for (int round = 0; round < 3000; ++round) {
        QString picture;
        // Lengths run from 0 to 23, the empty picture included.
        const int length = int(rng.bounded(24));
        for (int k = 0; k < length; ++k)
            picture += alphabet.at(int(rng.bounded(alphabet.size())));
        const QString out = FormatDateTime(picture, kEvening);
        // Output may grow only linearly with the picture: 40 characters per picture character,
        // plus one, leaves room for long names but not for runaway expansion.
        EXPECT_LT(out.size(), 40 * (length + 1)) << picture.toStdString();
    }
}

TEST_F(DateTimeTest, DatesParseInTheShortFormatsFieldOrder)
{
    // Rows that omit the year expect the current one, read once here.
    const int thisYear = QDate::currentDate().year();
    struct Case {
        FormatSettings fs;
        const char* text;
        QDate expected; // invalid: the text is no date
    };
    // Under uk, fields are day/month/year; under usSettings month/day/year; under isoSettings
    // year-month-day. The order follows ShortDateFormat and the separator follows DateSeparator,
    // so 07-03-2014 fails under uk although its numbers are fine. The text must be exactly one
    // date: trailing letters, a time, a fifth year digit, an empty field, a sign, non-ASCII
    // digits, day 0, month 13, 29 February of a common year and year 0000 each fail.
    const Case cases[] = {
        {FormatSettings::uk(), "07/03/2014", QDate(2014, 3, 7)},
        {FormatSettings::uk(), "7/3/2014", QDate(2014, 3, 7)},
        {FormatSettings::uk(), "  7 / 3 / 2014  ", QDate(2014, 3, 7)},
        {FormatSettings::uk(), "29/02/2016", QDate(2016, 2, 29)},
        {FormatSettings::uk(), "07/03/0099", QDate(99, 3, 7)},      // four digits: no window
        {FormatSettings::uk(), "07/03/14", QDate(2014, 3, 7)},
        {FormatSettings::uk(), "07/03/99", QDate(1999, 3, 7)},     // the window reaches back 50 years
        {FormatSettings::uk(), "07/03/30", QDate(2030, 3, 7)},     // and forward
        {FormatSettings::uk(), "7/3", QDate(thisYear, 3, 7)},      // this year
        {usSettings(), "03/07/2014", QDate(2014, 3, 7)},
        {usSettings(), "3/7", QDate(thisYear, 3, 7)},
        {isoSettings(), "2014-03-07", QDate(2014, 3, 7)},
        {isoSettings(), "14-3-7", QDate(2014, 3, 7)},
        {FormatSettings::uk(), "29/02/2014", QDate()},
        {FormatSettings::uk(), "31/04/2014", QDate()},
        {FormatSettings::uk(), "0/3/2014", QDate()},
        {FormatSettings::uk(), "7/13/2014", QDate()},
        {FormatSettings::uk(), "07-03-2014", QDate()},
        {FormatSettings::uk(), "07/03/20140", QDate()},
        {FormatSettings::uk(), "07/03/2014x", QDate()},
        {FormatSettings::uk(), "07/03/", QDate()},
        {FormatSettings::uk(), "7", QDate()},
        {FormatSettings::uk(), "07/03/2014 09:30", QDate()},
        {FormatSettings::uk(), "", QDate()},
        {FormatSettings::uk(), "   ", QDate()},
        {FormatSettings::uk(), "-7/3/2014", QDate()},
        {FormatSettings::uk(), "\u0667/3/2014", QDate()}, // digits of other scripts are not read
        {FormatSettings::uk(), "07/03/0000", QDate()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // A sentinel no row expects, so the failure branch can see the output was left untouched.
        QDate got(1, 1, 1);
        const bool ok = TryStrToDate(text, got, c.fs);
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
            // The throwing form must agree with the Try form on every accepted text.
            EXPECT_EQ(StrToDate(text, c.fs), c.expected) << c.text;
        } else {
            EXPECT_EQ(got, QDate(1, 1, 1)) << "failure must leave the output alone: " << c.text;
            // The message quotes the input as given, spaces included, so the blank row yields '
            // ' is not a valid date.
            expectConvertError([&] { StrToDate(text, c.fs); }, QStringLiteral("'%1' is not a valid date").arg(text));
        }
    }
}

TEST_F(DateTimeTest, TwoDigitYearsFollowTheCenturyWindow)
{
    // The window is counted back from this year, so build the expectations
    // from the calendar: a two-digit year lands within [now - window, now - window + 99].
    const int thisYear = QDate::currentDate().year();
    // Window 0 is the no-window case and 99 the widest. For window 20, yy 49 must land between
    // thisYear - 20 and thisYear + 79 and still end in 49.
    for (int window : {0, 20, 50, 99}) {
        FormatSettings fs = FormatSettings::uk();
        fs.TwoDigitYearCenturyWindow = window;
        for (int yy : {0, 1, 49, 50, 99}) {
            // The year is padded to two digits, so yy 1 is sent as 1/1/01 and yy 0 as 1/1/00,
            // keeping every row a two-digit year.
            const QDate got = StrToDate(QStringLiteral("1/1/%1").arg(yy, 2, 10, QLatin1Char('0')), fs);
            EXPECT_EQ(got.year() % 100, yy);
            if (window > 0) {
                EXPECT_GE(got.year(), thisYear - window) << window << " " << yy;
                EXPECT_LE(got.year(), thisYear - window + 99) << window << " " << yy;
            } else {
                // Without a window the year is placed in the current century: with thisYear 2014,
                // yy 99 would give 2099.
                EXPECT_EQ(got.year() / 100, thisYear / 100) << "no window: this century";
            }
        }
    }
}

TEST_F(DateTimeTest, TimesParseWithOptionalSecondsAndHalves)
{
    struct Case {
        const char* text;
        QTime expected; // invalid: the text is no time
    };
    // Half markers may be am or pm in either case, before or after the time, with or without a
    // space. 12 am is midnight and 12 pm is noon. With a marker the hour must be 1 to 12, so 13:00
    // pm and 0:30 am fail; without one it runs 0 to 23. Digits after a dot are milliseconds, so
    // .250 gives 250 ms.
    const Case cases[] = {
        {"09:30", QTime(9, 30)},
        {"9:30:15", QTime(9, 30, 15)},
        {"9:30:15.250", QTime(9, 30, 15, 250)},
        {"9", QTime(9, 0)},
        {" 9:30 ", QTime(9, 30)},
        {"9:30 pm", QTime(21, 30)},
        {"9:30PM", QTime(21, 30)},
        {"9:30 am", QTime(9, 30)},
        {"12:00 am", QTime(0, 0)},
        {"12:05 pm", QTime(12, 5)},
        {"pm 9:30", QTime(21, 30)},
        {"23:59:59", QTime(23, 59, 59)},
        {"0:00", QTime(0, 0)},
        {"13:00 pm", QTime()},
        {"0:30 am", QTime()},
        {"24:00", QTime()},
        {"9:60", QTime()},
        {"9:30:60", QTime()},
        {"9:", QTime()},
        {"9:30 xm", QTime()},
        {"9:30 pm pm", QTime()},
        {"am", QTime()},
        {"abc", QTime()},
        {"", QTime()},
        {"07/03/2014", QTime()},
        {"99999:00", QTime()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // A sentinel time, checked below to be left alone on failure.
        QTime got(1, 2, 3);
        const bool ok = TryStrToTime(text, got);
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
            EXPECT_EQ(StrToTime(text), c.expected) << c.text;
        } else {
            EXPECT_EQ(got, QTime(1, 2, 3)) << c.text;
            // The time parser raises its own text, differing from the date message in its last
            // word.
            expectConvertError([&] { StrToTime(text); }, QStringLiteral("'%1' is not a valid time").arg(text));
        }
    }

    // The settings' own half texts and separator count as well as AM/PM.
    FormatSettings fs = isoSettings();
    fs.TimeAMString = QStringLiteral("vorm.");
    fs.TimePMString = QStringLiteral("nachm.");
    EXPECT_EQ(StrToTime(QStringLiteral("9.30 nachm."), fs), QTime(21, 30));
    // The English PM is still read when the settings name other half texts.
    EXPECT_EQ(StrToTime(QStringLiteral("9.30 PM"), fs), QTime(21, 30));
    QTime unused;
    // With '.' as the separator, ':' is no longer read as one: the settings' separator replaces it
    // rather than being added to it.
    EXPECT_FALSE(TryStrToTime(QStringLiteral("9:30"), unused, fs));
}

TEST_F(DateTimeTest, DateTimesTakeADateATimeOrBoth)
{
    struct Case {
        const char* text;
        QDateTime expected; // invalid: the text is no date and time
    };
    // A date alone takes midnight, and a time alone takes day zero, 30 December 1899, as on the
    // formatting side. Any bad part fails the whole text: hour 25, a trailing x, or 31 February.
    const Case cases[] = {
        {"07/03/2014 09:30", QDateTime(kDay, QTime(9, 30))},
        {"7/3/2014 9:30 pm", QDateTime(kDay, QTime(21, 30))},
        {"07/03/2014 09:30:15", QDateTime(kDay, QTime(9, 30, 15))},
        {"07/03/2014", QDateTime(kDay, QTime(0, 0))},
        {"09:30", QDateTime(QDate(1899, 12, 30), QTime(9, 30))},
        {"07/03/2014 25:00", QDateTime()},
        {"07/03/2014 09:30 x", QDateTime()},
        {"31/02/2014 09:30", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Only the returned flag of TryStrToDateTime is checked here; the value is compared
        // through StrToDateTime instead.
        QDateTime got;
        EXPECT_EQ(TryStrToDateTime(text, got), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(StrToDateTime(text), c.expected) << c.text;
        } else {
            expectConvertError([&] { StrToDateTime(text); },
                               QStringLiteral("'%1' is not a valid date and time").arg(text));
        }
    }
}

TEST_F(DateTimeTest, FormattedValuesReadBackUnderEachSetting)
{
    // Each moment stresses the round trip. Midnight is still printed by ddddd tt. Under the
    // 12-hour usSettings, 0:59:01 must come back from 12:59:01 AM, while 12:00 and 12:59:59 must
    // come back from their PM forms. There is also a leap day, a four-digit year far outside any
    // two-digit window, and 9999-12-31.
    const QDateTime moments[] = {
        QDateTime(QDate(2014, 3, 7), QTime(0, 0)),     QDateTime(QDate(2014, 3, 7), QTime(0, 59, 1)),
        QDateTime(QDate(1999, 12, 31), QTime(12, 0)),  QDateTime(QDate(2000, 2, 29), QTime(12, 59, 59)),
        QDateTime(QDate(1066, 10, 14), QTime(23, 1, 2)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
    };
    for (const FormatSettings& fs : {FormatSettings::uk(), usSettings(), isoSettings()}) {
        for (const QDateTime& m : moments) {
            // ddddd tt spells out the settings' short date and long time, so each setting writes
            // its own order and separators.
            const QString text = FormatDateTime(QStringLiteral("ddddd tt"), m, fs);
            EXPECT_EQ(StrToDateTime(text, fs), m) << text.toStdString();
            // DateToStr and TimeToStr must also round-trip on their own under the same settings.
            EXPECT_EQ(StrToDate(DateToStr(m.date(), fs), fs), m.date());
            EXPECT_EQ(StrToTime(TimeToStr(m.time(), fs), fs), m.time());
        }
    }
}

TEST_F(DateTimeTest, DateTimeNumbersCountDaysFromTheEndOf1899)
{
    // Serial day numbers as spreadsheets use them agree from March 1900 on.
    struct Case {
        QDateTime moment;
        double number;
    };
    // Day numbers count 30 December 1899 as 0, so 1 January 1900 is day 2, 1 February day 33 and 1
    // March day 61. 7 March 2014 is day 41705, and 18:00 is 0.75 of a day, giving 41705.75;
    // likewise -2.75 is 28 December at 18:00.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61.0},
        {QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25},
        {QDateTime(QDate(2014, 3, 7), QTime(18, 0)), 41705.75},
        // Before day zero the whole part counts back, the fraction is still the time of day.
        {QDateTime(QDate(1899, 12, 29), QTime(0, 0)), -1.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), -693593.0},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
    };
    for (const Case& c : cases) {
        // EXPECT_DOUBLE_EQ allows a few units in the last place, while the way back must reproduce
        // the moment exactly.
        EXPECT_DOUBLE_EQ(DateTimeToNumber(c.moment), c.number) << c.number;
        EXPECT_EQ(NumberToDateTime(c.number), c.moment) << c.number;
    }

    // A fraction within half a millisecond of midnight rounds into the next day.
    EXPECT_EQ(NumberToDateTime(1.0 - 1e-10), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    // -0.5 has a whole part of zero, so it is day zero, and its fraction 0.5 is noon, the same
    // moment that 0.5 gives.
    EXPECT_EQ(NumberToDateTime(-0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));

    // 2958466 is one day past 9999-12-31, and -693594 is one day before 0001-01-01, the ends in
    // the table above. Those, the non-finite values and huge numbers all give an invalid
    // QDateTime.
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 2958466.0, -693594.0, 1e300})
        EXPECT_FALSE(NumberToDateTime(bad).isValid()) << bad;
    // An invalid moment converts to 0.0, the number of day zero at midnight.
    EXPECT_EQ(DateTimeToNumber(QDateTime()), 0.0);

    // Every millisecond-exact moment survives the trip through a number.
    QRandomGenerator rng(41705);
    for (int k = 0; k < 2000; ++k) {
        // 3652058 is the span between the table's ends, 693593 + 2958465 days, so the offsets 0 to
        // 3652057 reach from 0001-01-01 to the day before 9999-12-31.
        const QDate d = QDate(1, 1, 1).addDays(rng.bounded(3652058));
        // Any millisecond of the day, from 0 to 86399999.
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(rng.bounded(86400000)));
        const QDateTime m(d, t);
        const QDateTime back = NumberToDateTime(DateTimeToNumber(m));
        // Date and time are compared separately so a failure shows which part drifted.
        EXPECT_EQ(back.date(), d);
        EXPECT_EQ(back.time(), t);
    }
}

TEST_F(DateTimeTest, LocaleSettingsFallBackToUkFieldByField)
{
    // The neutral locale says nothing a label would want.
    const FormatSettings c = FormatSettings::fromLocale(QLocale::c());
    const FormatSettings uk = FormatSettings::uk();
    EXPECT_EQ(c.ShortDateFormat, uk.ShortDateFormat);
    EXPECT_EQ(c.ShortTimeFormat, uk.ShortTimeFormat);
    EXPECT_EQ(c.LongMonthNames, uk.LongMonthNames);

    // German settings take '.' as the date separator, a short date with a two-digit year, 24-hour
    // times and German names.
    const FormatSettings de = FormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), kEvening, de), QStringLiteral("07.03.14 21:30"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm dddd"), kEvening, de), QStringLiteral("M\u00e4rz Freitag"));
    EXPECT_EQ(StrToDate(QStringLiteral("7.3.2014"), de), kDay);
    // A comma is accepted before the fraction here, and the digits after it are read as a whole
    // number of milliseconds, so ,5 is 5 ms.
    EXPECT_EQ(StrToTime(QStringLiteral("9:30:15,5"), de), QTime(9, 30, 15, 5));

    const FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // US settings give month first, no leading zeros, a two-digit year and a 12-hour time with PM.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd t"), kEvening, us), QStringLiteral("3/7/14 9:30 PM"));
    EXPECT_EQ(StrToDate(QStringLiteral("3/7/2014"), us), kDay);
    EXPECT_EQ(StrToDateTime(QStringLiteral("3/7/2014 9:30 PM"), us), kEvening);

    // Whatever this machine's locale is, its settings format and read back.
    const FormatSettings sys = FormatSettings::fromSystemLocale();
    // Only a round trip is checked, since this machine's locale is not known in advance.
    EXPECT_EQ(StrToDateTime(FormatDateTime(QStringLiteral("ddddd tt"), kEvening, sys), sys), kEvening);
}
