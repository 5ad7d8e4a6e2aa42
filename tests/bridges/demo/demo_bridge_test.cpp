// The demonstration bridge as the program sees it: created through the class
// registry, asked through IDTUI, answers read back with Qt XML.
//
// The bridge reads "ZIDA.ini" beside the program that loaded it, so the
// scenarios (suite HostedDemoBridge) run in a copy of this test program
// inside a temporary program folder; the outer test starts that copy.
#include "bridge_client.h"

#include "emulator/exchange/exchange_file.h"
#include "platform/com/class_registry.h"
#include "platform/com/client.h"
#include "com_test_registry.h"
#include "hosted_run.h"
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The environment variable that marks this program as the hosted copy; SetUp and the host test
// both check it.
const char* const kHostedVariable = "STAVORA_DEMO_BRIDGE_HOSTED";

QString demoBridgePath()
{
    return builtServerLibrary(QStringLiteral("libDemoBridge.so"));
}

// The surname carries "&" to test escaping, Address3 and Address4 stay empty, and the NHS number
// is stored with blanks.
ExchangePatient patient7()
{
    ExchangePatient p;
    p.ID = 7;
    p.Title = QStringLiteral("Mrs");
    p.Surname = QStringLiteral("Smith & Sons");
    p.Forename = QStringLiteral("Jane");
    p.Address1 = QStringLiteral("1 High Street");
    p.Address2 = QStringLiteral("Lower Town");
    p.Address5 = QStringLiteral("Shire");
    p.Postcode = QStringLiteral("AB1 2CD");
    p.TelNo = QStringLiteral("01234 567890");
    p.NHSNo = QStringLiteral("943 476 5919");
    p.DOB = QStringLiteral("01/02/1950");
    p.RegGP = QStringLiteral("Dr Registered");
    p.Sex = QStringLiteral("F");
    p.Previousname = QStringLiteral("Jones");
    return p;
}

QList<ExchangeAppointment> threeAppointments()
{
    // One clinician holds angle brackets, which the documents must escape and return unchanged.
    return {{"07/03/2014", "09:30:00", "Dr Who", "Main Surgery"},
            {"08/03/2014", "14:00:00", "Nurse <Night>", "Branch"},
            {"10/03/2014", "08:05:00", "Dr No", "Main Surgery"}};
}

class HostedDemoBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Outside the hosted copy every scenario is skipped, since the bridge would read ZIDA.ini
        // beside the test program itself.
        if (!runningHosted(kHostedVariable))
            GTEST_SKIP() << "runs inside a temporary program folder, started by DemoBridgeHost";
        zida = QCoreApplication::applicationDirPath() + QStringLiteral("/ZIDA.ini");
        // Each scenario starts with no exchange file until it writes one.
        QFile::remove(zida);
        ASSERT_EQ(ComRegisterServerLibrary(demoBridgePath()), S_OK) << qPrintable(ComLastErrorMessage());
        dtui = CoDTUI::Create();
        // Initialise fills version, which the first scenario checks.
        ASSERT_EQ(dtui->Initialise(&version), 0);
    }
    void TearDown() override
    {
        if (dtui)
            dtui->Terminate();
        dtui.reset();
        // After Terminate and release, unused libraries are freed so each scenario loads the
        // bridge afresh.
        CoFreeUnusedLibraries();
    }

    ExchangeFile exchange() const { return ExchangeFile(zida); }

    QDomElement patientData(int32_t id)
    {
        QString text;
        dtui->GetPatientfromID(&text, id);
        // The parsed document is kept in doc so tests can also inspect its root and other records.
        doc = parseDocument(text);
        return doc.documentElement().firstChildElement(QStringLiteral("PatientData"));
    }
    QDomElement appointmentsRoot()
    {
        QString text;
        dtui->GetAppts(&text, 0, 90);
        doc = parseDocument(text);
        return doc.documentElement();
    }
    QVariant currentUser()
    {
        QVariant v;
        dtui->GetCurrentUserID(&v);
        return v;
    }

    QString zida;
    ComPtr<IDTUI> dtui;
    VersionInfo version;
    QDomDocument doc;
};

