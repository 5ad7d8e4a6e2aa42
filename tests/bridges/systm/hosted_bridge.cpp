/*
 * Provides the fixture for bridge tests that must run in a copy of this test program inside a
 * temporary program folder, and the launcher for them. The outer test SystmBridgeHost starts an
 * Xvfb display and a temporary folder, then runs the HostedSystmBridge* tests there with
 * HostedVariable set; anywhere else, each HostedSystmBridge test skips itself in SetUp. SetUp
 * clears the folder's files, copies the answer fixtures, writes default settings, registers the
 * bridge library and creates and initialises a DTUI object. TearDown terminates that object,
 * expects the bridge library to be unloaded and stops both helper processes. The remaining helpers
 * give tests settings, answers, recorded requests and parsed documents.
 */
#include "hosted_bridge.h"

#include "com_test_registry.h"
#include "hosted_run.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include "platform/com/client.h"
#include "platform/ini.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

const char* const HostedSystmBridge::HostedVariable = "STAVORA_SYSTM_BRIDGE_HOSTED";

MessageBoxWatcher::MessageBoxWatcher()
{
    // Polls every 10 ms because a message box runs its own modal loop; the timer still fires
    // inside that loop, records the box as "title:text" and closes it with Ok, so a test never
    // blocks on a box.
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                shown << box->windowTitle() + QLatin1Char(':') + box->text();
                box->done(QMessageBox::Ok);
            }
        }
    });
    timer_.start();
}

void HostedSystmBridge::SetUp()
{
    if (!runningHosted(HostedVariable))
        GTEST_SKIP() << "runs inside a temporary program folder, started by SystmBridgeHost";
    // The hosted copy runs from the temporary folder, so the program's own directory is the folder
    // the bridge writes into.
    dir = QCoreApplication::applicationDirPath();
    QDir d(dir);
    // Removes settings and trace files left by an earlier test in the same folder, keeping only
    // the class registry file.
    for (const QString& name : d.entryList({QStringLiteral("*.xml"), QStringLiteral("*.txt"), QStringLiteral("*.ini")},
                                           QDir::Files))
        if (name != QLatin1String("ComRegistry.ini"))
            d.remove(name);
    // Emptying answers and record means request numbers start at 1 again and no earlier answer
    // lingers.
    for (const char* sub : {"answers", "record"}) {
        QDir(d.filePath(QLatin1String(sub))).removeRecursively();
        d.mkpath(QLatin1String(sub));
    }
    for (const char* fixture : {"GetPatientRecord.xml", "GetOrganisationMetaData.xml"}) {
        const QString from = TempProgDir::fixturesDir() + QStringLiteral("/systm/") + QLatin1String(fixture);
        // QFile::copy fails when the target already exists; the folder was just emptied, so only a
        // missing fixture fails here.
        ASSERT_TRUE(QFile::copy(from, d.filePath(QStringLiteral("answers/")) + QLatin1String(fixture))) << qPrintable(from);
    }
    // Quick by default: no waits, no ledger driving.
    writeSettings("FDWSpeed=150\r\nTPPAutoopen=0\r\n");

    ASSERT_EQ(ComRegisterServerLibrary(QStringLiteral(STAVORA_TEST_BRIDGE)), S_OK)
        << qPrintable(ComLastErrorMessage());
    dtui = CoDTUI::Create();
    ASSERT_EQ(dtui->Initialise(&version), 0);
}

void HostedSystmBridge::TearDown()
{
    // Terminate comes before dropping the reference, so CoFreeUnusedLibraries can unload the
    // bridge, which the check below expects.
    if (dtui)
        dtui->Terminate();
    dtui.reset();
    CoFreeUnusedLibraries();
    // Every test starts with a library that never ran Login.
    for (const QString& lib : ComLoadedLibraries())
        EXPECT_FALSE(lib.endsWith(QLatin1String("libSystmBridge.so"))) << "the bridge stayed loaded";
    service.stop();
    windows.stop();
}

