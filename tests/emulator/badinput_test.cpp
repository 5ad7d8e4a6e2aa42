// A database that is missing, corrupt or read-only, and a program folder
// that cannot be written: the emulator starts, says which file and why, and
// loses nothing. The permission cases run in a copy of this test program as
// the unprivileged user "nobody", since root would write anyway.
#include "emulator/models.h"
#include "required_environment.h"
#include "emulator_support.h"
#include "hosted_run.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Environment variables through which the parent test tells its copy which case to run and which
// prepared folder to use.
constexpr char kNobodyCase[] = "STAVORA_EMULATOR_NOBODY_CASE";
constexpr char kNobodyDir[] = "STAVORA_EMULATOR_NOBODY_DIR";

// Each case starts a fresh run, so the error list begins empty and the indexes 0, 1 and 2 below
// count the boxes of that case alone.
TEST(EmulatorBadInput, AMissingOrCorruptDatabaseIsNamedAtStartAndOnOpenPatient)
{
    const struct {
        const char* name;
        QByteArray content; // empty: no file at all
        const char* reason;
    } cases[] = {
        {"missing", {}, "the file does not exist"},
        {"corrupt", QByteArray(4096, 'Z'), "file is not a database"},
        {"no tables", QByteArray(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorRun run;
        const QString path = run.dbPath();
        QFile::remove(path);
        if (!c.content.isEmpty())
            run.dir.writeFile(QStringLiteral("emulator.db"), c.content);
        // A null reason marks the "no tables" case: a zero-byte file is written, so the database
        // opens but has no tables, and the expected text falls back to the missing-table message
        // at the next step.
        if (!c.reason) {
            // An empty SQLite file: a database without the tables.
            run.dir.writeFile(QStringLiteral("emulator.db"), {});
        }
        TForm1& form = run.start();
        ASSERT_TRUE(waitUntil([&] { return !run.errors.isEmpty(); })) << "no error box";
    ASSERT_EQ(run.errors.size(), 1);
        EXPECT_TRUE(run.errors[0].contains(path)) << qPrintable(run.errors[0]);
        const QString reason = c.reason ? QLatin1String(c.reason) : QStringLiteral("no such table: Patients");
        EXPECT_TRUE(run.errors[0].contains(reason)) << qPrintable(run.errors[0]);
        EXPECT_EQ(form.startupProblems(), run.errors[0]);

        // The window works on; Open Patient says the same, and no database
        // is made in the missing one's place.
        run.click("BitBtn1");
        ASSERT_EQ(run.errors.size(), 2);
        EXPECT_EQ(run.errors[1], run.errors[0]);
        // Only the missing case must end without a file: corrupt has content, and "no tables" has
        // a null reason, so both keep the file they were given.
        EXPECT_EQ(QFile::exists(path), c.content.size() > 0 || !c.reason);
        run.click("BitBtn3");
        // value() gives an empty string when no third box came, so the comparison fails instead of
        // reading past the list.
        EXPECT_EQ(run.errors.value(2), "Appointments: Cannot perform this operation on a closed dataset");
        run.stop();
        // Stopping writes the current user to the exchange file even though the database never
        // opened.
        EXPECT_EQ(run.zida().ReadString("patient", "CURRENTUSER", {}), "Dr E Sample");
    }
}

// SHA-256 of the whole file; an empty array when it cannot be opened.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Runs one EmulatorAsNobody case in a copy of this program as "nobody".
void runAsNobody(const EmulatorRun& run, const char* name)
{
    // The copy lies in the run's folder and gets read and execute rights for others, so that
    // "nobody" can run it.
    const QString self = run.dir.filePath(QStringLiteral("emulator-tests-copy"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), self));
    QFile::setPermissions(self, QFile::permissions(self) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kNobodyCase), QLatin1String(name));
    env.insert(QLatin1String(kNobodyDir), run.dir.path());
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("STAVORA_SCREENSHOTS"));
    // setpriv switches to nobody and nogroup with no extra groups; the gtest filter runs just the
    // one named case in the copy.
    const ToolRun r = runTool(QStringLiteral("setpriv"),
                              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), self,
                               QStringLiteral("--gtest_filter=EmulatorAsNobody.%1").arg(QLatin1String(name))},
                              env, 120000, true);
    // A "setpriv:" message means the switch of user itself failed, which is reported as an
    // unavailable environment, not as a failed test.
    if (r.finished && r.exitCode != 0 && r.out.contains(QLatin1String("setpriv:")))
        STAVORA_UNAVAILABLE() << "cannot become nobody: " << qPrintable(r.out);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << qPrintable(r.out + r.err);
    // The copy also exits with 0 when the filter matches no test, so the count of passed tests is
    // checked as well.
    EXPECT_TRUE(r.out.contains(QLatin1String("[  PASSED  ] 1 test"))) << qPrintable(r.out);
}

