// The installed road end to end: stavora-regsvr registers the SystmOne
// bridge into a test registry, and dtui-probe, run from a program folder on a
// private X server where a SystmOne window is open and fake-systmone plays
// the client-integration service, prints the fixture's patient.
#include "com_test_registry.h"
#include "dtui_probe_output.h"
#include "fake_systmone_process.h"
#include "hosted_run.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include <QDir>
#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

TEST(SystmProbe, PrintsTheFixturePatientThroughTheRegisteredBridge)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.start());
    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = dir.copyFromBin(QStringLiteral("dtui-probe"));
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Defaults]\r\nFDWSpeed=150\r\nTPPAutoopen=0\r\n");
    QDir(dir.path()).mkpath(QStringLiteral("answers"));
    QDir(dir.path()).mkpath(QStringLiteral("record"));
    for (const char* name : {"GetPatientRecord.xml", "GetOrganisationMetaData.xml"})
        dir.copyFixture(QStringLiteral("systm/") + QLatin1String(name), QStringLiteral("answers/") + QLatin1String(name));

    FakeService service;
    ASSERT_TRUE(service.start(dir.filePath(QStringLiteral("answers")), dir.filePath(QStringLiteral("record"))));
    FakeWindows windows;
    ASSERT_TRUE(windows.start(x.display(), {QStringLiteral("SystmOne GP: Test Practice")}));

    QProcessEnvironment env = environmentWithComRegistry(comRegistryIn(dir));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("STAVORA_TEST_SYSTMONE_PORT"), QString::number(service.port()));
    auto run = [&](const QString& program, const QStringList& args) {
        const ToolRun r = runTool(program, args, env);
        EXPECT_TRUE(r.exitCode == 0) << qPrintable(program) << "\n" << qPrintable(r.err);
        return r.out;
    };
    run(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"), {QStringLiteral(STAVORA_TEST_BRIDGE)});

    auto b = probeBlocks(run(probe, {QStringLiteral("alias"), QStringLiteral("user"), QStringLiteral("secret")}));
    EXPECT_EQ(b["Initialise"]["Clinicalsystem"], "TPP SystmOne");
    EXPECT_EQ(b["Initialise"]["CSType"], "6");
    EXPECT_EQ(b["Login"]["result"], "0");
    EXPECT_EQ(b["Login"]["Errorstring"], "");
    EXPECT_EQ(b["GetPatientID"]["result"], "4711");
    EXPECT_EQ(b["GetCurrentUserID"]["type"], "empty");
    EXPECT_EQ(b["GetReferrals"]["document"], "");
    EXPECT_EQ(b["Terminate"]["result"], "0");

    QDomDocument patient, appts;
    ASSERT_TRUE(bool(patient.setContent(b["GetPatientfromID"]["document"]))) << qPrintable(b["GetPatientfromID"]["document"]);
    const QDomElement p = patient.documentElement().firstChildElement(QStringLiteral("PatientData"));
    EXPECT_EQ(p.firstChildElement(QStringLiteral("Surname")).text(), QStringLiteral("O'Brien & Smith"));
    EXPECT_EQ(p.firstChildElement(QStringLiteral("UsualGP")).text(), QStringLiteral("John Smith"));
    ASSERT_TRUE(bool(appts.setContent(b["GetAppts"]["document"])));
    QStringList sites;
    for (QDomElement a = appts.documentElement().firstChildElement(QStringLiteral("Appointment")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("Appointment")))
        sites << a.firstChildElement(QStringLiteral("Site")).text() + QLatin1Char(' ')
                + a.firstChildElement(QStringLiteral("Date")).text();
    EXPECT_EQ(sites, (QStringList{"Main Surgery 7/3/2014", "Branch <East> 20/11/2014"}));
    EXPECT_EQ(dir.readFile(QStringLiteral("tppdlllog.txt")), QByteArray("dll log\r\nOK\r\nOK\r\nOK\r\n"));
}

