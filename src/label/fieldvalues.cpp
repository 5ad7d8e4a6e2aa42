/*
 * Produces the value of one field kind and holds the option parsing that tokens share. fieldValue
 * reads patient and appointment values from the PrintSnapshot. It takes the clock, settings,
 * aliases and prompt answers from the FieldHost. It shapes dates and times with the \F picture and
 * \D day offset found in the options, and returns false only for None and HospNumber.
 * runtimeStrToInt reads decimal or hexadecimal integers within 32 bits, and FormatAge gives the
 * largest whole unit of age between two dates.
 */
#include "label/fieldvalues.h"

#include "label/fields.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "platform/exception.h"

#include <limits>

namespace {

using K = TEFieldtype;

// These pictures are used when a token has no \F option or an empty one; FormatDateTime reads them
// with the host's format settings.
const QLatin1String DefaultDateFormat("ddddd");
const QLatin1String DefaultTimeFormat("t");
const QLatin1String DefaultDateTimeFormat("ddddd t");

// The text after the first occurrence of a switch, up to the next backslash.
bool switchArgument(const QString& options, QLatin1String sw, QString& argument)
{
    // The switch is found regardless of letter case, so \f works like \F. For the options
    // "\Fdd/mm\D-1", the \F argument is "dd/mm" and the \D argument is "-1".
    const qsizetype at = options.indexOf(sw, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const QString rest = options.mid(at + sw.size());
    const qsizetype end = rest.indexOf(QLatin1Char('\\'));
    argument = end < 0 ? rest : rest.left(end);
    return true;
}

bool hasSwitch(const QString& options, QLatin1String sw)
{
    return options.contains(sw, Qt::CaseInsensitive);
}

QString pictureOr(const QString& options, QLatin1String fallback)
{
    const QString fmt = formatOption(options);
    return fmt.isEmpty() ? QString(fallback) : fmt;
}

QString variantText(const QVariant& v)
{
    return v.isValid() ? v.toString() : QString();
}

QDateTime shiftedNow(FieldHost& host, int days)
{
    const QDateTime shifted = host.now().addDays(days);
    // The runtime's dates end with the year 9999; a larger offset is an error
    // of this value, not a date to print.
    if (!shifted.isValid() || shifted.date().year() < 1 || shifted.date().year() > 9999)
        throw EConvertError(QStringLiteral("Invalid date offset %1").arg(days));
    return shifted;
}

// The runtime's time values sit on day 0, 30 December 1899.
QDateTime onDayZero(const QTime& t)
{
    return QDateTime(QDate(1899, 12, 30), t);
}

} // namespace

bool runtimeStrToInt(const QString& text, int& value)
{
    // Accepts leading spaces, one sign, then "$" or "0x" for hexadecimal. An empty digit part, any
    // other character (trailing spaces included) or too large a number returns false, and value is
    // then left untouched.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    qint64 acc = 0;
    // Decimal may go one past int's maximum so that "-2147483648" can be read. Hexadecimal takes
    // any 32-bit pattern, so "$FFFFFFFF" reads as -1.
    const qint64 limit = base == 16 ? qint64(0xFFFFFFFFLL) : qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        acc = acc * base + d;
        // Checked after every digit, so acc never exceeds limit times base plus one digit and
        // cannot overflow qint64. A decimal 2147483648 without a minus is then refused below.
        if (acc > limit)
            return false;
    }
    if (base == 10) {
        if (!negative && acc > std::numeric_limits<int>::max())
            return false;
        value = int(negative ? -acc : acc);
    } else {
        // Negated in unsigned arithmetic: "-$80000000" wraps to the lowest
        // value, as the runtime's conversion does, without overflow.
        const quint32 bits = negative ? 0u - quint32(acc) : quint32(acc);
        value = int(bits);
    }
    return true;
}

int dayOffsetOption(const QString& options)
{
    QString arg;
    int days = 0;
    // A \D argument that is not an integer counts as no offset rather than an error.
    if (switchArgument(options, QLatin1String("\\D"), arg) && !runtimeStrToInt(arg, days))
        days = 0;
    return days;
}

