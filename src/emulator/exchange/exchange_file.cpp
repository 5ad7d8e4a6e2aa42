/*
 * Writes the exchange file through IniFile, grouping each multi-key change into one Update call so
 * that it lands as a single replacement. Open Patient writes the patient keys, the current user
 * and the appointments. Close Patient blanks the patient keys but keeps CURRENTUSER. The
 * appointment list can be replaced alone, and writeCurrentUser changes one key directly.
 */
#include "emulator/exchange/exchange_file.h"

#include "platform/ini.h"

#include <QDir>

namespace {

const QString kPatient = QStringLiteral("patient");
const QString kAppointments = QStringLiteral("appointments");
const QString kCurrentUser = QStringLiteral("CURRENTUSER");

// The patient keys Close Patient empties, in the order Open Patient writes them.
const char* const kPatientKeys[] = {"ID", "TITLE", "SURNAME", "FORENAME", "ADDRESS1", "ADDRESS2",
                                    "ADDRESS3", "ADDRESS4", "ADDRESS5", "POSTCODE", "TELNO", "NHSNO",
                                    "DOB", "REGISTEREDGP", "SEX", "PREVIOUSNAME"};

} // namespace

ExchangeFile ExchangeFile::inFolder(const QString& folder)
{
    // QDir::filePath joins the folder and the name, so a trailing slash on folder does no harm.
    return ExchangeFile(QDir(folder).filePath(fileName()));
}

ExchangeFile::ExchangeFile(QString path) : path_(std::move(path)) {}

namespace {

void putAppointments(IniEdit& ini, const QList<ExchangeAppointment>& appointments)
{
    // Erasing first is what clears the old numbered keys: after a list of three and then a list of
    // one, Date2 and Date3 would otherwise remain beside Count=1.
    ini.EraseSection(kAppointments);
    ini.WriteInteger(kAppointments, QStringLiteral("Count"), int(appointments.size()));
    int n = 0;
    for (const ExchangeAppointment& a : appointments) {
        // Numbering starts at 1, so the last suffix written equals Count.
        const QString suffix = QString::number(++n);
        ini.WriteString(kAppointments, QStringLiteral("Date") + suffix, a.Date);
        ini.WriteString(kAppointments, QStringLiteral("Time") + suffix, a.Time);
        ini.WriteString(kAppointments, QStringLiteral("Clinician") + suffix, a.Clinician);
        ini.WriteString(kAppointments, QStringLiteral("Site") + suffix, a.Site);
    }
}

} // namespace

// Each publication is one replacement of the file under its lock, so the
// bridge never reads one patient's identifier with another's name.
void ExchangeFile::writeOpenPatient(const ExchangePatient& p, const QString& currentUser,
                                    const QList<ExchangeAppointment>& appointments)
{
    IniFile(path_).Update([&](IniEdit& ini) {
        auto w = [&](const char* key, const QString& value) { ini.WriteString(kPatient, QLatin1String(key), value); };
        w("ID", QString::number(p.ID));
        w("TITLE", p.Title);
        w("SURNAME", p.Surname);
        w("FORENAME", p.Forename);
        w("ADDRESS1", p.Address1);
        w("ADDRESS2", p.Address2);
        w("ADDRESS3", p.Address3);
        w("ADDRESS4", p.Address4);
        w("ADDRESS5", p.Address5);
        w("POSTCODE", p.Postcode);
        w("TELNO", p.TelNo);
        w("NHSNO", p.NHSNo);
        w("DOB", p.DOB);
        w("POSTCODE", p.Postcode);
        w("REGISTEREDGP", p.RegGP);
        w("SEX", p.Sex);
        w("PREVIOUSNAME", p.Previousname);
        // CURRENTUSER lives in the patient section, not in a section of its own.
        ini.WriteString(kPatient, kCurrentUser, currentUser);
        putAppointments(ini, appointments);
    });
}

void ExchangeFile::writeAppointments(const QList<ExchangeAppointment>& appointments)
{
    IniFile(path_).Update([&](IniEdit& ini) { putAppointments(ini, appointments); });
}

void ExchangeFile::writeClosePatient()
{
    IniFile(path_).Update([&](IniEdit& ini) {
        // Keys are written empty rather than removed, so a reader still finds the section with
        // blank values.
        for (const char* key : kPatientKeys)
            ini.WriteString(kPatient, QLatin1String(key), QString());
        ini.EraseSection(kAppointments);
    });
}

void ExchangeFile::writeCurrentUser(const QString& currentUser)
{
    // A single direct write with no Update, since only one key changes.
    IniFile(path_).WriteString(kPatient, kCurrentUser, currentUser);
}