// stavora-print with the SystmOne bridge: a label showing the patient
// prints only the patient SystmOne names. A service that answers garbage or
// is not there, or an identifier the bridge refuses, prints nothing and
// says why, with exit code 3.
TEST(SystmProbe, APatientLabelPrintsOnlyThePatientSystmOneNames)
{
    const QByteArray refused = "<ClientIntegrationResponse><Response><Identity><StrategicReportingIdentifier>9999999999"
                               "</StrategicReportingIdentifier><NHSNumber>9434765919</NHSNumber></Identity><Demographics>"
                               "<Surname>Refused</Surname></Demographics></Response></ClientIntegrationResponse>";
    const struct {
        const char* what;
        const char* mode; // nullptr: no service listening
        QByteArray answer; // empty: the fixture's
        int exitCode;
    } cases[] = {
        {"the fixture's patient", "answer", {}, 0},
        {"an identifier past 32 bits", "answer", refused, 3},
        {"garbage", "garbage", {}, 3},
        {"no service", nullptr, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XvfbDisplay x;
        ASSERT_TRUE(x.start());
        TempProgDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString tool = dir.copyFromBin(QStringLiteral("stavora-print"));
        const QString label = dir.copyFixture(QStringLiteral("print/patient.lbl"), QStringLiteral("patient.lbl"));
        dir.writeFile(QStringLiteral("Stavora.ini"), "[Defaults]\r\nFDWSpeed=150\r\nTPPAutoopen=0\r\n");
        QDir(dir.path()).mkpath(QStringLiteral("answers"));
        QDir(dir.path()).mkpath(QStringLiteral("record"));
        QDir(dir.path()).mkpath(QStringLiteral("pdf"));
        for (const char* name : {"GetPatientRecord.xml", "GetOrganisationMetaData.xml"})
            dir.copyFixture(QStringLiteral("systm/") + QLatin1String(name), QStringLiteral("answers/") + QLatin1String(name));
        if (!c.answer.isEmpty())
            dir.writeFile(QStringLiteral("answers/GetPatientRecord.xml"), c.answer);

        FakeService service;
        ASSERT_TRUE(service.start(dir.filePath(QStringLiteral("answers")), dir.filePath(QStringLiteral("record")),
                                  QLatin1String(c.mode ? c.mode : "answer")));
        const quint16 port = service.port();
        if (!c.mode)
            service.stop();
        FakeWindows windows;
        ASSERT_TRUE(windows.start(x.display(), {QStringLiteral("SystmOne GP: Test Practice")}));

        QProcessEnvironment env = environmentWithComRegistry(comRegistryIn(dir));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("STAVORA_TEST_SYSTMONE_PORT"), QString::number(port));
        ASSERT_EQ(runTool(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"), {QStringLiteral(STAVORA_TEST_BRIDGE)}, env)
                      .exitCode,
                  0);
        const ToolRun r = runTool(tool, {QStringLiteral("--pdf-folder"), dir.filePath(QStringLiteral("pdf")), label}, env);
        ASSERT_TRUE(r.finished) << qPrintable(r.err);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.out) << qPrintable(r.err);
        const QStringList pdfs = QDir(dir.filePath(QStringLiteral("pdf"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (c.exitCode == 0) {
            ASSERT_EQ(pdfs.size(), 1) << qPrintable(r.out);
            const ToolRun text = runTool(QStringLiteral("pdftotext"),
                                         {dir.filePath(QStringLiteral("pdf/")) + pdfs[0], QStringLiteral("-")},
                                         QProcessEnvironment::systemEnvironment());
            EXPECT_TRUE(text.out.contains(QLatin1String("Name: O'Brien")) && text.out.contains(QLatin1String("Jane")))
                << qPrintable(text.out);
        } else {
            EXPECT_TRUE(pdfs.isEmpty()) << qPrintable(pdfs.join('\n'));
            EXPECT_TRUE(r.err.contains(QLatin1String("was not printed: the clinical system gave no patient")))
                << qPrintable(r.err) << qPrintable(r.out);
            EXPECT_FALSE(r.out.contains(QLatin1String("Refused")));
        }
    }
}

} // namespace
