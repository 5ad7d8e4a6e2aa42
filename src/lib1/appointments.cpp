/*
 * Holds one patient's appointments as owned records in a vector, with one cursor index shared by
 * GetAppt, Islast, Islastenabled and Enableall. The sorts read each appointment's Date and Time
 * into a Moment with the regional formats. They build every key first and then reorder the owned
 * pointers by a stable sort of positions. GetXML and SetXML write and read the Appointments
 * document through the xml helpers, and the older layout leaves out Reason.
 */
#include "lib1/appointments.h"

#include "lib1/nhs_number.h"
#include "lib1/xmlutils.h"
#include "platform/datetime.h"

#include <algorithm>
#include <compare>
#include <numeric>

namespace {

// A wall-clock moment. Kept as date and time rather than a local QDateTime,
// which is invalid inside a daylight-saving gap and would then misorder.
struct Moment {
    QDate date;
    QTime time;
    auto operator<=>(const Moment& other) const
    {
        // Julian day numbers order dates across month and year ends: 31/12/2024 sorts before
        // 01/01/2025 because its day number is one lower.
        if (auto c = date.toJulianDay() <=> other.date.toJulianDay(); c != 0)
            return c;
        return time.msecsSinceStartOfDay() <=> other.time.msecsSinceStartOfDay();
    }
    bool operator==(const Moment&) const = default;
};

// The appointment's moment, read with the regional short date and time
// formats; raises EConvertError when it does not read.
Moment moment(const TAppointment& a)
{
    const QDateTime m = StrToDateTime(a.Date() + QLatin1Char(' ') + a.Time(), defaultFormatSettings());
    return Moment{m.date(), m.time()};
}

QString siteDateKey(const TAppointment& a)
{
    const Moment m = moment(a);
    // Zero-padded year, month, day, hour and minute make text order follow time order, so "Leeds
    // 2025 03 07 09 05" sorts before "Leeds 2025 03 07 14 30" in the case-insensitive compare.
    return a.Site() + QLatin1Char(' ') + m.date.toString(QStringLiteral("yyyy MM dd")) + QLatin1Char(' ')
        + m.time.toString(QStringLiteral("HH mm"));
}

int compareMoments(const Moment& a, const Moment& b)
{
    // Built from the less-than of Moment alone, so equal moments give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QString TAppointments::GetNHSNo() const
{
    return GroupNHSNo(FNHSNo);
}

void TAppointments::SetNHSNo(const QString& Value)
{
    FNHSNo = StripNHSNo(Value);
}

void TAppointments::Clear()
{
    FPatientname.clear();
    FAppts.clear();
}

void TAppointments::Add(const QString& aSite, const QString& aDate, const QString& aTime, const QString& aClinician,
                        const QString& aReason)
{
    auto appt = std::make_unique<TAppointment>();
    appt->SetSite(aSite);
    appt->SetDate(aDate);
    appt->SetTime(aTime);
    appt->SetClinician(aClinician);
    appt->SetReason(aReason);
    FAppts.push_back(std::move(appt));
}

void TAppointments::Add(const QString& aSite, const QString& aDate, const QString& aTime, const QString& aClinician)
{
    Add(aSite, aDate, aTime, aClinician, QString());
}

TAppointment* TAppointments::Nth(int apptindex) const
{
    if (apptindex < 0 || apptindex >= int(FAppts.size()))
        return nullptr;
    return FAppts[size_t(apptindex)].get();
}

int TAppointments::getcount(int Index) const
{
    // Any Index other than 2 gives the full size.
    if (Index == 2)
        return int(std::count_if(FAppts.cbegin(), FAppts.cend(), [](const auto& a) { return a->Enabled(); }));
    return int(FAppts.size());
}

TAppointment* TAppointments::GetAppt(int Index)
{
    // Every step on an empty list resets the cursor to 0 and returns nullptr, so the steps below
    // can assume at least one appointment exists.
    if (FAppts.empty()) {
        Fapptindex = 0;
        return nullptr;
    }
    switch (Index) {
    case 1: Fapptindex = 0; break;
    case 2: ++Fapptindex; break;
    case 3: --Fapptindex; break;
    case 4: Fapptindex = Count() - 1; break;
    case 6: {
        TAppointment* current = nullptr;
        // Each pass's GetAppt(5) clamps the cursor to the last position, so the loop stops there
        // or on the first enabled appointment after the start. Starting on the last appointment
        // returns that one.
        do {
            ++Fapptindex;
            current = GetAppt(5);
        } while (!current->Enabled() && !Islast());
        break;
    }
    case 7: {
        TAppointment* first = GetAppt(1);
        // The cursor is now 0, so the search for an enabled one starts after the first.
        if (!first->Enabled())
            return GetAppt(6);
        break;
    }
    default: break;
    }
    // The clamp keeps Next at the end and Prior at the start in place: with 3 appointments, Next
    // from index 2 gives 3, which is clamped back to 2.
    if (Fapptindex >= Count())
        Fapptindex = Count() - 1;
    if (Fapptindex < 0)
        Fapptindex = 0;
    return Nth(Fapptindex);
}

bool TAppointments::GetIslastenabled() const
{
    // Scans from the end for the last enabled appointment and compares its position with the
    // cursor; false when none is enabled.
    for (int i = Count() - 1; i >= 0; --i) {
        if (FAppts[size_t(i)]->Enabled())
            return i == Fapptindex;
    }
    return false;
}

void TAppointments::Enableall()
{
    if (FAppts.empty())
        return;
    // Walks with the shared cursor, so afterwards the cursor stands on the last appointment.
    First()->SetEnabled(true);
    while (!Islast())
        Next()->SetEnabled(true);
    Current()->SetEnabled(true);
}

int TAppointments::CompareBySiteAndDate(const TAppointment& a, const TAppointment& b)
{
    // Compares the same text keys that Sortsitedate builds.
    return siteDateKey(a).compare(siteDateKey(b), Qt::CaseInsensitive);
}

int TAppointments::CompareByDateTime(const TAppointment& a, const TAppointment& b)
{
    return compareMoments(moment(a), moment(b));
}

void TAppointments::Sortsitedate()
{
    // Every key is made before anything moves, so an appointment that does
    // not convert leaves the list untouched.
    std::vector<QString> keys;
    keys.reserve(FAppts.size());
    for (const auto& a : FAppts)
        keys.push_back(siteDateKey(*a));
    // Sorting positions keeps each key next to its appointment. The owned records are then moved
    // into the new order.
    std::vector<size_t> order(FAppts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t x, size_t y) {
        return keys[x].compare(keys[y], Qt::CaseInsensitive) < 0;
    });
    std::vector<std::unique_ptr<TAppointment>> sorted;
    sorted.reserve(FAppts.size());
    for (size_t i : order)
        sorted.push_back(std::move(FAppts[i]));
    FAppts = std::move(sorted);
}

void TAppointments::Sortdate()
{
    // As in Sortsitedate, every moment is read before anything moves.
    std::vector<Moment> keys;
    keys.reserve(FAppts.size());
    for (const auto& a : FAppts)
        keys.push_back(moment(*a));
    std::vector<size_t> order(FAppts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t x, size_t y) { return keys[x] < keys[y]; });
    std::vector<std::unique_ptr<TAppointment>> sorted;
    sorted.reserve(FAppts.size());
    for (size_t i : order)
        sorted.push_back(std::move(FAppts[i]));
    FAppts = std::move(sorted);
}

