// stavora-update on a program folder of the test's own: a fake "stavora"
// that notes each start, user files beside it, and packages made with tar.
#include "app/update/installjournal.h"
#include "ordinary_user.h"
#include "temp_prog_dir.h"
#include "required_environment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// It notes its version and what the updater told it, in a file that appears
// whole (the test reads it as soon as it exists).
const QByteArray Program
    = "#!/bin/sh\n{ cat started.txt 2>/dev/null; echo \"started $(cat version.txt)${STAVORA_UPDATE_FAILED:+ told: "
      "$STAVORA_UPDATE_FAILED}\"; } > started.tmp && mv started.tmp started.txt\n";

// Each test gets a temporary base folder holding a program folder named stavora at version 1.0. It
// contains the fake program, version.txt, a library the package lacks, and four user files whose
// contents expectUserFilesKept() checks afterwards. run() drives the whole updater with waiting
// and restart, while install() runs the updater alone; errors and started keep what the last run()
// saw.
class Updater : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        folder = base.filePath(QStringLiteral("stavora"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Executable so that the updater's --start can launch it.
        write(folder, QStringLiteral("stavora"), Program, true);
        write(folder, QStringLiteral("version.txt"), "1.0");
        // The package has no libDemoBridge.so, so the tests check that a file the package lacks is
        // left as it is.
        write(folder, QStringLiteral("libDemoBridge.so"), "old bridge");
        // The package ships its own Stavora.ini; this user copy must win.
        write(folder, QStringLiteral("Stavora.ini"), "[Defaults]\r\nFontName=Arial\r\n");
        write(folder, QStringLiteral("Eventlog.ELG"), "enciphered lines\r\n");
        write(folder, QStringLiteral("printersetup1.cfg"), "set-up");
        write(folder, QStringLiteral("Patient.lbl"), "a label");
    }

    // An ASSERT failing here returns from this helper only, not from the calling test.
    static void write(const QString& dir, const QString& name, const QByteArray& bytes, bool executable = false)
    {
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A missing file reads as <missing>, so a comparison fails showing that text rather than
        // matching an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A package of the new version: its files, then tar.
    QString makePackage(const QString& name, const std::function<void(const QString&)>& extra = {})
    {
        // The package contents are built in a sibling folder named after the package with .d
        // added.
        const QString content = base.filePath(name + QStringLiteral(".d"));
        QDir().mkpath(content);
        write(content, QStringLiteral("stavora"), Program, true);
        write(content, QStringLiteral("version.txt"), "1.1");
        write(content, QStringLiteral("libApptReader.so"), "new reader");
        write(content, QStringLiteral("Stavora.ini"), "[Defaults]\r\nFontName=Wrong\r\n");
        QDir().mkpath(content + QStringLiteral("/manual"));
        write(content + QStringLiteral("/manual"), QStringLiteral("Stavora.pdf"), "manual");
        // The callback adds files, links or user-file copies before the archive is made.
        if (extra)
            extra(content);
        const QString package = base.filePath(name);
        QProcess tar;
        // -C with . stores paths relative to the content folder, so the entries carry no part of
        // the temporary path.
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), package, QStringLiteral("-C"), content, QStringLiteral(".")});
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(tar.waitForFinished(30000) && tar.exitCode() == 0);
        return package;
    }
    static QString hash(const QString& path)
    {
        return QString::fromLatin1(QCryptographicHash::hash(read(path), QCryptographicHash::Sha256).toHex());
    }

    // The prefix, when given, is a wrapper command such as setpriv; takeFirst() then starts the
    // wrapper with the updater's path as its first argument, and otherwise starts the updater
    // itself.
    int run(const QStringList& packageArgs, const QStringList& prefix = {})
    {
        QProcess p;
        QStringList args = prefix;
        // --wait names the process to wait for (waitFor, 0 unless a test sets it) and --start the
        // program to launch afterwards.
        args << TempProgDir::binDir() + QStringLiteral("/stavora-update") << QStringLiteral("--wait")
             << QString::number(waitFor) << QStringLiteral("--folder") << folder << QStringLiteral("--start")
             << folder + QStringLiteral("/stavora") << packageArgs;
        const QString program = args.takeFirst();
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        // Standard error is kept for the reason checks and the failure messages.
        errors = QString::fromLocal8Bit(p.readAllStandardError());
        // The program started again notes itself.
        started = waitForStart();
        // A crash is reported as -1 so it cannot match an expected 0 or 1.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QByteArray waitForStart()
    {
        // Polls every 25 ms for at most 1200 rounds, about 30 seconds; the fake program writes
        // started.txt through a rename, so once the file exists it is complete.
        for (int i = 0; i < 1200 && !QFile::exists(folder + QStringLiteral("/started.txt")); ++i)
            QThread::msleep(25);
        // Each start appends its line to the earlier ones, so a leftover file would show several
        // lines.
        return read(folder + QStringLiteral("/started.txt")).trimmed();
    }

    void expectUserFilesKept()
    {
        EXPECT_EQ(read(folder + QStringLiteral("/Stavora.ini")), QByteArray("[Defaults]\r\nFontName=Arial\r\n"));
        EXPECT_EQ(read(folder + QStringLiteral("/Eventlog.ELG")), QByteArray("enciphered lines\r\n"));
        EXPECT_EQ(read(folder + QStringLiteral("/printersetup1.cfg")), QByteArray("set-up"));
        EXPECT_EQ(read(folder + QStringLiteral("/Patient.lbl")), QByteArray("a label"));
    }

    // The updater alone, without waiting or starting anything; the killed
    // runs of the crash tests end here.
    ToolRun install(const QString& package, const QString& sha256, const QProcessEnvironment& env)
    {
        // No --wait or --start: the exit code and crash state come straight from the updater.
        return runTool(TempProgDir::binDir() + QStringLiteral("/stavora-update"),
                       {QStringLiteral("--folder"), folder, QStringLiteral("--package"), package,
                        QStringLiteral("--sha256"), sha256},
                       env);
    }

    QTemporaryDir base;
    QString folder;
    QString errors;
    QByteArray started;
    qint64 waitFor = 0;
};

