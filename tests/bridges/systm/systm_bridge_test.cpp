// The SystmOne bridge through the class registry against fake-systmone:
// request lines byte for byte, documents read back with Qt XML, the trace
// files, the device identifier, failed exchanges and the ledger driving.
#include "hosted_bridge.h"

#include "com_test_registry.h"

#include "bridges/common/appactivate.h"
#include "bridges/common/sendkeys.h"
#include "platform/com/client.h"
#include "platform/exception.h"
#include "temp_prog_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString MainWindow = QStringLiteral("SystmOne GP: Test Practice");
const QString LedgerWindow = QStringLiteral("SystmOne GP - Appointment Ledger");
const QByteArray Demographics = "<Filter><Demographics></Demographics></Filter>";

QByteArray fullFetch()
{
    return "<Filter><Demographics></Demographics><Appointments></Appointments><MinEffectiveDate>"
        + HostedSystmBridge::today() + "</MinEffectiveDate></Filter>";
}

QByteArray function(const QByteArray& request)
{
    const QRegularExpression re(QStringLiteral("<FunctionParameters>(.*)</FunctionParameters>"));
    return re.match(QString::fromLatin1(request)).captured(1).toLatin1();
}

class NoBoxes : public MessageBoxes {
public:
    void ShowMessage(const QString&, const QString&) override {}
};

TEST_F(HostedSystmBridge, ReportsItselfAsTppSystmOne)
{
    EXPECT_EQ(version.Clinicalsystem, QStringLiteral("TPP SystmOne"));
    EXPECT_EQ(version.CSType, 6);
    EXPECT_TRUE(sameLibraryPath(version.DLLPath, QStringLiteral(STAVORA_TEST_BRIDGE)))
        << qPrintable(version.DLLPath);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version.Version).hasMatch());
    QVariant user = QStringLiteral("stale");
    dtui->GetCurrentUserID(&user);
    EXPECT_FALSE(user.isValid());
    QString referrals = QStringLiteral("stale");
    dtui->GetReferrals(&referrals);
    EXPECT_TRUE(referrals.isEmpty());
}

