// The installed road end to end: stavora-regsvr registers the SystmOne
// bridge into a test registry, and dtui-probe, run from a program folder on a
// private X server where a SystmOne window is open and fake-systmone plays
// the client-integration service, prints the fixture's patient.
#include "fake_systmone_process.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include <QDir>
#include <QDomDocument>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// "[Block]" then "key=value" lines; "document:" takes the lines after it, up
// to the block's end, as the value of "document".
QMap<QString, QMap<QString, QString>> blocks(const QString& text)
{
    QMap<QString, QMap<QString, QString>> out;
    QString current;
    bool inDocument = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            inDocument = false;
        } else if (inDocument) {
            out[current][QStringLiteral("document")] += line;
        } else if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
        } else if (line == QLatin1String("document:")) {
            inDocument = true;
            out[current][QStringLiteral("document")];
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            out[current][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return out;
}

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), dir.filePath(QStringLiteral("ComRegistry.ini")));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("STAVORA_TEST_SYSTMONE_PORT"), QString::number(service.port()));
    auto run = [&](const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        const bool done = p.waitForStarted(60000) && p.waitForFinished(120000);
        if (!done)
            p.kill(), p.waitForFinished(10000);
        EXPECT_TRUE(done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << qPrintable(program) << "\n" << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    run(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"),
        {TempProgDir::binDir() + QStringLiteral("/libSystmBridge.so")});

    auto b = blocks(run(probe, {QStringLiteral("alias"), QStringLiteral("user"), QStringLiteral("secret")}));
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
