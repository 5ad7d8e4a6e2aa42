/*
 * Builds the single-line requests sent to SystmOne and reads its XML answers into the program's
 * patient, appointment and user objects. Trace copies hide the API key in a request and every text
 * and quoted value in an answer, keeping only the tags. responseOf checks each answer's envelope
 * and yields Response, which FillUsers and FillPatientRecord then read. Clinician names in a
 * record are looked up in whatever the users hold at that moment.
 */
#include "bridges/systm/clientintegration.h"

#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/users.h"
#include "lib1/utils.h"
#include "lib1/xmlutils.h"
#include "platform/exception.h"

#include <QDomDocument>

namespace {

QByteArray singleByte(const QString& text)
{
    return text.toLatin1();
}

// doc belongs to the caller and is filled here; any envelope fault raises, so callers never get a
// null Response.
QDomElement responseOf(const QString& answer, QDomDocument& doc)
{
    if (!ParseXmlDocument(answer, doc))
        throw Exception(QStringLiteral("The answer is not well-formed XML"));
    const QDomElement root = doc.firstChildElement(QStringLiteral("ClientIntegrationResponse"));
    if (root.isNull())
        throw Exception(QStringLiteral("The answer has no ClientIntegrationResponse"));
    const QDomElement response = root.firstChildElement(QStringLiteral("Response"));
    if (response.isNull()) {
        // A refusal (an API key SystmOne does not know, say) comes as an
        // answer without Response; its text is the reason.
        const QString said = root.text().simplified().left(200);
        // The reason is the root's text with whitespace collapsed and cut to 200 characters; an
        // empty one gives the bare message.
        throw Exception(said.isEmpty() ? QStringLiteral("The answer has no Response")
                                       : QStringLiteral("The answer has no Response: %1").arg(said));
    }
    return response;
}

int wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

} // namespace

// Params goes in as raw bytes, which is how callers pass an XML filter as the function's
// parameters.
QByteArray BuildRequestLine(const QString& APIKey, const QString& DeviceID, const QString& Function,
                            const QString& Params)
{
    QByteArray line;
    line += "<ClientIntegrationRequest><APIKey>";
    line += singleByte(APIKey);
    line += "</APIKey><DeviceID>";
    line += singleByte(DeviceID);
    line += "</DeviceID>";
    line += "<DeviceVersion>v1.0</DeviceVersion><RequestUID>623B50C6-D537-22F4-B336-574621165461";
    line += "\x91\x92";
    line += "  </RequestUID><Function>";
    line += singleByte(Function);
    line += "</Function><FunctionVersion>1.0</FunctionVersion><FunctionParameters>";
    line += singleByte(Params);
    line += "</FunctionParameters></ClientIntegrationRequest>";
    line += "\r\n";
    return line;
}

// The key is the text between the first <APIKey> and the </APIKey> after it; if either tag is
// absent the line comes back unchanged.
QByteArray TraceRequestLine(const QByteArray& requestLine, const QString& APIKey)
{
    const QByteArray open = "<APIKey>", close = "</APIKey>";
    const qsizetype start = requestLine.indexOf(open);
    const qsizetype end = requestLine.indexOf(close, start);
    if (start < 0 || end < 0)
        return requestLine;
    QByteArray traced = requestLine;
    const qsizetype from = start + open.size();
    // One '*' per Latin-1 byte of the key passed in, but at least one: a 12-character key becomes
    // twelve stars and an empty key one.
    traced.replace(from, end - from, QByteArray(qMax<qsizetype>(singleByte(APIKey).size(), 1), '*'));
    return traced;
}

QByteArray TraceAnswer(const QByteArray& answer)
{
    // Two passes over a copy. The first stars each non-blank byte outside tags, and the second
    // stars what lies between quotes inside a tag. So <A x="12">Bob</A> becomes <A x="**">***</A>.
    QByteArray traced = answer;
    bool inTag = false;
    for (char& c : traced) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        // Attribute values inside tags are masked as well.
        else if (!inTag && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            c = '*';
    }
    // Attribute values: between quotes inside a tag.
    inTag = false;
    // quote holds the opening quote character; only the same character closes it, so a ' inside
    // "..." is masked too.
    char quote = 0;
    for (char& c : traced) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                c = '*';
        } else if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (inTag && (c == '"' || c == '\'')) {
            quote = c;
        }
    }
    return traced;
}

// S changes in place as well as being copied, and callers pass one string for both. With S "A", T
// "B" and Sep " / ", both become "A / B".
void JoinStrings(QString& S, const QString& T, QString& Joined, const QString& Sep)
{
    if (!T.isEmpty()) {
        if (!S.isEmpty())
            S += Sep;
        S += T;
    }
    Joined = S;
}

QString DateOfBirthText(const QString& DateOfBirth)
{
    // Nothing known gives nothing, not a bare "//".
    if (DateOfBirth.isEmpty())
        return QString();
    // Each Slice takes a part off the front of rest: year and month at '-', then day at 'T', which
    // drops any time. The parts are neither padded nor checked.
    QString rest = DateOfBirth;
    const QString year = Slice(rest, QStringLiteral("-"));
    const QString month = Slice(rest, QStringLiteral("-"));
    const QString day = Slice(rest, QStringLiteral("T"));
    return day + QLatin1Char('/') + month + QLatin1Char('/') + year;
}