TEST_F(HostedSystmBridge, NotRunningWithoutASystmOneWindow)
{
    ASSERT_TRUE(startService());
    ASSERT_TRUE(startWindows({QStringLiteral("SystmOne"), QStringLiteral("Notes about SystmOne")}));
    QVariant error;
    EXPECT_EQ(dtui->Login(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), &error), 0);
    EXPECT_EQ(error.toString(), QStringLiteral("TPP SystmOne is not running"));
    EXPECT_EQ(dtui->GetPatientID(), 0);
    EXPECT_EQ(patientField("ID"), QStringLiteral("0"));
    EXPECT_TRUE(patientField("Surname").isEmpty());
    EXPECT_FALSE(exists(QStringLiteral("tppdlllog.txt")));
    EXPECT_FALSE(exists(QStringLiteral("rawxml_GetPatientRecord.xml"))) << "no request at all";
    EXPECT_FALSE(exists(QStringLiteral("rawxml_GetOrganisationMetaData.xml")));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(HostedSystmBridge, WithoutLoginNoLookupCompletes)
{
    ASSERT_TRUE(startService());
    ASSERT_TRUE(startWindows({MainWindow}));
    EXPECT_EQ(dtui->GetPatientID(), 0);
    EXPECT_EQ(dtui->GetPatientID(), 0);
    // The answer was read and written down; only the log was missing.
    EXPECT_TRUE(exists(QStringLiteral("tppdata_GetPatientRecord.xml")));
    EXPECT_EQ(patientField("Surname"), QStringLiteral("O'Brien & Smith"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The main road: Login loads the users and the device identifier, a lookup
// with TPPAutoopen on but no ledger window sends no keys and asks at once.
TEST_F(HostedSystmBridge, LoginAndLookupGiveThePatientAndAppointments)
{
    writeSettings("FDWSpeed=150\r\n");
    ASSERT_TRUE(startService());
    ASSERT_TRUE(startWindows({MainWindow}));
    QVariant error = QStringLiteral("stale");
    EXPECT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
    EXPECT_FALSE(error.isValid());
    EXPECT_EQ(file(QStringLiteral("tppdlllog.txt")), QByteArray("dll log\r\nOK\r\n"));
    EXPECT_EQ(request(1), expectedRequest("", "GetOrganisationMetaData", "") + "\r\n");
    EXPECT_EQ(setting(QStringLiteral("TPPDeviceID")), QStringLiteral("DEV-0042")) << "written back from the answer";

    EXPECT_EQ(dtui->GetPatientID(), 4711);
    EXPECT_EQ(request(2), expectedRequest("DEV-0042", "GetPatientRecord", Demographics) + "\r\n");
    EXPECT_EQ(request(3), expectedRequest("DEV-0042", "GetPatientRecord", fullFetch()) + "\r\n")
        << "every lookup asks for all the coming appointments";
    EXPECT_EQ(requestCount(), 3);
    EXPECT_EQ(setting(QStringLiteral("TPPDeviceID")), QStringLiteral("DEV-0042")) << "an answer without one keeps it";
    EXPECT_EQ(file(QStringLiteral("tppdlllog.txt")), QByteArray("dll log\r\nOK\r\nOK\r\nOK\r\n"));

    // Trace files: the last request and answer of each function, no API key.
    QByteArray traced = expectedRequest("DEV-0042", "GetPatientRecord", fullFetch(), "****************");
    EXPECT_EQ(file(QStringLiteral("rawxml_GetPatientRecord.xml")), traced);
    EXPECT_FALSE(file(QStringLiteral("rawxml_GetOrganisationMetaData.xml")).contains("a9f47c21e0b5d7f6"));
    // The patient's record is masked; its shape stays for support.
    const QByteArray record = file(QStringLiteral("tppdata_GetPatientRecord.xml"));
    EXPECT_EQ(record.size(), file(QStringLiteral("answers/GetPatientRecord.xml")).trimmed().size() + 2);
    EXPECT_TRUE(record.contains("<Surname>*")) << record.constData();
    for (const char* secret : {"943 476 5919", "Brien", "High Street", "1950", "07700"})
        EXPECT_FALSE(record.contains(secret)) << secret;
    EXPECT_EQ(file(QStringLiteral("tppdata_GetOrganisationMetaData.xml")),
              file(QStringLiteral("answers/GetOrganisationMetaData.xml")).trimmed() + "\r\n");

    const QDomElement p = patientData();
    const QStringList expected[] = {
        {"ID", "4711"},        {"Title", "Mrs"},      {"Surname", "O'Brien & Smith"},
        {"Forename", "Jane"},  {"PreviousName", ""},  {"Sex", "F"},
        {"TelNo", "07700 900123 / 01632 960001"},     {"MobTelNo", ""},
        {"DOB", "07/03/1950"}, {"NHSNo", "9434765919"}, {"Address1", "12, High Street"},
        {"Address2", ""},      {"Address3", "Lower Town"}, {"Address4", "Leeds"},
        {"Address5", "West Yorkshire"}, {"Postcode", "LS1 4AB"}, {"RegisteredGP", ""},
        {"UsualGP", "John Smith"},
    };
    for (const QStringList& field : expected)
        EXPECT_EQ(p.firstChildElement(field[0]).text(), field[1]) << qPrintable(field[0]);

    QString raw;
    dtui->GetAppts(&raw, 4711, 90);
    EXPECT_TRUE(raw.contains(QStringLiteral("Branch &#60;East&#62;"))) << "values are escaped in our documents";
    const QDomElement a = appointmentsRoot();
    EXPECT_EQ(a.firstChildElement(QStringLiteral("Patient")).firstChildElement(QStringLiteral("PatientName")).text(),
              QStringLiteral("Mrs Jane O'Brien & Smith"));
    EXPECT_EQ(a.firstChildElement(QStringLiteral("Patient")).firstChildElement(QStringLiteral("NHSNo")).text(),
              QStringLiteral("943 476 5919"));
    QList<QStringList> rows;
    for (QDomElement e = a.firstChildElement(QStringLiteral("Appointment")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Appointment"))) {
        QStringList row;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            row << c.tagName() + QLatin1Char('=') + c.text();
        rows << row;
    }
    EXPECT_EQ(rows, (QList<QStringList>{
                        {"Site=Main Surgery", "Date=7/3/2014", "Time=09:05", "Clinician=John Smith", "Reason="},
                        {"Site=Branch <East>", "Date=20/11/2014", "Time=14:30", "Clinician=Ann Jones", "Reason="}}));

    // No keys went anywhere: the window's first key is our own.
    ASSERT_TRUE(AppActivate(MainWindow));
    NoBoxes none;
    EXPECT_TRUE(SendKeys(QStringLiteral("{F12}"), true, none));
    EXPECT_EQ(chords(windows.takeLinesThrough(QStringLiteral("key\tdown\tF12"))), QStringList{"F12"});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(HostedSystmBridge, ApiKeyAndDeviceIdentifierComeFromTheSettings)
{
    writeSettings("FDWSpeed=150\r\nTPPAutoopen=0\r\nTPPAPIKey=0123456789abcdef\r\nTPPDeviceID=STORED-7\r\n");
    writeAnswer(QStringLiteral("GetOrganisationMetaData"),
                "<ClientIntegrationResponse><Response></Response><DeviceID>NEW-8</DeviceID></ClientIntegrationResponse>");
    ASSERT_TRUE(startService());
    ASSERT_TRUE(startWindows({QStringLiteral("TPP SystmOne Gateway GP")}));
    QVariant error;
    EXPECT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
    EXPECT_EQ(request(1), expectedRequest("STORED-7", "GetOrganisationMetaData", "", "0123456789abcdef") + "\r\n");
    EXPECT_EQ(setting(QStringLiteral("TPPDeviceID")), QStringLiteral("NEW-8"));
    EXPECT_EQ(dtui->GetPatientID(), 4711);
    EXPECT_EQ(request(2), expectedRequest("NEW-8", "GetPatientRecord", Demographics, "0123456789abcdef") + "\r\n");
}

// Whatever the service does, the lookup answers as it must, the host lives,
// and the log says why a lookup failed, so that a broken link does not pass
// for "no patient".
TEST_F(HostedSystmBridge, AnswersFromTheServiceGoodAndBad)
{
    const QByteArray longName(200000, 'x');
    auto withIdentifier = [](const QByteArray& id) {
        return "<ClientIntegrationResponse><Response><Identity><StrategicReportingIdentifier>" + id
            + "</StrategicReportingIdentifier><NHSNumber>9434765919</NHSNumber></Identity><Demographics><Surname>"
              "Refused</Surname></Demographics></Response></ClientIntegrationResponse>";
    };
    const struct {
        const char* what;
        const char* mode;   // nullptr: no service listening
        QByteArray answer;  // empty: the fixture's
        int32_t id;
        const char* surname;
        bool completed;     // the first lookup's exchange: a tppdata_ file
        int okLines;        // the log's "OK" lines, Login's included; 0: Login failed too
        QStringList messages;
        const char* logged; // the reason in the log; nullptr: no failure
    } cases[] = {
        {"slow answer", "slow", {}, 4711, "O'Brien & Smith", true, 3, {}, nullptr},
        {"answer of 200,000 characters",
         "answer",
         "<ClientIntegrationResponse><Response><Identity><StrategicReportingIdentifier>4711"
         "</StrategicReportingIdentifier></Identity><Demographics><Surname>"
             + longName + "</Surname></Demographics></Response></ClientIntegrationResponse>",
         4711, nullptr, true, 3, {}, nullptr},
        {"Response with attributes",
         "answer",
         "<ClientIntegrationResponse><Response status=\"0\"><Identity><StrategicReportingIdentifier>4711"
         "</StrategicReportingIdentifier></Identity><Demographics><Surname>Attr</Surname></Demographics>"
         "</Response></ClientIntegrationResponse>",
         0, "Attr", true, 2, {}, nullptr},
        {"no patient open",
         "answer",
         "<ClientIntegrationResponse><Response><Demographics></Demographics></Response></ClientIntegrationResponse>",
         0, "", true, 2, {"No patient is loaded in TPP SystmOne"}, nullptr},
        {"identifier that is no number", "answer", withIdentifier("P-12"), 0, "", true, 3, {},
         "Failed GetPatientID: 'P-12' is not a valid patient identifier"},
        {"identifier past 32 bits", "answer", withIdentifier("9999999999"), 0, "", true, 3, {},
         "Failed GetPatientID: '9999999999' is not a valid patient identifier"},
        {"API key refused", "answer",
         "<ClientIntegrationResponse><Error>API key not recognised</Error></ClientIntegrationResponse>", 0, "",
         false, 1, {}, "Failed GetPatientRecord: The answer has no Response: API key not recognised"},
        {"garbage", "garbage", {}, 0, "", false, 0, {}, "Failed GetPatientRecord: The answer is not well-formed XML"},
        {"connection dropped", "drop", {}, 0, "", false, 0, {},
         "Failed GetPatientRecord: Connection closed before the answer ended"},
        {"no service", nullptr, {}, 0, "", false, 0, {}, "Failed GetPatientRecord: Cannot connect: Connection refused"},
        {"service that never answers", "hang", {}, 0, "", false, 0, {}, "Failed GetPatientRecord: No answer for 1 s"},
        {"service that sends a byte now and then for ever", "drip", {}, 0, "", false, 0, {},
         "Failed GetPatientRecord: No answer for 1 s"},
        {"answer that never ends", "endless", {}, 0, "", false, 0, {},
         "Failed GetPatientRecord: The answer passed 16 MiB without ending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A silent or dripping service is given up after one second here (60 unless set);
        // the other cases keep the default, however loaded the machine.
        const bool silent = c.mode && (QLatin1String(c.mode) == QLatin1String("hang")
                                       || QLatin1String(c.mode) == QLatin1String("drip"));
        writeSettings(QByteArray("FDWSpeed=150\r\nTPPAutoopen=0\r\nTPPDeviceID=STORED-1\r\n")
                      + (silent ? "TPPTimeout=1\r\n" : ""));
        writeAnswer(QStringLiteral("GetOrganisationMetaData"),
                    "<ClientIntegrationResponse><Response></Response></ClientIntegrationResponse>");
        if (!c.answer.isEmpty())
            writeAnswer(QStringLiteral("GetPatientRecord"), c.answer);
        ASSERT_TRUE(startService(QString::fromLatin1(c.mode ? c.mode : "answer")));
        if (!c.mode)
            service.stop(); // its port is free now: nothing listens
        ASSERT_TRUE(startWindows({MainWindow}));
        QVariant error;
        ASSERT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
        // Login reports a link that does not work through its error text.
        EXPECT_EQ(error.toString().startsWith(QStringLiteral("TPP SystmOne's client integration failed: ")),
                  c.okLines == 0)
            << qPrintable(error.toString());
        boxes.shown.clear();

        EXPECT_EQ(dtui->GetPatientID(), c.id);
        // A refused identifier leaves no patient to be asked for under 0.
        if (c.surname)
            EXPECT_EQ(patientField("Surname"), QString::fromLatin1(c.surname));
        else
            EXPECT_EQ(patientField("Surname").size(), longName.size());
        if (c.surname && !*c.surname) {
            EXPECT_TRUE(patientField("NHSNo").isEmpty());
        }
        EXPECT_EQ(exists(QStringLiteral("tppdata_GetPatientRecord.xml")), c.completed);
        const QByteArray log = file(QStringLiteral("tppdlllog.txt"));
        EXPECT_EQ(log.count("OK\r\n"), c.okLines);
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << log.left(2000).constData();
        else
            EXPECT_FALSE(log.contains("Failed")) << log.constData();
        EXPECT_EQ(setting(QStringLiteral("TPPDeviceID")), QStringLiteral("STORED-1"));
        QStringList texts;
        for (const QString& shown : std::as_const(boxes.shown))
            texts << shown.section(QLatin1Char(':'), 1);
        EXPECT_EQ(texts, c.messages);
        TearDown();
    }
}

// Traces hold patient data: another user's link planted in place of each
// name is replaced, not followed, and each trace is this user's alone. Raw
// traces, for support, are only unmasked.
TEST_F(HostedSystmBridge, TracesAreThisUsersOwnAndNeverFollowAPlantedLink)
{
    const QStringList names{"rawxml_GetOrganisationMetaData.xml", "tppdata_GetOrganisationMetaData.xml",
                            "rawxml_GetPatientRecord.xml", "tppdata_GetPatientRecord.xml", "tppdlllog.txt"};
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw traces" : "masked traces");
        SetUp();
        writeSettings(QByteArray("FDWSpeed=150\r\nTPPAutoopen=0\r\n") + (raw ? "TPPRawTraces=1\r\n" : ""));
        const QString victim = QDir(dir).filePath(QStringLiteral("victim/secret"));
        ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("victim")));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("root's own\n");
        }
        for (const QString& name : names)
            ASSERT_TRUE(QFile::link(victim, QDir(dir).filePath(name))) << qPrintable(name);
        ASSERT_TRUE(startService());
        ASSERT_TRUE(startWindows({MainWindow}));
        QVariant error;
        ASSERT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
        EXPECT_EQ(dtui->GetPatientID(), 4711);

        EXPECT_EQ(file(QStringLiteral("victim/secret")), QByteArray("root's own\n"));
        for (const QString& name : names) {
            const QFileInfo info(QDir(dir).filePath(name));
            EXPECT_FALSE(info.isSymLink()) << qPrintable(name);
            EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                      QFile::Permissions())
                << qPrintable(name);
        }
        const QByteArray record = file(QStringLiteral("tppdata_GetPatientRecord.xml"));
        EXPECT_EQ(record.contains("943 476 5919"), raw);
        EXPECT_EQ(file(QStringLiteral("tppdlllog.txt")), QByteArray("dll log\r\nOK\r\nOK\r\nOK\r\n"));
        TearDown();
    }
}

// Closing the program during a lookup: a handler that runs in the lookup's
// waits ends the module, starts a new one, or lets the object go and asks
// for unused libraries to be unloaded. The running lookup finishes on the
// module it began with, and nothing it uses is freed under it.
TEST_F(HostedSystmBridge, HandlersInTheWaitsCannotFreeTheRunningLookup)
{
    const char* const actions[] = {"Terminate", "Initialise", "release and unload"};
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        SetUp();
        writeSettings("TPPAutoopen=1\r\nFDWSpeed=50\r\n"); // half-second waits
        ASSERT_TRUE(startService());
        ASSERT_TRUE(startWindows({MainWindow, LedgerWindow}));
        QVariant error;
        ASSERT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
        ComPtr<IDTUI> other = CoDTUI::Create();
        bool ran = false;
        QTimer::singleShot(20, [&] {
            ran = true;
            if (QLatin1String(action) == QLatin1String("Terminate")) {
                EXPECT_EQ(other->Terminate(), 0);
            } else if (QLatin1String(action) == QLatin1String("Initialise")) {
                VersionInfo v;
                EXPECT_EQ(other->Initialise(&v), 0);
            } else {
                other.reset();
                dtui.reset();
                CoFreeUnusedLibraries();
            }
        });
        IDTUI* const running = dtui.get();
        running->AddRef(); // the caller's own reference, as a client holds one
        EXPECT_EQ(running->GetPatientID(), 4711);
        EXPECT_TRUE(ran);
        running->Release();
        if (dtui) {
            EXPECT_EQ(dtui->GetPatientID(), QLatin1String(action) == QLatin1String("Terminate") ? 0 : 4711);
        }
        other.reset();
        TearDown();
    }
}

