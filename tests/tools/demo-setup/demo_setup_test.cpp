// demo-setup over a program folder: the emulator, the demonstration's
// clinical system, is put in the hot-key scope of a folder that has no scope
// list, and a practice's own list is left as it is.
#include "platform/ini.h"
#include "temp_prog_dir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString Defaults = QStringLiteral("Defaults");

int runDemoSetup(const TempProgDir& dir, QString* said = nullptr)
{
    QProcess setup;
    setup.start(TempProgDir::binDir() + QStringLiteral("/demo-setup"), {dir.path()});
    if (!setup.waitForFinished(60000))
        return -1;
    if (said)
        *said = QString::fromLocal8Bit(setup.readAllStandardOutput());
    return setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
}

struct ScopeCase {
    const char* what;
    QByteArray settings; // Stavora.ini before the run; empty: no file
    QStringList scope;   // the scope list after it
};

} // namespace

TEST(DemoSetup, PutsTheEmulatorInAnEmptyHotkeyScopeOnly)
{
    const ScopeCase cases[] = {
        {"first start", {}, {QStringLiteral("emulator")}},
        {"settings without a scope list", "[defaults]\r\nupdateid=5\r\n", {QStringLiteral("emulator")}},
        {"the practice's own list",
         "[Defaults]\r\nHotkeyscopeitemcount=2\r\nHotkeyscopeitem1=systmone.exe\r\nHotkeyscopeitem2=emis.exe\r\n",
         {QStringLiteral("systmone.exe"), QStringLiteral("emis.exe")}},
        {"a list emptied on purpose", "[Defaults]\r\nHotkeyscopeitemcount=0\r\n", {}},
    };
    for (const ScopeCase& c : cases) {
        TempProgDir dir;
        if (!c.settings.isEmpty())
            dir.writeFile(QStringLiteral("Stavora.ini"), c.settings);
        ASSERT_EQ(runDemoSetup(dir), 0) << c.what;
        const IniFile local(dir.filePath(QStringLiteral("Stavora.ini")));
        const int count = local.ReadInteger(Defaults, QStringLiteral("Hotkeyscopeitemcount"), 0);
        QStringList scope;
        for (int i = 1; i <= count; ++i)
            scope << local.ReadString(Defaults, QStringLiteral("Hotkeyscopeitem%1").arg(i), QString());
        EXPECT_EQ(scope, c.scope) << c.what;
        // The scope stays limited: the list decides.
        EXPECT_TRUE(local.ReadBool(Defaults, QStringLiteral("LimitHotkeyscope"), true)) << c.what;
    }
}

TEST(DemoSetup, KeepsTheEmulatorsCurrentUserAndTellsWhatToDoNext)
{
    TempProgDir dir;
    const QString exchange = dir.filePath(QStringLiteral("ZIDA.ini"));
    const auto currentUser = [&] {
        return IniFile(exchange).ReadString(QStringLiteral("patient"), QStringLiteral("CURRENTUSER"), {});
    };
    QString said;
    ASSERT_EQ(runDemoSetup(dir, &said), 0);
    EXPECT_EQ(currentUser(), QStringLiteral("demo")) << "none yet: the demonstration's user";
    // The emulator starts by clearing the published patient: the user is
    // told to open one there, not that one is published.
    EXPECT_TRUE(said.contains(QStringLiteral("Open a test patient in the emulator"))) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("published"))) << qPrintable(said);

    IniFile(exchange).WriteString(QStringLiteral("patient"), QStringLiteral("CURRENTUSER"), QStringLiteral("G1234"));
    ASSERT_EQ(runDemoSetup(dir), 0);
    EXPECT_EQ(currentUser(), QStringLiteral("G1234")) << "the user set in the emulator stays";
}