QString formatOption(const QString& options)
{
    QString arg;
    switchArgument(options, QLatin1String("\\F"), arg);
    return arg;
}

bool fieldValue(FieldHost& host, PrintSnapshot& data, TEFieldtype kind, const QString& options, QString& value)
{
    TPatient& p = data.Patient;
    TAppointments& appts = data.Appointments;
    const FormatSettings& fs = host.formatSettings();
    // Passes a value through the host's alias lookup with this token's options; enforce is set
    // only for the appointment reason.
    auto alias = [&](const QString& v, bool enforce = false) {
        return host.AliasLookup(v, options, enforce);
    };

    switch (kind) {
    case K::None:
    // Returning false makes Decodefield keep the output it was handed. A HospNumber token inside a
    // text therefore adds the empty string that substitute passes in.
    case K::HospNumber:
        return false;

    case K::ID: value = variantText(p.ID()); break;
    case K::Title: value = p.Title(); break;
    case K::Surname: value = p.Surname(); break;
    case K::Forename: value = p.Forename(); break;
    case K::Previousname: value = p.PreviousName(); break;
    case K::Inits: value = p.Forename().left(1); break;
    case K::Address1: value = p.Address1(); break;
    case K::Address2: value = p.Address2(); break;
    case K::Address3: value = p.Address3(); break;
    case K::Address4: value = p.Address4(); break;
    case K::Address5: value = p.Address5(); break;
    case K::PostCode: value = p.Postcode(); break;
    case K::PhoneNo: value = hasSwitch(options, QLatin1String("\\C")) ? p.MobTelNo() : p.TelNo(); break;
    case K::DOB: value = p.DOB(); break;
    case K::NHSNo: value = p.GetNHSNo(); break;
    case K::FullName: value = p.GetFullname(); break;
    case K::FullAddress: value = p.GetFullAddress(); break;
    case K::ShortAddress: value = p.GetShortAddress(); break;
    case K::FullAddress1Line: value = p.GetFullAddress1(); break;
    case K::ShortAddress1Line: value = p.GetShortAddress1(); break;
    case K::ShortAddress4Lines: value = p.GetShortAddress4(); break;

    case K::Date:
        // Only Date and Datetime take the \D offset: [DATE "\D1"] gives tomorrow's date. Time
        // always uses the present moment.
        value = FormatDateTime(pictureOr(options, DefaultDateFormat), shiftedNow(host, dayOffsetOption(options)), fs);
        break;
    case K::Time:
        value = FormatDateTime(pictureOr(options, DefaultTimeFormat), host.now(), fs);
        break;
    case K::Datetime:
        value = FormatDateTime(pictureOr(options, DefaultDateTimeFormat),
                               shiftedNow(host, dayOffsetOption(options)), fs);
        break;

    case K::Sex: value = alias(p.Sex()); break;
    case K::Age: value = FormatAge(p.DOB(), host.now().date(), fs); break;
    case K::RegisteredGP: value = alias(variantText(p.RegisteredGP())); break;
    case K::UsualGP: value = alias(variantText(p.GetUsualGP())); break;
    // Once a snapshot is taken, every page uses the user read with it, even if the host's current
    // user changes later. Without a clinical interface the value is empty.
    case K::CurrentUser:
        // A print shows the user read with its patient, on every page.
        if (host.hasClinicalInterface())
            value = alias(variantText(data.SnapshotTaken ? data.CurrentUser : host.GetCurrentUserID()));
        else
            value.clear();
        break;
    case K::WINUSER: value = alias(host.WindowsUserName()); break;

    case K::LVAR1: value = host.fixedVariable(QStringLiteral("LVAR1")); break;
    case K::LVAR2: value = host.fixedVariable(QStringLiteral("LVAR2")); break;
    case K::LVAR3: value = host.fixedVariable(QStringLiteral("LVAR3")); break;
    case K::SVAR1: value = host.fixedVariable(QStringLiteral("SVAR1")); break;
    case K::SVAR2: value = host.fixedVariable(QStringLiteral("SVAR2")); break;
    case K::SVAR3: value = host.fixedVariable(QStringLiteral("SVAR3")); break;
    case K::PVAR1:
    case K::PVAR2:
    case K::PVAR3: value = host.ResolvePromptVariable(kind, options); break;

    case K::ApPatname: value = appts.Patientname(); break;
    case K::APNHSNo: value = appts.GetNHSNo(); break;
    case K::ApSite:
    case K::ApDate:
    case K::ApTime:
    case K::ApClinician:
    case K::APReason: {
        // With no current appointment, every appointment detail field is empty rather than an
        // error.
        const TAppointment* a = appts.Current();
        if (!a) {
            value.clear();
            break;
        }
        if (kind == K::ApSite) {
            value = alias(a->Site());
        } else if (kind == K::ApClinician) {
            value = alias(a->Clinician());
        } else if (kind == K::APReason) {
            value = alias(a->Reason(), host.enforcereasonlookup());
        } else if (kind == K::ApDate) {
            const QDate d = StrToDate(a->Date(), fs);
            value = FormatDateTime(pictureOr(options, DefaultDateFormat), QDateTime(d, QTime(0, 0)), fs);
        } else {
            const QTime t = StrToTime(a->Time(), fs);
            value = FormatDateTime(pictureOr(options, DefaultTimeFormat), onDayZero(t), fs);
            if (host.suppressampm()) {
                // With suppressampm set, every "am" and "pm" in the text is removed regardless of
                // case, and the space before it stays: "2:30 pm" becomes "2:30 ".
                value.remove(QLatin1String("am"), Qt::CaseInsensitive);
                value.remove(QLatin1String("pm"), Qt::CaseInsensitive);
            }
        }
        break;
    }
    }
    return true;
}