QString TAppointments::GetXML() const
{
    QDomDocument doc = NewXmlDocument(QStringLiteral("Appointments"));
    QDomElement patient = QuickRecordCreate(doc, QStringLiteral("Patient"));
    QuickElementCreate(doc, patient, QStringLiteral("PatientName"), FPatientname);
    QuickElementCreate(doc, patient, QStringLiteral("NHSNo"), GetNHSNo());
    for (const auto& a : FAppts) {
        QDomElement rec = QuickRecordCreate(doc, QStringLiteral("Appointment"));
        QuickElementCreate(doc, rec, QStringLiteral("Site"), a->Site());
        QuickElementCreate(doc, rec, QStringLiteral("Date"), a->Date());
        QuickElementCreate(doc, rec, QStringLiteral("Time"), a->Time());
        QuickElementCreate(doc, rec, QStringLiteral("Clinician"), a->Clinician());
        // The older layout leaves out the Reason element.
        if (layout_ != DataLayout::Older)
            QuickElementCreate(doc, rec, QStringLiteral("Reason"), a->Reason());
    }
    return XmlDocumentText(doc);
}

void TAppointments::SetXML(const QString& Value)
{
    // The list is cleared before the empty check, so an empty text gives an empty list. FXML is
    // only replaced by a non-empty text.
    Clear();
    if (Value.isEmpty())
        return;
    FXML = Value;
    try {
        QDomDocument doc;
        if (!ParseXmlDocument(Value, doc))
            return;
        const QDomElement appts = doc.firstChildElement(QStringLiteral("Appointments"));
        if (appts.isNull())
            return;
        const QDomElement patient = appts.firstChildElement(QStringLiteral("Patient"));
        FPatientname = getXMLtext(patient, QStringLiteral("PatientName"));
        SetNHSNo(getXMLtext(patient, QStringLiteral("NHSNo")));
        const QString name = QStringLiteral("Appointment");
        // Each Appointment child is added in document order through the five-field Add, so every
        // appointment read starts enabled.
        for (QDomElement e = appts.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) {
            Add(getXMLtext(e, QStringLiteral("Site")), getXMLtext(e, QStringLiteral("Date")),
                getXMLtext(e, QStringLiteral("Time")), getXMLtext(e, QStringLiteral("Clinician")),
                getXMLtext(e, QStringLiteral("Reason")));
        }
    } catch (...) {
        // What was read before the fault stays in the list.
    }
}