void FillPatientRecord(const QString& answer, TPatient& patient, TAppointments& appointments, TUsers& users)
{
    // Clearing first means a raise partway leaves only what was set before it.
    patient.Clear();
    appointments.Clear();

    QDomDocument doc;
    const QDomElement response = responseOf(answer, doc);
    const QDomElement identity = response.firstChildElement(QStringLiteral("Identity"));
    const QDomElement demographics = response.firstChildElement(QStringLiteral("Demographics"));
    // Identity, Address and NonClinical may be absent without a raise; only Demographics is
    // required.
    if (demographics.isNull())
        throw Exception(QStringLiteral("The answer has no Demographics"));
    const QDomElement address = demographics.firstChildElement(QStringLiteral("Address"));
    const QDomElement nonClinical = response.firstChildElement(QStringLiteral("NonClinical"));

    auto demo = [&](const char* name) { return getXMLtext(demographics, QLatin1String(name)); };
    auto addr = [&](const char* name) { return getXMLtext(address, QLatin1String(name)); };

    patient.SetTitle(demo("Title"));
    patient.SetSurname(demo("Surname"));
    patient.SetForename(demo("FirstName"));
    patient.SetPreviousName(QString());
    patient.SetSex(demo("Sex"));

    // The first two numbers there are, home first.
    QString tel = demo("HomeTelephone");
    // Numbers are joined until the text holds a '/', that is, until two are found. With no home
    // number, a mobile M and a work W, the result is "M / W" and the alternate is never read.
    JoinStrings(tel, demo("MobileTelephone"), tel, QStringLiteral(" / "));
    if (!tel.contains(QLatin1Char('/')))
        JoinStrings(tel, demo("WorkTelephone"), tel, QStringLiteral(" / "));
    if (!tel.contains(QLatin1Char('/')))
        JoinStrings(tel, demo("AlternateTelephone"), tel, QStringLiteral(" / "));
    patient.SetTelNo(tel);

    patient.SetDOB(DateOfBirthText(demo("DateOfBirth")));
    patient.SetNHSNo(getXMLtext(identity, QStringLiteral("NHSNumber")));
    patient.SetID(getXMLtext(identity, QStringLiteral("StrategicReportingIdentifier")));

    QString line1;
    // House name, number and road share the first line, separated by ", "; Address2 stays empty.
    AppendWithSeparator(line1, addr("HouseName"), QStringLiteral(", "));
    AppendWithSeparator(line1, addr("HouseNumber"), QStringLiteral(", "));
    AppendWithSeparator(line1, addr("Road"), QStringLiteral(", "));
    patient.SetAddress1(line1);
    patient.SetAddress2(QString());
    patient.SetAddress3(addr("Locality"));
    patient.SetAddress4(addr("Town"));
    patient.SetAddress5(addr("County"));
    patient.SetPostcode(addr("Postcode"));
    patient.SetUsualGP(users.GetClinicianName(demo("UsualGPUserName")));
    patient.SetRegisteredGP(QString());

    appointments.SetPatientname(patient.GetFullname());
    appointments.SetNHSNo(patient.GetNHSNo());

    const QString apptName = QStringLiteral("Appointment");
    // A null NonClinical has no children, so a record without it gives an empty list.
    for (QDomElement appt = nonClinical.firstChildElement(apptName); !appt.isNull();
         appt = appt.nextSiblingElement(apptName)) {
        const QDomElement clinic = appt.firstChildElement(QStringLiteral("Clinic"));
        if (clinic.isNull())
            throw Exception(QStringLiteral("An appointment has no Clinic"));
        const QDomElement slot = clinic.firstChildElement(QStringLiteral("Slot"));

        // For a start of yyyy-mm-ddThh:mm:ss, time keeps hh:mm:ss and date the rest. The date
        // parts are read as numbers, so a month "03" prints as 3, and the time becomes its first
        // five characters, hh:mm.
        QString time = getXMLtext(slot, QStringLiteral("DateTimeStart"));
        QString date = Slice(time, QStringLiteral("T"));
        const int year = wholeNumber(Slice(date, QStringLiteral("-")));
        const int month = wholeNumber(Slice(date, QStringLiteral("-")));
        const int day = wholeNumber(date);

        appointments.Add(getXMLtext(clinic, QStringLiteral("SiteName")),
                         QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year),
                         time.mid(0, 2) + QLatin1Char(':') + time.mid(3, 2),
                         users.GetClinicianName(getXMLtext(clinic, QStringLiteral("UserName"))), QString());
    }
}

void FillUsers(const QString& answer, TUsers& users)
{
    users.Clear();
    QDomDocument doc;
    const QDomElement response = responseOf(answer, doc);
    const QString userName = QStringLiteral("User");
    for (QDomElement user = response.firstChildElement(userName); !user.isNull();
         user = user.nextSiblingElement(userName))
        users.Add(getXMLtext(user, QStringLiteral("UserName")),
                  getXMLtext(user, QStringLiteral("FirstName")) + QLatin1Char(' ')
                      + getXMLtext(user, QStringLiteral("Surname")));
}

int32_t PatientIdentifier(const QString& text)
{
    // Read as a wide number and range-checked: a 32-bit reading would turn
    // 9999999999 into 1410065407, another patient's number.
    const QString t = text.trimmed();
    // Only ASCII digits pass, so signs and inner blanks are refused. Ten digits at most keeps
    // toULongLong far from overflow before the range check.
    bool digitsOnly = !t.isEmpty();
    for (const QChar c : t)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    const qulonglong value = digitsOnly && t.size() <= 10 ? t.toULongLong(&ok) : 0;
    // " 42 " gives 42. "0" raises because it is below 1, and "2147483648" raises because it is
    // above INT32_MAX. An empty text raises because digitsOnly starts false.
    if (!ok || value < 1 || value > qulonglong(INT32_MAX))
        throw EConvertError(QStringLiteral("'%1' is not a valid patient identifier").arg(text));
    return int32_t(value);
}
