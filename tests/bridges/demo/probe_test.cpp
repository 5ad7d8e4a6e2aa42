// The installed road end to end: stavora-regsvr registers the demonstration
// bridge into a test registry, and dtui-probe, run from a program folder
// with the emulator's exchange file beside it, prints what the bridge says.
#include "bridge_client.h"

#include "emulator/exchange/exchange_file.h"
#include "platform/com/class_registry.h"
#include "temp_prog_dir.h"

#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& args, const QString& registry)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), registry);
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(60000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(10000);
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// "[Block]" then "key=value" lines (a value holds everything after the first
// '='); "document:" takes the lines that follow, up to the block's end, as
// the value of "document".
QMap<QString, QMap<QString, QString>> blocks(const QString& text)
{
    QMap<QString, QMap<QString, QString>> out;
    QString current;
    bool inDocument = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            inDocument = false;
        } else if (inDocument) {
            QString& doc = out[current][QStringLiteral("document")];
            doc += (doc.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        } else if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
        } else if (line == QLatin1String("document:")) {
            inDocument = true;
            out[current][QStringLiteral("document")];
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !current.isEmpty()) {
            out[current][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return out;
}

TEST(DtuiProbe, PrintsTheEmulatorsPatientThroughTheRegisteredBridge)
{
    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString registry = dir.filePath(QStringLiteral("ComRegistry.ini"));
    const QString probe = dir.copyFromBin(QStringLiteral("dtui-probe"));
    ASSERT_FALSE(probe.isEmpty());

    // Nothing registered yet: a clear failure, no crash.
    ToolRun unregistered = run(probe, {}, registry);
    EXPECT_EQ(unregistered.exitCode, 1) << qPrintable(unregistered.out + unregistered.err);
    EXPECT_TRUE(blocks(unregistered.out)[QStringLiteral("Create")][QStringLiteral("error")].startsWith(
        QStringLiteral("EOleSysError: Class not registered")))
        << qPrintable(unregistered.out);

    const QString regsvr = TempProgDir::binDir() + QStringLiteral("/stavora-regsvr");
    const ToolRun missing = run(regsvr, {dir.filePath(QStringLiteral("libNothing.so"))}, registry);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("libNothing.so does not exist"))) << qPrintable(missing.err);
    EXPECT_EQ(run(regsvr, {}, registry).exitCode, 2) << "usage";

    const QString bridge = TempProgDir::binDir() + QStringLiteral("/libDemoBridge.so");
    ToolRun reg = run(regsvr, {bridge}, registry);
    ASSERT_EQ(reg.exitCode, 0) << qPrintable(reg.out + reg.err);
    EXPECT_TRUE(reg.out.contains(QStringLiteral("DllRegisterServer"))) << qPrintable(reg.out);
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
    ExchangeFile::inFolder(dir.path())
        .writeOpenPatient(p, QStringLiteral("clin01"),
                          {{"07/03/2014", "09:30:00", "Dr Who", "Main"}, {"08/03/2014", "10:00:00", "Dr No", "Branch"}});

    ToolRun probed = run(probe, {QStringLiteral("alias"), QStringLiteral("user"), QStringLiteral("secret")}, registry);
    ASSERT_EQ(probed.exitCode, 0) << qPrintable(probed.out + probed.err);
    auto b = blocks(probed.out);
    EXPECT_EQ(b.keys(), (QStringList{"Create", "GetAppts", "GetCurrentUserID", "GetPatientID", "GetPatientfromID",
                                     "GetReferrals", "Initialise", "Login", "Terminate"}));
    EXPECT_EQ(b["Initialise"]["result"], "0");
    EXPECT_EQ(b["Initialise"]["Clinicalsystem"], "Tarnell Emulator");
    EXPECT_EQ(b["Initialise"]["CSType"], "7");
    EXPECT_EQ(b["Login"]["result"], "0");
    EXPECT_EQ(b["GetPatientID"]["result"], "7");
    EXPECT_EQ(b["GetCurrentUserID"]["result"], "clin01");
    EXPECT_EQ(b["Terminate"]["result"], "0");
    EXPECT_FALSE(probed.out.contains(QStringLiteral("error=")));

    const QDomDocument patient = parseDocument(b["GetPatientfromID"]["document"]);
    const QDomElement data = patient.documentElement().firstChildElement(QStringLiteral("PatientData"));
    EXPECT_EQ(data.firstChildElement(QStringLiteral("ID")).text(), QStringLiteral("7"));
    EXPECT_EQ(data.firstChildElement(QStringLiteral("Surname")).text(), QStringLiteral("Doe"));

    const QDomDocument appts = parseDocument(b["GetAppts"]["document"]);
    EXPECT_EQ(b["GetAppts"]["Days"], "90");
    EXPECT_EQ(recordTexts(appts.documentElement(), QStringLiteral("Patient")).value(0),
              (QStringList{"Mr John Doe", "401 023 2137"}));
    EXPECT_EQ(recordTexts(appts.documentElement(), QStringLiteral("Appointment")),
              (QList<QStringList>{{"Main", "07/03/2014", "09:30:00", "Dr Who"},
                                  {"Branch", "08/03/2014", "10:00:00", "Dr No"}}));

    const QDomDocument refs = parseDocument(b["GetReferrals"]["document"]);
    EXPECT_EQ(refs.documentElement().elementsByTagName(QStringLiteral("Referral")).count(), 3);

    ToolRun unreg = run(regsvr, {QStringLiteral("-u"), bridge}, registry);
    EXPECT_EQ(unreg.exitCode, 0) << qPrintable(unreg.out + unreg.err);
    EXPECT_FALSE(ComRegistry(registry).findClass(CLASS_DTUI).has_value());
}

} // namespace
