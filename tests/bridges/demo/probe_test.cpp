// The installed road end to end: stavora-regsvr registers the demonstration
// bridge into a test registry, and dtui-probe, run from a program folder
// with the emulator's exchange file beside it, prints what the bridge says.
#include "bridge_client.h"

#include "com_test_registry.h"
#include "dtui_probe_output.h"
#include "emulator/exchange/exchange_file.h"
#include "hosted_run.h"
#include "platform/com/class_registry.h"
#include "temp_prog_dir.h"

#include <gtest/gtest.h>

namespace {

// Every tool run gets an environment that directs COM lookups to the given test registry.
ToolRun run(const QString& program, const QStringList& args, const QString& registry)
{
    return runTool(program, args, environmentWithComRegistry(registry));
}

TEST(DtuiProbe, PrintsTheEmulatorsPatientThroughTheRegisteredBridge)
{
    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString registry = comRegistryIn(dir);
    // The probe is copied into the program folder so that it runs beside the exchange file written
    // there later.
    const QString probe = dir.copyFromBin(QStringLiteral("dtui-probe"));
    ASSERT_FALSE(probe.isEmpty());

    // Nothing registered yet: a clear failure, no crash.
    ToolRun unregistered = run(probe, {}, registry);
    // Exit code 1, with the error text in the Create block, is how the probe reports a class it
    // could not create.
    EXPECT_EQ(unregistered.exitCode, 1) << qPrintable(unregistered.out + unregistered.err);
    EXPECT_TRUE(probeBlocks(unregistered.out)[QStringLiteral("Create")][QStringLiteral("error")].startsWith(
        QStringLiteral("EOleSysError: Class not registered")))
        << qPrintable(unregistered.out);

    const QString regsvr = TempProgDir::binDir() + QStringLiteral("/stavora-regsvr");
    // A library path that does not exist gives exit code 1 and names the file on stderr, while no
    // arguments at all give exit code 2.
    const ToolRun missing = run(regsvr, {dir.filePath(QStringLiteral("libNothing.so"))}, registry);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("libNothing.so does not exist"))) << qPrintable(missing.err);
    EXPECT_EQ(run(regsvr, {}, registry).exitCode, 2) << "usage";

    const QString bridge = builtServerLibrary(QStringLiteral("libDemoBridge.so"));
    // Registration loads the built bridge library and reports its DllRegisterServer call on
    // stdout.
    ToolRun reg = run(regsvr, {bridge}, registry);
    ASSERT_EQ(reg.exitCode, 0) << qPrintable(reg.out + reg.err);
    EXPECT_TRUE(reg.out.contains(QStringLiteral("DllRegisterServer"))) << qPrintable(reg.out);
    // The registry entry for CLASS_DTUI must point at the same library and carry the fixed ProgID,
    // Apartment threading and description.
    const auto entry = ComRegistry(registry).findClass(CLASS_DTUI);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(sameLibraryPath(entry->serverPath, bridge));
    EXPECT_EQ(entry->progId, QStringLiteral("svclinicalui.DTUI"));
    EXPECT_EQ(entry->threadingModel, QStringLiteral("Apartment"));
    EXPECT_EQ(entry->description, QStringLiteral("DTUI Object"));

    ExchangePatient p;
    p.ID = 7;
    p.Title = QStringLiteral("Mr");
    p.Forename = QStringLiteral("John");
    p.Surname = QStringLiteral("Doe");
    p.NHSNo = QStringLiteral("4010232137");
    // The patient and two appointments are written as the emulator would write them, into the
    // folder that holds the probe.
    ExchangeFile::inFolder(dir.path())
        .writeOpenPatient(p, QStringLiteral("clin01"),
                          {{"07/03/2014", "09:30:00", "Dr Who", "Main"}, {"08/03/2014", "10:00:00", "Dr No", "Branch"}});

    // The probe gets an alias, a user and a password, and the user passed here is not what
    // GetCurrentUserID returns below.
    ToolRun probed = run(probe, {QStringLiteral("alias"), QStringLiteral("user"), QStringLiteral("secret")}, registry);
    ASSERT_EQ(probed.exitCode, 0) << qPrintable(probed.out + probed.err);
    auto b = probeBlocks(probed.out);
    // The expected block names are in ordinal sort order, with capital letters before lower-case
    // ones.
    EXPECT_EQ(b.keys(), (QStringList{"Create", "GetAppts", "GetCurrentUserID", "GetPatientID", "GetPatientfromID",
                                     "GetReferrals", "Initialise", "Login", "Terminate"}));
    EXPECT_EQ(b["Initialise"]["result"], "0");
    EXPECT_EQ(b["Initialise"]["Clinicalsystem"], "Tarnell Emulator");
    EXPECT_EQ(b["Initialise"]["CSType"], "7");
    EXPECT_EQ(b["Login"]["result"], "0");
    EXPECT_EQ(b["GetPatientID"]["result"], "7");
    // GetCurrentUserID reports the user from the exchange file, not the login argument.
    EXPECT_EQ(b["GetCurrentUserID"]["result"], "clin01");
    EXPECT_EQ(b["Terminate"]["result"], "0");
    EXPECT_FALSE(probed.out.contains(QStringLiteral("error=")));

    const QDomDocument patient = parseDocument(b["GetPatientfromID"]["document"]);
    const QDomElement data = patient.documentElement().firstChildElement(QStringLiteral("PatientData"));
    EXPECT_EQ(data.firstChildElement(QStringLiteral("ID")).text(), QStringLiteral("7"));
    EXPECT_EQ(data.firstChildElement(QStringLiteral("Surname")).text(), QStringLiteral("Doe"));

    const QDomDocument appts = parseDocument(b["GetAppts"]["document"]);
    EXPECT_EQ(b["GetAppts"]["Days"], "90");
    // The Patient record joins title, forename and surname, and groups the ten-digit NHS number as
    // 3, 3 and 4 digits: 4010232137 becomes 401 023 2137.
    EXPECT_EQ(recordTexts(appts.documentElement(), QStringLiteral("Patient")).value(0),
              (QStringList{"Mr John Doe", "401 023 2137"}));
    // Each appointment comes back as site, date, time, clinician, which differs from the order
    // written to the exchange file, and the appointments keep their written order.
    EXPECT_EQ(recordTexts(appts.documentElement(), QStringLiteral("Appointment")),
              (QList<QStringList>{{"Main", "07/03/2014", "09:30:00", "Dr Who"},
                                  {"Branch", "08/03/2014", "10:00:00", "Dr No"}}));

    const QDomDocument refs = parseDocument(b["GetReferrals"]["document"]);
    // Three referrals come back although the exchange file holds none.
    EXPECT_EQ(refs.documentElement().elementsByTagName(QStringLiteral("Referral")).count(), 3);

    // -u unregisters, and the class is then gone from the test registry.
    ToolRun unreg = run(regsvr, {QStringLiteral("-u"), bridge}, registry);
    EXPECT_EQ(unreg.exitCode, 0) << qPrintable(unreg.out + unreg.err);
    EXPECT_FALSE(ComRegistry(registry).findClass(CLASS_DTUI).has_value());
}

} // namespace