TEST(EmulatorBadInput, AReadOnlyDatabaseOrFolderIsReportedAndLosesNothing)
{
    for (const char* name : {"ReadOnlyDatabase", "FolderNotWritable"}) {
        SCOPED_TRACE(name);
        EmulatorRun run;
        const bool folderLocked = QLatin1String(name) == QLatin1String("FolderNotWritable");
        // The exchange file exists, as after an earlier run.
        run.dir.writeFile(QStringLiteral("ZIDA.ini"), "[patient]\r\nID=\r\nCURRENTUSER=clinA\r\n");
        // Qt's permission flags: 0x4444 is read for owner, user, group and other; 0x6666 adds
        // write to each. The folder case keeps the database writable, so only the folder is
        // locked.
        QFile::setPermissions(run.dbPath(), folderLocked ? QFileDevice::Permissions(0x6666) : QFileDevice::Permissions(0x4444));
        // In the folder case 0x6644 lets others read the exchange file but not write it; otherwise
        // everyone may write it.
        QFile::setPermissions(run.dir.filePath(QStringLiteral("ZIDA.ini")),
                              folderLocked ? QFileDevice::Permissions(0x6644) : QFileDevice::Permissions(0x6666));
        // 0x7755 leaves others able to enter the folder but not to create files in it; 0x7777 lets
        // everyone write there.
        QFile::setPermissions(run.dir.path(), folderLocked ? QFileDevice::Permissions(0x7755) : QFileDevice::Permissions(0x7777));
        const QByteArray before = digest(run.dbPath());
        runAsNobody(run, name);
        // The owner keeps full rights and others lose them once the copy has finished.
        QFile::setPermissions(run.dir.path(), QFileDevice::Permissions(0x7700));
        EXPECT_EQ(digest(run.dbPath()), before) << "the database changed";
        const DbReader db(run.dbPath());
        // SQLite answers "ok" only when it finds no damage.
        EXPECT_EQ(db.value(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    }
}

// The cases that run as nobody, only inside the copy.
class EmulatorAsNobody : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the normal run this variable is unset, so these cases skip and run only in the copy
        // started by runAsNobody.
        if (qEnvironmentVariableIsEmpty(kNobodyCase))
            GTEST_SKIP() << "runs only as nobody, started by EmulatorBadInput";
        folder = qEnvironmentVariable(kNobodyDir);
    }
    QString folder;
};

TEST_F(EmulatorAsNobody, ReadOnlyDatabase)
{
    // Uses the folder the parent prepared and set permissions on, not a new one.
    EmulatorRun run(folder);
    TForm1& form = run.start();
    ASSERT_TRUE(waitUntil([&] { return !run.errors.isEmpty(); })) << "no error box";
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_EQ(run.errors[0], QStringLiteral("The database %1 is read-only: changes to patients and appointments "
                                            "cannot be saved.")
                                 .arg(run.dbPath()));
    // The exchange file is writable in this case, so opening a patient adds no box and records the
    // patient's ID.
    run.openPatient(1);
    ASSERT_EQ(run.errors.size(), 1) << qPrintable(run.errors.join('\n'));
    EXPECT_EQ(run.zida().ReadString("patient", "ID", {}), "1");
    const int count = run.zida().ReadInteger("appointments", "Count", -1);

    // Post fails and says why; the new appointment stays in the grid.
    run.click("BitBtn3");
    run.click("BitBtn5");
    ASSERT_EQ(run.errors.size(), 2);
    EXPECT_TRUE(run.errors[1].startsWith(QStringLiteral("The appointment could not be saved in %1: ").arg(run.dbPath())))
        << qPrintable(run.errors[1]);
    // The database's own reason is carried in the box's text.
    EXPECT_TRUE(run.errors[1].contains(QLatin1String("readonly"))) << qPrintable(run.errors[1]);
    // The unsaved appointment stays in the grid as one extra row, while the count in the exchange
    // file keeps the value read before posting.
    EXPECT_EQ(form.appointmentsModel()->rowCount(), count + 1);
    EXPECT_EQ(run.zida().ReadInteger("appointments", "Count", -1), count);
}

TEST_F(EmulatorAsNobody, FolderNotWritable)
{
    EmulatorRun run(folder);
    TForm1& form = run.start();
    ASSERT_TRUE(waitUntil([&] { return !run.errors.isEmpty(); })) << "no error box";
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_EQ(run.errors[0], QStringLiteral("The program folder %1 cannot be written: the exchange file ZIDA.ini "
                                            "cannot be updated and changes cannot be saved.")
                                 .arg(folder));

    // The patient opens; the exchange file that cannot be written is named.
    run.openPatient(2);
    // Nobody can only read the exchange file here, so opening the patient raises a second box.
    ASSERT_EQ(run.errors.size(), 2) << qPrintable(run.errors.join('\n'));
    EXPECT_TRUE(run.errors[1].contains(run.filePath(QStringLiteral("ZIDA.ini")))) << qPrintable(run.errors[1]);
    EXPECT_TRUE(run.errors[1].contains(QLatin1String("Stavora does not see this change"))) << qPrintable(run.errors[1]);
    EXPECT_EQ(run.labelText("lbName"), "Mr David Ashworth");
    // Still the value the parent wrote before the run, since the file could not be changed.
    EXPECT_EQ(run.zida().ReadString("patient", "CURRENTUSER", {}), "clinA");

    // Posting fails with the database's reason and keeps the appointment.
    const int rows = form.appointmentsModel()->rowCount();
    run.click("BitBtn3");
    run.click("BitBtn5");
    ASSERT_EQ(run.errors.size(), 3);
    EXPECT_TRUE(run.errors[2].startsWith(QStringLiteral("The appointment could not be saved in %1: ").arg(run.dbPath())))
        << qPrintable(run.errors[2]);
    EXPECT_EQ(form.appointmentsModel()->rowCount(), rows + 1);
    run.stop();
    // Startup, opening the patient, posting and stopping each raise one box.
    EXPECT_EQ(run.errors.size(), 4) << "the user at exit cannot be stored either";
}

} // namespace