TEST_F(HostedDemoBridge, ServesTheEmulatorsPatientAndThreeAppointments)
{
    EXPECT_EQ(version.Clinicalsystem, QStringLiteral("Tarnell Emulator"));
    EXPECT_EQ(version.CSType, 7);
    EXPECT_TRUE(sameLibraryPath(version.DLLPath, demoBridgePath())) << qPrintable(version.DLLPath);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version.Version).hasMatch())
        << qPrintable(version.Version);

    exchange().writeOpenPatient(patient7(), QStringLiteral("clin01"), threeAppointments());

    // error is seeded with "stale" so the test sees Login clear it.
    QVariant error = QStringLiteral("stale");
    EXPECT_EQ(dtui->Login(QStringLiteral("any"), QStringLiteral("body"), QStringLiteral("pw"), &error), 0);
    EXPECT_TRUE(error.toString().isEmpty());
    EXPECT_EQ(dtui->GetPatientID(), 7);

    const QDomElement p = patientData(7);
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("Patient"));
    // The expected fixed order of PatientData's children.
    EXPECT_EQ(childNames(p), (QStringList{"ID", "Title", "Surname", "Forename", "PreviousName", "Sex", "TelNo", "DOB",
                                          "NHSNo", "Address1", "Address2", "Address3", "Address4", "Address5",
                                          "Postcode", "RegisteredGP", "UsualGP"}))
        << "the older layout carries no MobTelNo";
    const QStringList texts = recordTexts(doc.documentElement(), QStringLiteral("PatientData")).value(0);
    EXPECT_EQ(texts, (QStringList{"7", "Mrs", "Smith & Sons", "Jane", "Jones", "F", "01234 567890", "01/02/1950",
                                  "9434765919", "1 High Street", "Lower Town", "", "", "Shire", "AB1 2CD", "", ""}));

    const QDomElement a = appointmentsRoot();
    EXPECT_EQ(a.tagName(), QStringLiteral("Appointments"));
    EXPECT_EQ(childNames(a), (QStringList{"Patient", "Appointment", "Appointment", "Appointment"}));
    // The name is built as title, forename, surname, separated by blanks.
    EXPECT_EQ(recordTexts(a, QStringLiteral("Patient")).value(0), (QStringList{"Mrs Jane Smith & Sons", "943 476 5919"}));
    EXPECT_EQ(recordTexts(a, QStringLiteral("Appointment")),
              (QList<QStringList>{{"Main Surgery", "07/03/2014", "09:30:00", "Dr Who"},
                                  {"Branch", "08/03/2014", "14:00:00", "Nurse <Night>"},
                                  {"Main Surgery", "10/03/2014", "08:05:00", "Dr No"}}))
        << "Site, Date, Time, Clinician in key order, no Reason";

    EXPECT_EQ(currentUser(), QVariant(QStringLiteral("clin01")));
}

TEST_F(HostedDemoBridge, ClosePatientLeavesNoPatientButTheCurrentUser)
{
    exchange().writeOpenPatient(patient7(), QStringLiteral("clin01"), threeAppointments());
    EXPECT_EQ(appointmentsRoot().elementsByTagName(QStringLiteral("Appointment")).count(), 3);

    exchange().writeClosePatient();
    EXPECT_EQ(dtui->GetPatientID(), 0);
    const QDomElement a = appointmentsRoot();
    // After closing, the document keeps an empty Patient record and no appointments.
    EXPECT_EQ(childNames(a), QStringList{"Patient"});
    // Neither the name nor the NHS number of the earlier answer stays.
    EXPECT_EQ(recordTexts(a, QStringLiteral("Patient")).value(0), (QStringList{"", ""}));
    EXPECT_EQ(currentUser(), QVariant(QStringLiteral("clin01")));

    // Asked by identifier, the (empty) file patient comes back with the
    // file's identifier: none (0), not the one asked about.
    patientData(12);
    const QStringList texts = recordTexts(doc.documentElement(), QStringLiteral("PatientData")).value(0);
    // The empty file patient answers with ID "0" and every other field empty.
    EXPECT_EQ(texts.value(0), QStringLiteral("0"));
    EXPECT_TRUE(texts.mid(1).join(QString()).isEmpty()) << qPrintable(texts.join('|'));
}