TEST_F(Updater, ReplacesTheProgramAndKeepsTheUsersFiles)
{
    // It waits for the program to end first.
    QProcess running;
    // The id of a half-second sleep goes to --wait, so the updater must hold off until that
    // process ends.
    running.start(QStringLiteral("sleep"), {QStringLiteral("0.5")});
    ASSERT_TRUE(running.waitForStarted());
    waitFor = running.processId();
    const QString package = makePackage(QStringLiteral("StavoraSetup.tar.gz"));
    EXPECT_EQ(run({QStringLiteral("--package"), package, QStringLiteral("--sha256"), hash(package)}), 0) << qPrintable(errors);
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.1"));
    EXPECT_EQ(read(folder + QStringLiteral("/libApptReader.so")), QByteArray("new reader"));
    EXPECT_EQ(read(folder + QStringLiteral("/manual/Stavora.pdf")), QByteArray("manual"));
    // Not in the package, so left as it was.
    EXPECT_EQ(read(folder + QStringLiteral("/libDemoBridge.so")), QByteArray("old bridge"));
    expectUserFilesKept();
    EXPECT_EQ(started, QByteArray("started 1.1"));
    // Any directory beside the program folder whose name contains stavora. would be leftover work.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("stavora.")),
              QStringList()) << "nothing left beside the folder";
    // The updater logs into the program folder itself.
    EXPECT_TRUE(read(folder + QStringLiteral("/stavora-update.log")).contains("The update is installed"));
}