void HostedSystmBridge::writeSettings(const QByteArray& defaultsLines)
{
    QFile f(QDir(dir).filePath(QStringLiteral("Stavora.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replaces the whole file with one [Defaults] section; callers pass CRLF-ended lines to match
    // the header written here.
    f.write("[Defaults]\r\n" + defaultsLines);
}

QString HostedSystmBridge::setting(const QString& key)
{
    // Reads through the program's own IniFile reader, empty when the key is absent, so tests see
    // values the bridge wrote back.
    return IniFile(QDir(dir).filePath(QStringLiteral("Stavora.ini"))).ReadString(QStringLiteral("Defaults"), key, QString());
}

void HostedSystmBridge::writeAnswer(const QString& function, const QByteArray& line)
{
    // The service answers a function from answers/<function>.xml; writing here replaces the
    // fixture copied in SetUp.
    QFile f(QDir(dir).filePath(QStringLiteral("answers/") + function + QStringLiteral(".xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(line);
}

bool HostedSystmBridge::startService(const QString& mode)
{
    if (!service.start(QDir(dir).filePath(QStringLiteral("answers")), QDir(dir).filePath(QStringLiteral("record")), mode))
        return false;
    // Set only after start, because the port is known only from the service's listening line.
    qputenv("STAVORA_TEST_SYSTMONE_PORT", QByteArray::number(service.port()));
    return true;
}

bool HostedSystmBridge::startWindows(const QStringList& titles, const QString& answerTitle)
{
    return windows.start(qEnvironmentVariable("DISPLAY"), titles, answerTitle);
}

QByteArray HostedSystmBridge::request(int n)
{
    // Waits for the service to print "recorded n" before reading record/n.req; when the line never
    // comes the check fails, but the file is still read.
    EXPECT_TRUE(service.hasLine(QStringLiteral("recorded %1").arg(n))) << "no connection " << n;
    return file(QStringLiteral("record/%1.req").arg(n));
}

int HostedSystmBridge::requestCount()
{
    return int(QDir(QDir(dir).filePath(QStringLiteral("record"))).entryList(QDir::Files).size());
}

QByteArray HostedSystmBridge::file(const QString& name) const
{
    QFile f(QDir(dir).filePath(name));
    // Empty when the file cannot be opened, so a missing file compares like an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool HostedSystmBridge::exists(const QString& name) const
{
    return QFileInfo::exists(QDir(dir).filePath(name));
}

QDomElement HostedSystmBridge::patientData()
{
    QString text;
    dtui->GetPatientfromID(&text, 0);
    // The returned element points into doc, which is why doc is a member: a local document would
    // vanish when the method returns.
    doc = QDomDocument();
    EXPECT_TRUE(bool(doc.setContent(text))) << "not XML: " << qPrintable(text);
    return doc.documentElement().firstChildElement(QStringLiteral("PatientData"));
}

QDomElement HostedSystmBridge::appointmentsRoot()
{
    QString text;
    dtui->GetAppts(&text, 0, 90);
    doc = QDomDocument();
    EXPECT_TRUE(bool(doc.setContent(text))) << "not XML: " << qPrintable(text);
    return doc.documentElement();
}

QByteArray HostedSystmBridge::expectedRequest(const QByteArray& deviceId, const QByteArray& function,
                                              const QByteArray& params, const QByteArray& apiKey)
{
    // Plain concatenation, so the expected line can be compared byte for byte; the request UID is
    // fixed and the line ends in CRLF.
    return "<ClientIntegrationRequest><APIKey>" + apiKey + "</APIKey><DeviceID>" + deviceId
        + "</DeviceID><DeviceVersion>v1.0</DeviceVersion><RequestUID>623B50C6-D537-22F4-B336-574621165461\x91\x92"
          "  </RequestUID><Function>"
        + function + "</Function><FunctionVersion>1.0</FunctionVersion><FunctionParameters>" + params
        + "</FunctionParameters></ClientIntegrationRequest>\r\n";
}

QByteArray HostedSystmBridge::today()
{
    // Local date in yyyy-MM-dd form, the form the MinEffectiveDate filter compares against.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// Starts this program again from a temporary program folder on a private X
// server, where the hosted scenarios run.
TEST(SystmBridgeHost, HostedScenariosPassInATemporaryProgramFolder)
{
    // A count of zero fails at once instead of launching a copy that would run nothing.
    const int hosted = testsInSuites(QStringLiteral("HostedSystmBridge"));
    ASSERT_GT(hosted, 0);
    // Inside the copy this launcher skips itself, so a copy never starts further copies.
    if (runningHosted(HostedSystmBridge::HostedVariable))
        GTEST_SKIP() << "already hosted";

    XvfbDisplay x;
    ASSERT_TRUE(x.start());
    TempProgDir dir;
    ASSERT_TRUE(dir.isValid());
    runHostedCopy(dir, HostedSystmBridge::HostedVariable, QStringLiteral("HostedSystmBridge*"), hosted, x.display(),
                  540000);
}