// The document says whose it is: the patient the file holds now, whatever
// identifier was asked for, so that the caller sees a switch.
TEST_F(HostedDemoBridge, PatientFromIdCarriesTheIdentifierOfThePatientInTheFile)
{
    exchange().writeOpenPatient(patient7(), QString(), {});
    const QDomElement p = patientData(12);
    // The asked identifier 12 is ignored; the document carries 7 from the file.
    EXPECT_EQ(p.firstChildElement(QStringLiteral("ID")).text(), QStringLiteral("7"));
    EXPECT_EQ(p.firstChildElement(QStringLiteral("Surname")).text(), QStringLiteral("Smith & Sons"));
    EXPECT_EQ(dtui->GetPatientID(), 7);
}

// A patient without appointments after one with them: the Appointments
// document names the patient open now, never the earlier one.
TEST_F(HostedDemoBridge, AnEmptyListCarriesThePatientOpenNow)
{
    exchange().writeOpenPatient(patient7(), QString(), threeAppointments());
    EXPECT_EQ(appointmentsRoot().elementsByTagName(QStringLiteral("Appointment")).count(), 3);
    ExchangePatient other = patient7();
    other.ID = 8;
    other.NHSNo = QStringLiteral("401 023 2137");
    exchange().writeOpenPatient(other, QString(), {});
    // After the second write the list is empty, and the NHS number shown is the new patient's.
    const QDomElement a = appointmentsRoot();
    EXPECT_EQ(a.elementsByTagName(QStringLiteral("Appointment")).count(), 0);
    EXPECT_EQ(recordTexts(a, QStringLiteral("Patient")).value(0).value(1), QStringLiteral("401 023 2137"));
}

TEST_F(HostedDemoBridge, ThreeSampleReferralsInOrderDatedInTheLastMonth)
{
    const QDate today = QDate::currentDate();
    QString text;
    dtui->GetReferrals(&text);
    const QDomDocument refs = parseDocument(text);
    EXPECT_EQ(refs.documentElement().tagName(), QStringLiteral("Referrals"));
    const QList<QStringList> rows = recordTexts(refs.documentElement(), QStringLiteral("Referral"));
    ASSERT_EQ(rows.size(), 3);
    const QStringList expected[] = {
        {"12345", "Mr A Sample", "Sample Infirmary", "ENT", "Earache", "1", "1"},
        {"54321", "Dr B Sample", "Test General Hospital", "General Medicine", "Asthma", "1", "1"},
        {"99999", "Mr C Sample", "Sample Infirmary", "Urology", "Prostatism", "1", "1"},
    };
    const QDomElement first = refs.documentElement().firstChildElement(QStringLiteral("Referral"));
    EXPECT_EQ(childNames(first), (QStringList{"UniqueID", "Date", "Consultant", "Hospital", "Dept", "Problem",
                                              "RefType", "Urgency"}));
    for (int i = 0; i < 3; ++i) {
        QStringList row = rows[i];
        // The date is taken out of each row before the rest is compared. It must read as d/M/yyyy
        // with no leading zeros and fall between 30 days ago and tomorrow.
        const QString date = row.takeAt(1);
        EXPECT_EQ(row, expected[i]);
        // "d/m/yyyy", from 30 days ago up to tomorrow (a time of day added to now's).
        const QDate d = QDate::fromString(date, QStringLiteral("d/M/yyyy"));
        ASSERT_TRUE(d.isValid()) << qPrintable(date);
        EXPECT_EQ(d.toString(QStringLiteral("d/M/yyyy")), date) << "no leading zeros";
        EXPECT_GE(d, today.addDays(-30)) << qPrintable(date);
        EXPECT_LE(d, today.addDays(1)) << qPrintable(date);
    }
}