// The bridge in the program folder asks SystmOne's own port whatever the
// environment says; only the one built for the tests can be moved.
TEST(SystmBridgeBuild, OnlyTheTestBuildReadsThePortOverride)
{
    auto holds = [](const char* path) {
        QFile f(QString::fromLocal8Bit(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        return f.readAll().contains("STAVORA_TEST_SYSTMONE_PORT");
    };
    EXPECT_FALSE(holds(STAVORA_USER_BRIDGE));
    EXPECT_TRUE(holds(STAVORA_TEST_BRIDGE));
}

TEST_F(HostedSystmBridge, UseFdwMakesTheReaderWhichIsNotThere)
{
    writeSettings("UseFDW=1\r\n");
    for (int i = 0; i < 2; ++i) {
        QString result = QStringLiteral("stale");
        try {
            dtui->GetAppts(&result, 0, 90);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.className(), QStringLiteral("EOleSysError"));
        }
    }
    writeSettings("UseFDW=0\r\n");
    QString result;
    dtui->GetAppts(&result, 0, 90);
    EXPECT_TRUE(result.contains(QStringLiteral("<Appointments>")));
}

TEST_F(HostedSystmBridge, UseFdwMakesTheRegisteredReader)
{
    ASSERT_EQ(ComRegisterServerLibrary(builtServerLibrary(QStringLiteral("libApptReader.so"))), S_OK)
        << qPrintable(ComLastErrorMessage());
    writeSettings("UseFDW=1\r\n");
    QString result = QStringLiteral("stale");
    dtui->GetAppts(&result, 0, 90);
    // The reader is made ready; the book is read only when it is asked.
    EXPECT_EQ(result, QString());
}

TEST_F(HostedSystmBridge, AfterTerminateEveryObjectAnswersEmpty)
{
    ASSERT_TRUE(startService());
    ASSERT_TRUE(startWindows({MainWindow}));
    ComPtr<IDTUI> other = CoDTUI::Create();
    EXPECT_EQ(other->Terminate(), 0);
    QVariant error;
    EXPECT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);
    EXPECT_EQ(file(QStringLiteral("tppdlllog.txt")), QByteArray("dll log\r\n")) << "no users asked without a module";
    EXPECT_EQ(dtui->GetPatientID(), 0);
    QString untouched = QStringLiteral("untouched"), appts = QStringLiteral("untouched");
    dtui->GetPatientfromID(&untouched, 1);
    EXPECT_EQ(untouched, QStringLiteral("untouched"));
    other->GetAppts(&appts, 1, 90);
    EXPECT_TRUE(appts.isEmpty());
    EXPECT_EQ(requestCount(), 0);

    // The log started before stays known to the new module.
    EXPECT_EQ(other->Initialise(&version), 0);
    EXPECT_EQ(dtui->GetPatientID(), 4711);
}

