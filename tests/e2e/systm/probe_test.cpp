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

} // namespace