TEST_F(HostedDemoBridge, TerminateThroughOneObjectLeavesTheOtherWithoutDataModule)
{
    exchange().writeOpenPatient(patient7(), QStringLiteral("clin01"), threeAppointments());
    ComPtr<IDTUI> other = CoDTUI::Create();
    EXPECT_NE(other.get(), dtui.get());
    // Both objects read the same module, so the second sees patient 7 without its own Initialise.
    EXPECT_EQ(other->GetPatientID(), 7) << "every object works on the library's data module";

    EXPECT_EQ(dtui->Terminate(), 0);
    const QString untouched = QStringLiteral("untouched");
    QString patient = untouched, appts = untouched, refs = untouched;
    // Outputs are seeded with "untouched" to tell an untouched out-parameter from one the bridge
    // cleared.
    QVariant user = QStringLiteral("untouched"), error = QStringLiteral("untouched");
    EXPECT_EQ(other->GetPatientID(), 0);
    other->GetPatientfromID(&patient, 7);
    EXPECT_EQ(patient, untouched) << "nothing is stored without a data module";
    other->GetAppts(&appts, 7, 90);
    EXPECT_TRUE(appts.isEmpty());
    other->GetReferrals(&refs);
    EXPECT_TRUE(refs.isEmpty());
    other->GetCurrentUserID(&user);
    EXPECT_TRUE(user.toString().isEmpty());
    // Without the module, Login fails with -1 but still clears error.
    EXPECT_EQ(other->Login(QString(), QString(), QString(), &error), -1);
    EXPECT_TRUE(error.toString().isEmpty());

    // A new Initialise through either object brings the module back for both.
    VersionInfo again;
    // Initialise through the other object restores the module for both objects, and calling it a
    // second time keeps working.
    EXPECT_EQ(other->Initialise(&again), 0);
    EXPECT_EQ(dtui->GetPatientID(), 7);
    EXPECT_EQ(other->Initialise(&again), 0);
    EXPECT_EQ(dtui->GetPatientID(), 7);
}

