#include "bridges/demo/datamodule_dum.h"

#include "platform/datetime.h"
#include "platform/exception.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <random>

namespace {

const QString kPatient = QStringLiteral("Patient");
const QString kpatient = QStringLiteral("patient");
const QString kAppointments = QStringLiteral("Appointments");

// The library's own pseudo-random source, never seeded: every load of the
// library draws the same sequence.
std::mt19937& randomSource()
{
    static std::mt19937 source;
    return source;
}

// The runtime's StrToInt: decimal with an optional sign, or hexadecimal after
// "$" or "0x"; anything else, or a number beyond 32 bits, raises.
int32_t StrToInt(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    static const QRegularExpression hex(QStringLiteral("^([+-]?)(?:\\$|0[xX])([0-9A-Fa-f]{1,16})$"));
    if (const auto m = hex.match(t); m.hasMatch()) {
        const qulonglong u = m.captured(2).toULongLong(&ok, 16);
        ok = ok && u <= 0xFFFFFFFFull;
        // A hexadecimal text is read as the 32-bit pattern it spells.
        v = ok ? qlonglong(int32_t(uint32_t(u))) : 0;
        if (m.captured(1) == QLatin1String("-"))
            v = -v;
    } else {
        v = t.toLongLong(&ok, 10);
    }
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int32_t(v);
}

// The identifier of the patient a reading of the file holds: its number,
// nothing when there is none, or the text as it stands when it is no number
// (so that it matches no identifier asked for).
QVariant fileIdentifier(const IniSnapshot& file)
{
    const QString id = file.ReadString(kpatient, QStringLiteral("ID"), QString());
    if (id.isEmpty())
        return {};
    try {
        return QVariant(StrToInt(id));
    } catch (const Exception&) {
        return QVariant(id);
    }
}

} // namespace

QString hostProgramFolder()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QDateTime GetRandomDateTime(const QDateTime& From, const QDateTime& To)
{
    const double from = DateTimeToNumber(From);
    const double to = DateTimeToNumber(To);
    const qint64 k = qint64(std::floor(to)) - qint64(std::floor(from)) + 1;
    std::uniform_int_distribution<qint64> day(0, std::max<qint64>(k, 1) - 1);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    const qint64 r = day(randomSource());
    const double f = fraction(randomSource());
    return NumberToDateTime(from + double(r) + 8.0 / 24.0 + f * 9.0 / 24.0);
}

TDM::TDM() : ini(QDir(hostProgramFolder()).filePath(QStringLiteral("ZIDA.ini"))) {}

TDM::~TDM() = default;

int32_t TDM::login(const QString&, const QString&, const QString&)
{
    return 0;
}

int32_t TDM::getpatientID()
{
    const QString id = ini.ReadString(kpatient, QStringLiteral("ID"), QString());
    if (id.isEmpty())
        return 0;
    return StrToInt(id);
}

void TDM::GetCurrentUserID(QVariant& Result)
{
    Result = ini.ReadString(kpatient, QStringLiteral("CURRENTUSER"), QString());
}

void TDM::Readcurrentpatient(int32_t)
{
    // One reading of the file for the whole patient: the emulator replaces
    // it whole, so every field belongs to the same patient. The document
    // carries the identifier of the patient the file holds now, which the
    // caller compares with the one it asked for: the emulator may have
    // opened another patient since.
    const IniSnapshot file = ini.Snapshot();
    auto read = [&](const char* key) { return file.ReadString(kPatient, QLatin1String(key), QString()); };
    patient.SetID(fileIdentifier(file));
    patient.SetSurname(read("Surname"));
    patient.SetForename(read("FORENAME"));
    patient.SetPreviousName(read("PREVIOUSNAME"));
    patient.SetAddress1(read("Address1"));
    patient.SetAddress2(read("Address2"));
    patient.SetAddress3(read("Address3"));
    patient.SetAddress4(read("Address4"));
    patient.SetAddress5(read("Address5"));
    patient.SetPostcode(read("Postcode"));
    patient.SetTelNo(read("TelNo"));
    patient.SetNHSNo(read("NHSNo"));
    patient.SetDOB(read("DOB"));
    patient.SetTitle(read("Title"));
    patient.SetSex(read("Sex"));
    patient.SetRegisteredGP(QString());
    patient.SetUsualGP(QString());
}

void TDM::GetPatientfromID(int32_t PatID, QString& Result)
{
    Readcurrentpatient(PatID);
    Result = patient.GetXML();
}

void TDM::GetAppts(int32_t, int16_t, QString& Result)
{
    appointments.Clear();
    // One reading of the file: the list, and whose it is. The emulator may
    // have opened another patient since the caller asked for the patient;
    // the NHS number says whose appointments these are.
    const IniSnapshot file = ini.Snapshot();
    auto readPatient = [&](const char* key) { return file.ReadString(kPatient, QLatin1String(key), QString()); };
    // Name and NHS number from this same reading, also for an empty list:
    // nothing of an earlier answer stays in this one.
    const QString name = readPatient("Title") + QLatin1Char(' ') + readPatient("FORENAME") + QLatin1Char(' ')
                         + readPatient("Surname");
    appointments.SetPatientname(name.trimmed().isEmpty() ? QString() : name);
    appointments.SetNHSNo(readPatient("NHSNo"));
    int count = file.ReadInteger(kAppointments, QStringLiteral("Count"), 0);
    // A count beyond the last numbered key would only add empty appointments
    // (and a huge one would never end): stop at the last key present.
    int lastKey = 0;
    static const QRegularExpression numbered(QStringLiteral("^(?:site|date|time|clinician)(\\d{1,9})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& key : file.ReadSection(kAppointments))
        if (const auto m = numbered.match(key); m.hasMatch())
            lastKey = std::max(lastKey, m.captured(1).toInt());
    count = std::min(count, lastKey);

    for (int n = 1; n <= count; ++n) {
        auto readAppt = [&](const char* key) {
            return file.ReadString(kAppointments, QLatin1String(key) + QString::number(n), QString());
        };
        const QString site = readAppt("Site"), date = readAppt("Date"), time = readAppt("Time"),
                      clinician = readAppt("Clinician");
        appointments.Add(site, date, time, clinician);
    }
    Result = appointments.GetXML();
}

void TDM::GetReferrals(QString& Result)
{
    struct Sample {
        const char* id;
        const char* consultant;
        const char* hospital;
        const char* dept;
        const char* problem;
    };
    static const Sample samples[] = {
        {"12345", "Mr A Sample", "Sample Infirmary", "ENT", "Earache"},
        {"54321", "Dr B Sample", "Test General Hospital", "General Medicine", "Asthma"},
        {"99999", "Mr C Sample", "Sample Infirmary", "Urology", "Prostatism"},
    };
    referrals.Clear();
    for (const Sample& s : samples) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString date = FormatDateTime(QStringLiteral("d/m/yyyy"), GetRandomDateTime(now.addDays(-30), now));
        referrals.Add(QLatin1String(s.id), date, QLatin1String(s.consultant), QLatin1String(s.hospital),
                      QLatin1String(s.dept), QLatin1String(s.problem), 1, 1);
    }
    Result = referrals.GetXML();
}
