#pragma once
// A stand-in for the shell behind the field tokens: a fixed clock, pinned UK
// regional settings, a fixture patient with appointments, an alias table, the
// fixed and prompt variables, and an event log kept in memory.

#include "label/fields.h"
#include "label/standalonehost.h"
#include "platform/exception.h"
#include "qstring_printer.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

class FakeFieldHost : public StandaloneFieldHost {
public:
    FakeFieldHost()
    {
        fs = FormatSettings::uk();
        fs.DateSeparator = QLatin1Char('/');
        fs.TimeSeparator = QLatin1Char(':');
        fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        fs.LongDateFormat = QStringLiteral("dd mmmm yyyy");
        fs.ShortTimeFormat = QStringLiteral("hh:nn");
        fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
        fs.TimeAMString = QStringLiteral("AM");
        fs.TimePMString = QStringLiteral("PM");
        load();
    }

    // Saturday 15 June 2024, 14:05:09.
    QDateTime clock{QDate(2024, 6, 15), QTime(14, 5, 9)};
    FormatSettings fs;
    // What the engine reads the patient and appointments from.
    PrintSnapshot data;
    TPatient& pat = data.Patient;
    TAppointments& appts = data.Appointments;

    bool suppress = false;
    bool enforceReason = true;
    QHash<QString, QString> fixed{{"LVAR1", "Surgery A"}, {"LVAR2", "Room 2"}, {"LVAR3", ""},
                                  {"SVAR1", "Practice"}, {"SVAR2", "Leeds"}, {"SVAR3", "x y"}};
    // Exact candidates (case ignored) and their aliases, in table order.
    QList<QPair<QString, QString>> aliases{{"F", "Female"}, {"M", "Male"}, {"DRWHO", "Dr Who"},
                                           {"Main Site", "Main"}, {"Flu jab", "Influenza"},
                                           {"SMITHGP", "Smith (GP)"}};
    bool clinicalBound = true;
    QString currentUser = QStringLiteral("drwho");
    QString winUser = QStringLiteral("jsmith");
    QStringList log;
    bool failLog = false;

    // Prompt variables: the remembered value, the persist flag and the
    // question the user answers (nullopt: closed without choosing).
    QString remembered[3];
    bool persists[3] = {false, false, false};
    int asked[3] = {0, 0, 0};
    std::function<std::optional<QString>(int)> answer = [](int i) {
        return std::optional<QString>(QStringLiteral("Answer%1").arg(i + 1));
    };
    // Runs while the prompt "dialog" is up, as a nested message loop would.
    std::function<void()> duringPrompt;

    // A print's snapshot read with the given user; the clinical system has
    // moved on to another since.
    void takeSnapshotUser(const QString& user)
    {
        data.SnapshotTaken = true;
        data.CurrentUser = user;
        currentUser = QStringLiteral("nobody");
    }

    // What the print start does with the remembered answers.
    void ClearPromptValuesForPrint() override
    {
        for (int i = 0; i < 3; ++i)
            if (!persists[i])
                remembered[i].clear();
    }

    bool suppressampm() const override { return suppress; }
    bool enforcereasonlookup() const override { return enforceReason; }
    QString fixedVariable(const QString& name) const override { return fixed.value(name); }

    QString AliasLookup(const QString& value, const QString& options, bool enforce) override
    {
        const QString upper = options.toUpper();
        QString suffix;
        const qsizetype m = upper.indexOf(QLatin1String("\\M"));
        if (m >= 0) {
            suffix = upper.mid(m + 2);
            suffix = suffix.left(suffix.indexOf(QLatin1Char('\\')) < 0 ? suffix.size()
                                                                        : suffix.indexOf(QLatin1Char('\\')));
        }
        const QString candidate = value + suffix;
        if (candidate == QLatin1String("BADMASK"))
            throw EMaskException(QStringLiteral("'[abc' is an invalid mask at (5)"));
        QString result;
        for (const auto& row : aliases) {
            if (row.first.compare(candidate, Qt::CaseInsensitive) == 0) {
                result = row.second;
                break;
            }
        }
        if (result.isEmpty() && !enforce)
            result = candidate;
        return result;
    }