TEST_F(HostedDemoBridge, SectionAndKeyNamesMatchWhateverTheirCase)
{
    // Upper-case, mixed-case and upper-case-with-CRLF spellings of one file must read the same.
    const QByteArray spellings[] = {
        "[patient]\nID=7\nTITLE=Mr\nFORENAME=Al\nSURNAME=Bee\nNHSNO=123 456 7890\nCURRENTUSER=u1\n"
        "[appointments]\nCount=1\nDate1=01/01/2020\nTime1=10:00:00\nClinician1=Dr X\nSite1=S\n",
        "[Patient]\nid=7\nTitle=Mr\nForename=Al\nSurname=Bee\nNhsNo=123 456 7890\nCurrentUser=u1\n"
        "[Appointments]\ncount=1\ndate1=01/01/2020\ntime1=10:00:00\nclinician1=Dr X\nsite1=S\n",
        "[PATIENT]\r\nID=7\r\nTITLE=Mr\r\nFORENAME=Al\r\nSURNAME=Bee\r\nNHSNO=123 456 7890\r\nCURRENTUSER=u1\r\n"
        "[APPOINTMENTS]\r\nCOUNT=1\r\nDATE1=01/01/2020\r\nTIME1=10:00:00\r\nCLINICIAN1=Dr X\r\nSITE1=S\r\n",
    };
    for (const QByteArray& content : spellings) {
        SCOPED_TRACE(content.left(30).constData());
        // The file is rewritten in place for each spelling; the bridge is expected to read it
        // afresh on each call.
        QFile f(zida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_EQ(dtui->GetPatientID(), 7);
        EXPECT_EQ(currentUser(), QVariant(QStringLiteral("u1")));
        const QDomElement p = patientData(7);
        EXPECT_EQ(p.firstChildElement(QStringLiteral("Surname")).text(), QStringLiteral("Bee"));
        EXPECT_EQ(p.firstChildElement(QStringLiteral("NHSNo")).text(), QStringLiteral("1234567890"));
        const QDomElement a = appointmentsRoot();
        EXPECT_EQ(recordTexts(a, QStringLiteral("Patient")).value(0), (QStringList{"Mr Al Bee", "123 456 7890"}));
        EXPECT_EQ(recordTexts(a, QStringLiteral("Appointment")),
                  (QList<QStringList>{{"S", "01/01/2020", "10:00:00", "Dr X"}}));
    }
}

TEST_F(HostedDemoBridge, BadExchangeFilesAnswerZeroOrEmptyAndNeverHang)
{
    const struct {
        const char* what;
        // documentId defaults to "0". "ID beyond 32 bits" gives patient 0 yet echoes the text, "ID
        // with blanks" is trimmed to 42, and a non-numeric ID leaves the ID empty.
        QByteArray content;  // empty: no file at all
        int32_t patientId;
        int appointments;
        QString user;
        // The Patient document's ID: the file's, never the one asked about
        // (0 for none; no record at all for one that is no number).
        QString documentId = QStringLiteral("0");
    } cases[] = {
        {"no file", {}, 0, 0, ""},
        {"no sections", "ID=7\nCount=3\n", 0, 0, ""},
        {"binary garbage", QByteArray("\x00\xff[\x01=\n\xfe]\x00=7", 12), 0, 0, ""},
        {"non-numeric ID", "[patient]\nID=seven\nCURRENTUSER=u\n", 0, 0, "u", ""},
        {"ID beyond 32 bits", "[patient]\nID=99999999999\n", 0, 0, "", "99999999999"},
        {"ID with blanks", "[patient]\nID=  42  \n", 42, 0, "", "42"},
        {"empty ID", "[patient]\nID=\n", 0, 0, ""},
        {"non-numeric count", "[appointments]\nCount=three\nDate1=x\n", 0, 0, ""},
        {"negative count", "[appointments]\nCount=-5\nDate1=x\n", 0, 0, ""},
        {"count without keys", "[appointments]\nCount=2\n", 0, 0, ""},
        {"huge count, one appointment", "[appointments]\nCount=2147483647\nDate1=01/01/2020\nSite1=S\n", 0, 1, ""},
        {"count of two, second missing", "[appointments]\nCount=2\nDate1=a\nSite2=b\n", 0, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old file is removed first so the "no file" case has none.
        QFile::remove(zida);
        if (!c.content.isEmpty()) {
            // f is closed when the if block ends, before the bridge reads the file.
            QFile f(zida);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_EQ(dtui->GetPatientID(), c.patientId);
        EXPECT_EQ(appointmentsRoot().elementsByTagName(QStringLiteral("Appointment")).count(), c.appointments);
        EXPECT_EQ(currentUser().toString(), c.user);
        // Asked with the expected identifier, the ID must still come from the file.
        EXPECT_EQ(patientData(c.patientId).firstChildElement(QStringLiteral("ID")).text(), c.documentId);
    }
}

// Starts this program again from a temporary program folder, where the
// hosted scenarios find their "ZIDA.ini" beside the program.
TEST(DemoBridgeHost, HostedScenariosPassInATemporaryProgramFolder)
{
    // The count is taken before anything else, so a filter that matches no scenario fails rather
    // than passing with nothing run.
    const int hosted = testsInSuites(QStringLiteral("HostedDemoBridge"));
    ASSERT_GT(hosted, 0);
    if (runningHosted(kHostedVariable))
        GTEST_SKIP() << "already hosted";

    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy runs only the HostedDemoBridge suite; the expected scenario count is passed along
    // with the filter.
    runHostedCopy(dir, kHostedVariable, QStringLiteral("HostedDemoBridge.*"), hosted);
}

} // namespace