TEST_F(Updater, AFailedUpdateLeavesTheOldVersionWorking)
{
    const QString good = makePackage(QStringLiteral("good.tar.gz"));
    const QString linked = makePackage(QStringLiteral("linked.tar.gz"), [](const QString& dir) {
        // A symbolic link in the archive must make the updater refuse the package.
        QFile::link(QStringLiteral("/etc/passwd"), dir + QStringLiteral("/passwd"));
    });
    const QString broken = base.filePath(QStringLiteral("broken.tar.gz"));
    // Not an archive, but its hash is given correctly, so it passes the hash check and fails at
    // unpacking.
    write(base.path(), QStringLiteral("broken.tar.gz"), "this is no archive");
    const struct {
        const char* name;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"hash mismatch", {"--package", good, "--sha256", QString(64, QLatin1Char('0'))}, "not the file the maker signed"},
        {"no hash", {"--package", good}, "not the file the maker signed"},
        {"not an archive", {"--package", broken, "--sha256", hash(broken)}, "cannot be unpacked"},
        {"a link inside", {"--package", linked, "--sha256", hash(linked)}, "other than files"},
        {"missing package", {"--package", base.filePath(QStringLiteral("gone.tar.gz")), "--sha256", hash(good)},
         "not the file the maker signed"},
    };
    for (const auto& c : cases) {
        // Removed first so this case's start is waited for; otherwise the previous case's file
        // would be read at once.
        QFile::remove(folder + QStringLiteral("/started.txt"));
        EXPECT_EQ(run(c.args), 1) << c.name;
        EXPECT_TRUE(errors.contains(QLatin1String(c.reason))) << c.name << ": " << qPrintable(errors);
        EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.0")) << c.name;
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/libApptReader.so"))) << c.name;
        // The old version is started again and shown the reason.
        EXPECT_TRUE(started.startsWith("started 1.0 told: ")) << c.name << ": " << started.constData();
        EXPECT_TRUE(started.contains(c.reason)) << c.name << ": " << started.constData();
        expectUserFilesKept();
    }
}

TEST_F(Updater, AsAnOrdinaryUserWhoseFolderSitsInAReadOnlyParent)
{
    // The parent of the program folder belongs to root; the folder and the
    // package to the user: the files are replaced in place.
    if (geteuid() != 0)
        STAVORA_UNAVAILABLE() << "needs root to hand the folder to another user";
    const QString package = makePackage(QStringLiteral("StavoraSetup.tar.gz"));
    // The root-owned base folder becomes unwritable for others, so nobody cannot create anything
    // beside the program folder.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    QProcess chown;
    // Only the program folder and the package go to nobody.
    chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), folder, package});
    ASSERT_TRUE(chown.waitForFinished() && chown.exitCode() == 0);
    QProcess probe;
    // A trial run as nobody with no arguments must end with exit code 2; anything else means the
    // updater cannot run under that account here.
    probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), TempProgDir::binDir() + QStringLiteral("/stavora-update")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 2)
        STAVORA_UNAVAILABLE() << "the updater cannot run as nobody here: " << probe.readAllStandardError().constData();

    // The whole run, restart included, happens as nobody.
    EXPECT_EQ(run({QStringLiteral("--package"), package, QStringLiteral("--sha256"), hash(package)},
                  {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                   QStringLiteral("--clear-groups")}),
              0)
        << qPrintable(errors);
    // With no right to create a sibling folder, the updater's messages must mention working in
    // place.
    EXPECT_TRUE(errors.contains(QStringLiteral("in place"))) << qPrintable(errors);
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.1"));
    EXPECT_EQ(read(folder + QStringLiteral("/libApptReader.so")), QByteArray("new reader"));
    expectUserFilesKept();
    EXPECT_EQ(started, QByteArray("started 1.1"));
}