    QString ResolvePromptVariable(TEFieldtype kind, const QString& options) override
    {
        const int i = int(kind) - int(TEFieldtype::PVAR1);
        if (i < 0 || i > 2)
            return {};
        if (remembered[i].isEmpty()) {
            ++asked[i];
            if (duringPrompt)
                duringPrompt();
            const std::optional<QString> chosen = answer(i);
            if (!chosen)
                throw Exception(QStringLiteral("List index out of bounds (-1)"));
            remembered[i] = *chosen;
        }
        return AliasLookup(remembered[i], options, false);
    }

    bool hasClinicalInterface() const override { return clinicalBound; }
    QVariant GetCurrentUserID() override { return currentUser; }
    QString WindowsUserName() override { return winUser; }

    void EventLog(const QString& message) override
    {
        if (failLog)
            throw EInOutError(QStringLiteral("I/O error 5"));
        log << message;
    }

    QDateTime now() const override { return clock; }
    const FormatSettings& formatSettings() const override { return fs; }

    // The patient and appointments arrive as the exchange documents do.
    QList<QPair<QString, QString>> patientFields{
        {"ID", "12345"}, {"Title", "Mrs"}, {"Surname", "Smith"}, {"Forename", "Jane"},
        {"PreviousName", "Jones"}, {"Sex", "F"}, {"TelNo", "0113 496 0000"},
        {"MobTelNo", "07700 900123"}, {"DOB", "02/03/1950"}, {"NHSNo", "4010232137"},
        {"Address1", "1 High Street"}, {"Address2", "Headingley"}, {"Address3", "Leeds"},
        {"Address4", "West Yorkshire"}, {"Address5", ""}, {"Postcode", "LS6 1AA"},
        {"RegisteredGP", "Dr Jones"}, {"UsualGP", "Dr Brown"}};
    struct Appt {
        QString site, date, time, clinician, reason;
    };
    QList<Appt> apptRows{
        {"Main Site", "17/06/2024", "09:30", "DRWHO", "Flu jab"},
        {"Branch", "1/7/2024", "14:45", "Nurse Ann", "Dressing"},
        {"Main Site", "31/02/2024", "25:00", "X", "Review"}};

    void setPatientField(const QString& name, const QString& value);
    // Reads the documents into the objects; the cursor goes to appointment
    // `current` (0-based), or stays put on an empty list.
    void load(int current = 0);
};

inline void FakeFieldHost::setPatientField(const QString& name, const QString& value)
{
    for (auto& f : patientFields)
        if (f.first == name)
            f.second = value;
}

inline void FakeFieldHost::load(int current)
{
    auto element = [](const QString& name, const QString& value) {
        return QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
    };
    QString patientDoc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Patient><PatientData>");
    for (const auto& f : patientFields)
        patientDoc += element(f.first, f.second);
    patientDoc += QStringLiteral("</PatientData></Patient>\r\n");
    pat.SetXML(patientDoc);

    QString apptDoc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Appointments><Patient>")
                      + element("PatientName", "Mrs Jane Smith") + element("NHSNo", "401 023 2137")
                      + QStringLiteral("</Patient>");
    for (const Appt& a : apptRows)
        apptDoc += QStringLiteral("<Appointment>") + element("Site", a.site) + element("Date", a.date)
                   + element("Time", a.time) + element("Clinician", a.clinician)
                   + element("Reason", a.reason) + QStringLiteral("</Appointment>");
    apptDoc += QStringLiteral("</Appointments>\r\n");
    appts.SetXML(apptDoc);

    appts.First();
    for (int i = 0; i < current; ++i)
        appts.Next();
}