// The ledger: Ctrl+Shift+R opens the selected appointment's patient, and the
// dialog SystmOne may answer with is recognised by its title.
TEST_F(HostedSystmBridge, LedgerDialogsAreAnsweredByTheirTitles)
{
    const struct {
        const char* title;
        QStringList keys; // into the dialog
        int32_t id;
    } cases[] = {
        {"Question", {"Escape"}, 0},
        {"Patient Record In Use", {"Tab", "Return"}, 4711},
        {"Error", {"Return"}, 4711},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        // The wait after Ctrl+Shift+R (1.6 seconds at this speed) gives the
        // window time to put up its dialog before the bridge looks.
        writeSettings("FDWSpeed=-60\r\nTPPAutoopen=1\r\n");
        ASSERT_TRUE(startService());
        ASSERT_TRUE(startWindows({MainWindow, LedgerWindow}, QString::fromLatin1(c.title)));
        QVariant error;
        ASSERT_EQ(dtui->Login(QString(), QString(), QString(), &error), 0);

        EXPECT_EQ(dtui->GetPatientID(), c.id);
        const QString last = QStringLiteral("key\tdown\t") + c.keys.last() + QLatin1Char('\t') + QLatin1String(c.title);
        const QStringList lines = windows.takeLinesThrough(last);
        ASSERT_FALSE(lines.isEmpty()) << qPrintable(windows.lines().join('\n'));
        QStringList got = chords(lines, true);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_TRUE(got.takeFirst().startsWith(QStringLiteral("Control+Shift+R@SystmOne GP")));
        QStringList expected;
        for (const QString& k : c.keys)
            expected << k + QLatin1Char('@') + QLatin1String(c.title);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(exists(QStringLiteral("rawxml_GetPatientRecord.xml")), c.id != 0) << "a search dialog means no request";
        TearDown();
    }
}

// The answer replaces the list of appointments, so every lookup asks for
// all the coming ones, never only those entered today: right after start
// as well as after a full fetch, and whatever the waits' speed.
TEST_F(HostedSystmBridge, EveryLookupAsksForAllTheComingAppointments)
{
    for (const char* speed : {"150", "-100"}) {
        SCOPED_TRACE(speed);
        SetUp();
        writeSettings(QByteArray("TPPAutoopen=1\r\nFDWSpeed=") + speed + "\r\n");
        ASSERT_TRUE(startService());
        ASSERT_TRUE(startWindows({MainWindow, LedgerWindow}));
        EXPECT_EQ(dtui->GetPatientID(), 4711);
        EXPECT_EQ(function(request(2)), fullFetch());
        writeSettings("TPPAutoopen=0\r\n");
        EXPECT_EQ(dtui->GetPatientID(), 4711);
        EXPECT_EQ(function(request(4)), fullFetch());
        TearDown();
    }
}

} // namespace