// A label, a job, settings and a database in subfolders are the user's as
// much as those beside the program.
TEST_F(Updater, UserFilesAreKeptAtAnyDepth)
{
    // User files in subfolders at several depths, one with an upper-case extension.
    const QStringList userFiles{"labels/Clinic.lbl", "labels/deep/Flu.LBJ", "site/Stavora.ini", "data/emulator.db",
                                "logs/old/Eventlog2.elg", "setups/printersetup3.cfg"};
    for (const QString& rel : userFiles) {
        QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + rel).absolutePath());
        write(folder, rel, "the user's");
    }
    // The package carries the same paths with other contents, plus a README that is no user file
    // and must arrive.
    const QString package = makePackage(QStringLiteral("deep.tar.gz"), [&](const QString& dir) {
        for (const QString& rel : userFiles) {
            QDir().mkpath(QFileInfo(dir + QLatin1Char('/') + rel).absolutePath());
            write(dir, rel, "the package's");
        }
        write(dir, QStringLiteral("labels/README.txt"), "new");
    });
    const ToolRun r = install(package, hash(package), QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out + r.err);
    for (const QString& rel : userFiles)
        EXPECT_EQ(read(folder + QLatin1Char('/') + rel), QByteArray("the user's")) << qPrintable(rel);
    EXPECT_EQ(read(folder + QStringLiteral("/labels/README.txt")), QByteArray("new"));
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.1"));
}

// One user of the practice updates; the folder and every file keep their
// owner, group and mode, so that the next user can still work in it.
TEST_F(Updater, AnUpdateByOneUserLeavesTheFolderUsableByAnother)
{
    // Root is needed to give files to the practice group and to run as its users.
    ASSERT_TRUE(runningAsRoot()) << "two users of one group can only be set up by root";
    // Practice users cannot create anything beside the program folder.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString package = makePackage(QStringLiteral("StavoraSetup.tar.gz"));
    // Gives a path to root and the practice group with the given mode.
    const auto own = [](const QString& path, mode_t mode) {
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 0, PracticeGroup), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    // 02775 sets the set-group-id bit, so files created in the folder take its group.
    own(folder, 02775);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        own(folder + QLatin1Char('/') + name, name == QLatin1String("stavora") ? 0775 : 0664);
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/stavora")).constData(), &before), 0);

    // The first practice user runs the updater directly, without waiting or restarting.
    const ToolRun a = runAsPracticeUser(PracticeUserA, TempProgDir::binDir() + QStringLiteral("/stavora-update"),
                                        {QStringLiteral("--folder"), folder, QStringLiteral("--package"), package,
                                         QStringLiteral("--sha256"), hash(package)});
    ASSERT_EQ(a.exitCode, 0) << qPrintable(a.out + a.err);
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.1"));
    const struct {
        const char* name;
        uid_t uid;
        mode_t mode;
    } expected[] = {{"", 0, 02775}, {"stavora", 0, 0775}, {"version.txt", 0, 0664}, {"Stavora.ini", 0, 0664}};
    for (const auto& e : expected) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(e.name)).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, e.uid) << e.name;
        EXPECT_EQ(st.st_gid, PracticeGroup) << e.name;
        EXPECT_EQ(st.st_mode & 07777, e.mode) << e.name;
    }
    struct stat added{};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/libApptReader.so")).constData(), &added), 0);
    EXPECT_EQ(added.st_gid, PracticeGroup) << "a new file takes the folder's group";

    // The other user works in the folder and updates it again.
    const ToolRun again = runAsPracticeUser(PracticeUserB, QStringLiteral("sh"),
                                            {QStringLiteral("-c"), QStringLiteral("cd '%1' && echo b >> Stavora.ini && "
                                                                                  "echo b > mine.txt").arg(folder)});
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.out + again.err);
    // The same package can be installed again by that user.
    const ToolRun second = runAsPracticeUser(PracticeUserB, TempProgDir::binDir() + QStringLiteral("/stavora-update"),
                                             {QStringLiteral("--folder"), folder, QStringLiteral("--package"), package,
                                              QStringLiteral("--sha256"), hash(package)});
    EXPECT_EQ(second.exitCode, 0) << qPrintable(second.out + second.err);
}