QString FormatAge(const QString& dateOfBirth, const QDate& today, const FormatSettings& fs)
{
    if (dateOfBirth.isEmpty())
        return {};
    QDate born;
    if (!TryStrToDate(dateOfBirth, born, fs) || !born.isValid() || !today.isValid())
        return {};

    struct Ymd {
        int y, m, d;
    };
    // The last day of a month counts as day 0 of the next, so that a birthday
    // on the 31st comes round on the last day of a shorter month.
    auto split = [](const QDate& date) {
        Ymd r{date.year(), date.month(), date.day()};
        // Born 31 January and seen on 28 February of a non-leap year, both dates split to day 0 of
        // the next month, so the age is exactly "1 mths".
        if (r.d == date.daysInMonth()) {
            r.d = 0;
            if (++r.m > 12) {
                r.m = 1;
                ++r.y;
            }
        }
        return r;
    };
    // A date of birth after today is handled by swapping the two dates, so the age counts the same
    // way on either side of today.
    const bool bornFirst = born <= today;
    const Ymd earlier = split(bornFirst ? born : today);
    Ymd later = split(bornFirst ? today : born);

    // Borrows a month when the day difference is negative. Born 20 March and seen 5 May gives days
    // -15. The later month becomes April, and adding April's 30 days gives 15 days with months 4 -
    // 3 = 1.
    int days = later.d - earlier.d;
    if (days < 0) {
        if (--later.m < 1) {
            later.m = 12;
            --later.y;
        }
        days += QDate(later.y, later.m, 1).daysInMonth();
    }
    int months = later.m - earlier.m;
    if (months < 0) {
        // Borrows a year when the month difference is negative. Born in November 2020 and seen on
        // the same day in March 2023, months -8 becomes 4 and years comes out as 2.
        months += 12;
        --later.y;
    }
    const int years = later.y - earlier.y;

    // Only the largest unit is shown: 2 years and 4 months prints "2 yrs". Born today gives empty
    // text.
    if (years > 0)
        return QStringLiteral("%1 yrs").arg(years);
    if (months > 0)
        return QStringLiteral("%1 mths").arg(months);
    if (days > 0)
        return QStringLiteral("%1 days").arg(days);
    return {};
}
