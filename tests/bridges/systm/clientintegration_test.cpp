// SystmOne's client-integration messages: the request line byte for byte,
// and how answers fill the patient, the appointments and the users.
#include "bridges/systm/clientintegration.h"
#include "lib1/appointments.h"
#include "lib1/patient.h"
#include "lib1/users.h"
#include "platform/exception.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Wraps a response body in the envelope the parser expects, with outside placed between the outer
// element and Response.
QString answer(const QString& response, const QString& outside = {})
{
    return QStringLiteral("<ClientIntegrationResponse>") + outside + QStringLiteral("<Response>") + response
        + QStringLiteral("</Response></ClientIntegrationResponse>");
}

// Text is inserted unescaped, so callers pass entities such as &amp; themselves.
QString element(const char* name, const QString& text)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text);
}

// Builds one appointment whose site, user name and start time sit under Clinic and Slot, the path
// the parser reads them from.
QString appointment(const QString& site, const QString& user, const QString& start)
{
    return QStringLiteral("<Appointment><Clinic>") + element("SiteName", site) + element("UserName", user)
        + QStringLiteral("<Slot>") + element("DateTimeStart", start) + QStringLiteral("</Slot></Clinic></Appointment>");
}

// Holds the three objects that one answer fills. Two users are added first so that user names in
// answers can be turned into clinician names.
struct Record {
    TPatient patient;
    TAppointments appointments;
    TUsers users;
    Record()
    {
        users.Add(QStringLiteral("drwho"), QStringLiteral("John Smith"));
        users.Add(QStringLiteral("nurse1"), QStringLiteral("Ann Jones"));
    }
    void fill(const QString& text) { FillPatientRecord(text, patient, appointments, users); }
    // Renders each appointment as site|date|time|clinician|reason so that whole lists compare as
    // strings.
    QStringList appts() const
    {
        QStringList rows;
        for (int i = 0; i < appointments.Count(); ++i) {
            const TAppointment* a = appointments.Nth(i);
            rows << QStringList{a->Site(), a->Date(), a->Time(), a->Clinician(), a->Reason()}.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST(RequestLine, IsTheFixedFormByteForByte)
{
    // The RequestUID content, its trailing bytes and spaces included, is fixed rather than made
    // per call, and the line ends with CRLF. Empty device and parameters still leave empty
    // DeviceID and FunctionParameters elements.
    const QByteArray expected =
        "<ClientIntegrationRequest><APIKey>a9f47c21e0b5d7f6</APIKey><DeviceID></DeviceID>"
        "<DeviceVersion>v1.0</DeviceVersion><RequestUID>623B50C6-D537-22F4-B336-574621165461\x91\x92"
        "  </RequestUID><Function>GetOrganisationMetaData</Function><FunctionVersion>1.0</FunctionVersion>"
        "<FunctionParameters></FunctionParameters></ClientIntegrationRequest>\r\n";
    EXPECT_EQ(BuildRequestLine(QStringLiteral("a9f47c21e0b5d7f6"), QString(), QStringLiteral("GetOrganisationMetaData"),
                               QString()),
              expected);

    // The device ID and the parameters XML are inserted as given, with the parameters not escaped.
    const QByteArray withDevice = BuildRequestLine(QStringLiteral("k"), QStringLiteral("DEV-1"),
                                                   QStringLiteral("GetPatientRecord"),
                                                   QStringLiteral("<Filter><Demographics></Demographics></Filter>"));
    EXPECT_TRUE(withDevice.contains("<APIKey>k</APIKey><DeviceID>DEV-1</DeviceID><DeviceVersion>"));
    EXPECT_TRUE(withDevice.contains("<Function>GetPatientRecord</Function>"));
    EXPECT_TRUE(withDevice.endsWith(
        "<FunctionParameters><Filter><Demographics></Demographics></Filter></FunctionParameters>"
        "</ClientIntegrationRequest>\r\n"));
}

TEST(RequestLine, TraceCopyHidesTheKeyOnly)
{
    const QByteArray line = BuildRequestLine(QStringLiteral("a9f47c21e0b5d7f6"), QStringLiteral("DEV-1"),
                                             QStringLiteral("GetPatientRecord"), QStringLiteral("<Filter></Filter>"));
    // The key is replaced by asterisks of the same length, here 16, so putting the key back must
    // give the exact original line.
    const QByteArray traced = TraceRequestLine(line, QStringLiteral("a9f47c21e0b5d7f6"));
    EXPECT_FALSE(traced.contains("a9f47c21e0b5d7f6"));
    QByteArray back = traced;
    back.replace("<APIKey>****************</APIKey>", "<APIKey>a9f47c21e0b5d7f6</APIKey>");
    EXPECT_EQ(back, line) << "nothing else differs";
}

TEST(Answer, TelephoneNumbersJoinTheFirstTwoThereAre)
{
    // Each case gives home, mobile, work and alternate numbers and the expected telephone field.
    const struct {
        const char *home, *mobile, *work, *alternate, *expected;
    } cases[] = {
        {"", "07700 900123", "01632 960001", "01632 960999", "07700 900123 / 01632 960001"},
        {"0113 496 0000", "", "", "0113 496 0999", "0113 496 0000 / 0113 496 0999"},
        {"0113 496 0000", "07700 900123", "01632 960001", "", "0113 496 0000 / 07700 900123"},
        {"", "", "", "01632 960999", "01632 960999"},
        {"", "", "", "", ""},
        // A "/" already there ends the joining.
        {"0113/1", "", "01632 960001", "", "0113/1"},
    };
    // The field holds the first two non-empty numbers in the order home, mobile, work, alternate,
    // joined by " / ". One number stands alone and none gives an empty field. In the first case
    // home is empty, so mobile and work are joined.
    for (const auto& c : cases) {
        Record r;
        r.fill(answer(QStringLiteral("<Demographics>") + element("HomeTelephone", QString::fromLatin1(c.home))
                      + element("MobileTelephone", QString::fromLatin1(c.mobile))
                      + element("WorkTelephone", QString::fromLatin1(c.work))
                      + element("AlternateTelephone", QString::fromLatin1(c.alternate))
                      + QStringLiteral("</Demographics>")));
        EXPECT_EQ(r.patient.TelNo(), QString::fromLatin1(c.expected)) << c.home << "|" << c.mobile;
        // No number ever goes to the mobile field.
        EXPECT_TRUE(r.patient.MobTelNo().isEmpty());
    }
}

TEST(Answer, AddressAndDateOfBirthForms)
{
    // The cases cover each pair of house name, number and road, and dates of birth with and
    // without a time.
    const struct {
        const char *name, *number, *road, *line1, *dob, *expectedDob;
    } cases[] = {
        {"", "12", "High Street", "12, High Street", "1950-03-07T00:00:00", "07/03/1950"},
        {"Rose Cottage", "", "Mill Lane", "Rose Cottage, Mill Lane", "1950-03-07", "07/03/1950"},
        {"Rose Cottage", "3", "", "Rose Cottage, 3", "2001-12-31T23:59:59", "31/12/2001"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        Record r;
        r.fill(answer(QStringLiteral("<Demographics>") + element("DateOfBirth", QString::fromLatin1(c.dob))
                      + QStringLiteral("<Address>") + element("HouseName", QString::fromLatin1(c.name))
                      + element("HouseNumber", QString::fromLatin1(c.number))
                      + element("Road", QString::fromLatin1(c.road)) + element("Locality", QStringLiteral("Lower Town"))
                      + element("Town", QStringLiteral("Leeds")) + element("County", QStringLiteral("West Yorkshire"))
                      + element("Postcode", QStringLiteral("LS1 4AB")) + QStringLiteral("</Address></Demographics>")));
        EXPECT_EQ(r.patient.Address1(), QString::fromLatin1(c.line1));
        // The date part of an ISO date, with or without a time, becomes dd/mm/yyyy, so 1950-03-07
        // gives 07/03/1950. An empty date stays empty.
        EXPECT_EQ(r.patient.DOB(), QString::fromLatin1(c.expectedDob));
        EXPECT_EQ((QStringList{r.patient.Address2(), r.patient.Address3(), r.patient.Address4(), r.patient.Address5(),
                               r.patient.Postcode()}),
                  (QStringList{"", "Lower Town", "Leeds", "West Yorkshire", "LS1 4AB"}));
    }
}

TEST(Answer, PatientAndTwoAppointmentsInDocumentOrder)
{
    Record r;
    // The patient ID comes from StrategicReportingIdentifier, not the NHS number, and the usual GP
    // is a user name looked up in the users.
    r.fill(answer(QStringLiteral("<Identity><NHSNumber>943 476 5919</NHSNumber>"
                                 "<StrategicReportingIdentifier>4711</StrategicReportingIdentifier></Identity>"
                                 "<Demographics><Title>Mrs</Title><Surname>O'Brien &amp; Smith</Surname>"
                                 "<FirstName>Jane</FirstName><Sex>F</Sex><UsualGPUserName>drwho</UsualGPUserName>"
                                 "</Demographics><NonClinical>")
                  + appointment(QStringLiteral("Main Surgery"), QStringLiteral("drwho"),
                                QStringLiteral("2014-03-07T09:05:00"))
                  + QStringLiteral("<Other/>")
                  + appointment(QStringLiteral("Branch &lt;East&gt;"), QStringLiteral("nobody"),
                                QStringLiteral("2014-11-20T14:30:00"))
                  + QStringLiteral("</NonClinical>")));
    EXPECT_EQ(r.patient.ID().toString(), QStringLiteral("4711"));
    EXPECT_EQ(r.patient.GetNHSNo(), QStringLiteral("943 476 5919"));
    // Entities in the answer are decoded, so &amp; in the surname comes back as &.
    EXPECT_EQ(r.patient.Surname(), QStringLiteral("O'Brien & Smith"));
    EXPECT_EQ(r.patient.UsualGP().toString(), QStringLiteral("John Smith"));
    // The appointments' patient name joins title, first name and surname with spaces.
    EXPECT_EQ(r.appointments.Patientname(), QStringLiteral("Mrs Jane O'Brien & Smith"));
    EXPECT_EQ(r.appointments.GetNHSNo(), QStringLiteral("943 476 5919"));
    // Appointment dates have no leading zeros (7/3/2014), unlike the date of birth. Times keep
    // hours and minutes only, the Other element between appointments is skipped, and the reason
    // stays empty.
    EXPECT_EQ(r.appts(), (QStringList{"Main Surgery|7/3/2014|09:05|John Smith|",
                                      "Branch <East>|20/11/2014|14:30||"}))
        << "an unknown user gives an empty clinician";
}

TEST(Answer, BadAnswersRaiseAfterClearingWhatTheyReplace)
{
    // appointmentsLeft counts the good appointments that come before the bad part of the answer.
    const struct {
        const char* what;
        QString text;
        int appointmentsLeft;
    } cases[] = {
        {"no XML", QStringLiteral("<<<garbage"), 0},
        {"no ClientIntegrationResponse", QStringLiteral("<Other><Response><Demographics/></Response></Other>"), 0},
        {"no Response", QStringLiteral("<ClientIntegrationResponse><Demographics/></ClientIntegrationResponse>"), 0},
        {"no Demographics", answer(QStringLiteral("<Identity/>")), 0},
        {"appointment without Clinic",
         answer(QStringLiteral("<Demographics/><NonClinical>")
                + appointment(QStringLiteral("A"), QString(), QStringLiteral("2014-03-07T09:05:00"))
                + QStringLiteral("<Appointment/></NonClinical>")),
         1},
        {"date that is no number",
         answer(QStringLiteral("<Demographics/><NonClinical>")
                + appointment(QStringLiteral("A"), QString(), QStringLiteral("2014-03-07T09:05:00"))
                + appointment(QStringLiteral("B"), QString(), QStringLiteral("2014-Mar-07T09:05:00"))
                + QStringLiteral("</NonClinical>")),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        // An old surname and appointment are set first to show that a bad answer clears them
        // before it throws.
        r.patient.SetSurname(QStringLiteral("Old"));
        r.appointments.Add(QStringLiteral("Old"), {}, {}, {}, {});
        EXPECT_ANY_THROW(r.fill(c.text));
        EXPECT_TRUE(r.patient.Surname().isEmpty());
        // The old appointment is gone in every case. Only good appointments read before the bad
        // one stay, so each of the last two cases ends with one.
        EXPECT_EQ(r.appointments.Count(), c.appointmentsLeft);
    }
}

TEST(Answer, MissingPartsGiveEmptyFields)
{
    Record r;
    // Only the surname is given, and everything else, appointments included, comes back empty.
    r.fill(answer(QStringLiteral("<Demographics><Surname>Bee</Surname></Demographics>")));
    EXPECT_EQ(r.patient.Surname(), QStringLiteral("Bee"));
    EXPECT_TRUE(r.patient.ID().toString().isEmpty());
    EXPECT_TRUE(r.patient.Address1().isEmpty());
    EXPECT_TRUE(r.patient.UsualGP().toString().isEmpty());
    EXPECT_EQ(r.appointments.Count(), 0);
}

TEST(Answer, UsersAreNamedFromTheirFirstNameAndSurname)
{
    TUsers users;
    users.Add(QStringLiteral("stale"), QStringLiteral("Stale User"));
    // FillUsers replaces the whole list, so the stale user is dropped. Each name is first name, a
    // space and surname, so a missing first name leaves a leading space.
    FillUsers(answer(QStringLiteral("<User><UserName>drwho</UserName><FirstName>John</FirstName><Surname>Smith</Surname>"
                                    "</User><Other/><User><UserName>nurse1</UserName><Surname>Jones</Surname></User>")),
              users);
    ASSERT_EQ(users.Count(), 2);
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("drwho")), QStringLiteral("John Smith"));
    EXPECT_EQ(users.GetClinicianName(QStringLiteral("nurse1")), QStringLiteral(" Jones"));
    EXPECT_TRUE(users.GetClinicianName(QStringLiteral("stale")).isEmpty());
    // Text that is not XML raises and leaves the list empty.
    EXPECT_ANY_THROW(FillUsers(QStringLiteral("not xml"), users));
    EXPECT_EQ(users.Count(), 0);
}

TEST(Answer, JoinStringsCopiesTheResultEvenWhenNothingIsAdded)
{
    QString s = QStringLiteral("a"), joined = QStringLiteral("stale");
    // joined is overwritten with s even when nothing is appended.
    JoinStrings(s, QString(), joined, QStringLiteral(" / "));
    EXPECT_EQ(joined, QStringLiteral("a"));
    // A non-empty addition is appended to s after the separator, and joined gets the new s.
    JoinStrings(s, QStringLiteral("b"), joined, QStringLiteral(" / "));
    EXPECT_EQ(s, QStringLiteral("a / b"));
    EXPECT_EQ(joined, QStringLiteral("a / b"));
    QString empty;
    // With s empty, the addition is taken without a separator.
    JoinStrings(empty, QStringLiteral("c"), joined, QStringLiteral(" / "));
    EXPECT_EQ(joined, QStringLiteral("c"));
}

} // namespace

namespace {

// A number SystmOne sends that the program cannot hold exactly is no patient
// at all: 9999999999 once came back as 1410065407, another patient's number.
TEST(Answer, PatientIdentifierIsAWholeNumberInRangeOrAnError)
{
    const struct {
        const char* text;
        int32_t id; // 0: EConvertError
    } cases[] = {
        {"4711", 4711},     {" 4711\n", 4711},  {"2147483647", 2147483647}, {"0004711", 4711},
        {"2147483648", 0},  {"4294967297", 0},  {"9999999999", 0},          {"99999999999999999999", 0},
        {"0", 0},           {"-5", 0},          {"+7", 0},                  {"12.5", 0},
        {"1e3", 0},         {"0x10", 0},        {"P-12", 0},                {"", 0},
        {"\xd9\xa3", 0}, // an Arabic-Indic digit
    };
    // Only decimal digits pass, with surrounding white space and leading zeros allowed and a value
    // from 1 to 2147483647. 2147483648 is one past the 32-bit maximum and 4294967297 would wrap to
    // 1. Zero, signs, fractions, exponents, hex and letters all raise.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A non-zero expected id means the value must come back, and otherwise the call must
        // throw.
        if (c.id) {
            EXPECT_EQ(PatientIdentifier(QString::fromUtf8(c.text)), c.id);
            continue;
        }
        try {
            PatientIdentifier(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        }
    }
}

} // namespace

TEST(Answer, TraceCopyMasksEveryTextAndAttributeButKeepsTheShape)
{
    // Single- and double-quoted attributes and a space between elements are included so the check
    // covers quoting and layout.
    const QByteArray answer = "<R a=\"Smith\"><Surname>O'Brien</Surname> <NHS b='943'>9434765919</NHS><E/></R>";
    // Each character of text and attribute values becomes one asterisk, so the seven-character
    // surname gives seven. Tags, quotes, whitespace between elements and empty elements stay as
    // they were.
    EXPECT_EQ(TraceAnswer(answer), QByteArray("<R a=\"*****\"><Surname>*******</Surname> <NHS b='***'>**********</NHS><E/></R>"));
}