// The updater killed at each step of an install: the next start finds the
// journal and puts the folder right, wholly old or wholly new, and nothing
// of the work is left.
TEST_F(Updater, KilledAtAnyStepTheNextStartRestoresOrCompletes)
{
    const QString package = makePackage(QStringLiteral("StavoraSetup.tar.gz"));
    // Four files: four copies kept (1-4), the journal (5), four files in
    // (6-9), the journal's last line (10).
    for (const int killAt : {2, 5, 6, 8, 10}) {
        SCOPED_TRACE(killAt);
        // Each round starts from a fresh 1.0 folder built by SetUp() again.
        QDir(folder).removeRecursively();
        SetUp();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable tells the updater at which numbered step to die.
        env.insert(QStringLiteral("STAVORA_TEST_UPDATE_KILL_AT"), QString::number(killAt));
        const ToolRun killed = install(package, hash(package), env);
        // The run must end in a crash and leave its work folder, .stavora-update, behind.
        ASSERT_TRUE(killed.crashed) << qPrintable(killed.out + killed.err);
        ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.stavora-update")));

        // The next start: an update that cannot go ahead (its package is
        // not the signed one) still deals with the journal first.
        const ToolRun next = install(package, QString(64, QLatin1Char('0')), QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(next.exitCode, 1);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/.stavora-update")));
        // Only a kill at step 10 leaves the new version; a kill at any earlier listed step must
        // bring back 1.0 and remove the added files.
        const bool completed = killAt == 10;
        EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), completed ? QByteArray("1.1") : QByteArray("1.0"));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/libApptReader.so")), completed);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/manual/Stavora.pdf")), completed);
        // The program file keeps its execute permission either way.
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/stavora")).isExecutable());
        expectUserFilesKept();
    }
}

// Stavora's own start deals with a journal the same way, before it reads
// anything of the folder: cut off before "done", the old files come back
// with their modes; after it, only the work folder goes.
TEST_F(Updater, TheProgramsStartUndoesAnInstallCutOffHalfWay)
{
    // The work folder is laid out by hand: copies of the old files in backup, the new files in
    // place, and a journal naming each step.
    const QString work = InstallJournal::workFolder(folder);
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/backup")));
    write(work + QStringLiteral("/backup"), QStringLiteral("stavora"), Program, true);
    write(work + QStringLiteral("/backup"), QStringLiteral("version.txt"), "1.0");
    write(folder, QStringLiteral("version.txt"), "1.1");
    write(folder, QStringLiteral("stavora"), "half a program");
    write(folder, QStringLiteral("libApptReader.so"), "new reader");
    // No done line, so recovery must put back each saved file and delete each added one.
    write(work, QStringLiteral("journal"), "saved stavora\nsaved version.txt\nadded libApptReader.so\n");
    QStringList log;
    QString why;
    // Each log line goes to the callback; why is printed if recover() returns false.
    ASSERT_TRUE(InstallJournal::recover(folder, [&](const QString& line) { log << line; }, &why)) << qPrintable(why);
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.0"));
    // The copy in backup was written executable, and the restored file must be too.
    EXPECT_EQ(read(folder + QStringLiteral("/stavora")), Program);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/stavora")).isExecutable());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/libApptReader.so")));
    // The work folder is removed once the folder is put right.
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(log.contains(QStringLiteral("The old version is back"))) << qPrintable(log.join('\n'));

    // Cut off after the last file: nothing to undo, the work folder goes.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/backup")));
    // A journal ending in done keeps the new files.
    write(work, QStringLiteral("journal"), "saved version.txt\ndone\n");
    write(work + QStringLiteral("/backup"), QStringLiteral("version.txt"), "1.0");
    write(folder, QStringLiteral("version.txt"), "1.1");
    ASSERT_TRUE(InstallJournal::recover(folder, [](const QString&) {}, &why));
    // 1.1 stays even though a backup holding 1.0 exists.
    EXPECT_EQ(read(folder + QStringLiteral("/version.txt")), QByteArray("1.1"));
    EXPECT_FALSE(QFile::exists(work));
}

} // namespace
