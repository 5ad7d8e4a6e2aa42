// A program folder that its user cannot write, met as that ordinary user (the
// test runs itself again as "nobody" when it runs as root): the program
// starts, says once what is wrong, reports errors without raising, and still
// reads the shared settings.
#include "app/core/errors.h"
#include "app/core/eventlog.h"
#include "app/core/settings.h"
#include "hosted_run.h"
#include "ordinary_user.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The parent puts the prog folder path into the child's environment under this name, and both
// tests pass the name to runningHosted to decide which of them does its work in the current run.
const char* const ChildVariable = "STAVORA_READONLY_PROGDIR";

// Collects every text the ErrorReporter shows, in the order shown, so the child can compare them
// as one list; an error box is stored as its caption, a colon and a space, then the message.
class RecordingMessages : public MessageUi {
public:
    QStringList shown;
    void ShowErrorBox(const QString& caption, const QString& message) override { shown << caption + QLatin1String(": ") + message; }
    void ShowMessage(const QString& message) override { shown << message; }
    void ShowTopMostMessage(const QString& message) override { shown << message; }
};

// Reads a whole file for a byte comparison; a file the parent cannot open gives the marker text,
// so the comparisons below fail instead of matching an empty file.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(ReadOnlyProgramFolder, ProgramStartsSaysSoOnceAndKeepsTheSharedSettings)
{
    // When this binary runs as the child, this test steps aside so that only the child test runs.
    if (runningHosted(ChildVariable))
        GTEST_SKIP() << "the child's own run";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The temporary folder is granted to the ordinary user first; without it the child could not
    // reach prog or shared inside it.
    ASSERT_TRUE(grantOrdinaryUser(tmp.path(), 5));
    QDir root(tmp.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("prog")) && root.mkdir(QStringLiteral("shared")));
    const QString prog = tmp.filePath(QStringLiteral("prog")), shared = tmp.filePath(QStringLiteral("shared"));
    // No updateid yet: the first load wants to write one.
    const QByteArray local = "[Defaults]\r\nSharedDirectory=" + shared.toUtf8() + "\r\n";
    // The shared file holds one alias row, which the child reads back to show that shared settings
    // still load.
    const QByteArray aliases = "[Users]\r\nsmith*=Dr Smith\r\n";
    // Returns false on a failed open or a short write, so the ASSERTs below stop before the child
    // starts on incomplete files.
    auto put = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    ASSERT_TRUE(put(prog + QStringLiteral("/Stavora.ini"), local));
    // The event log exists but is empty; it must still be empty after the child's run, showing
    // that no log line got in.
    ASSERT_TRUE(put(prog + QStringLiteral("/Eventlog.ELG"), QByteArray()));
    ASSERT_TRUE(put(shared + QStringLiteral("/Stavora.ini"), aliases));
    for (const QString& file : {prog + QStringLiteral("/Stavora.ini"), prog + QStringLiteral("/Eventlog.ELG"),
                                shared + QStringLiteral("/Stavora.ini")})
        ASSERT_TRUE(grantOrdinaryUser(file, 4));
    ASSERT_TRUE(grantOrdinaryUser(prog, 5) && grantOrdinaryUser(shared, 5));

    // The child gets the parent's whole environment plus the prog path, so its run differs only in
    // the user and that variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), prog);
    // Runs this same test binary again as the ordinary user, filtered to the child test alone.
    const ToolRun run = runAsOrdinaryUser(QCoreApplication::applicationFilePath(),
                                          {QStringLiteral("--gtest_filter=ReadOnlyProgramFolderChild.*")}, env);
    // Both output channels are printed on failure, so the child's own failed assertions show here.
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out) << qPrintable(run.err);
    // An exit code of 0 would also follow if the child test skipped; gtest counts a skipped test
    // apart from passed ones, so this checks that the child really ran.
    EXPECT_TRUE(run.out.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(run.out);
    // The lost log line is said once, on the error channel, naming the log.
    EXPECT_EQ(run.err.count(QStringLiteral("cannot be written")), 1) << qPrintable(run.err);
    // All three files must be byte for byte as written, so the first load's attempt to add an
    // updateid to the local file left no trace.
    EXPECT_EQ(bytes(prog + QStringLiteral("/Stavora.ini")), local);
    EXPECT_EQ(bytes(prog + QStringLiteral("/Eventlog.ELG")), QByteArray());
    EXPECT_EQ(bytes(shared + QStringLiteral("/Stavora.ini")), aliases);
}

TEST(ReadOnlyProgramFolderChild, RunsAsTheOrdinaryUser)
{
    if (!runningHosted(ChildVariable))
        GTEST_SKIP() << "started by ReadOnlyProgramFolder";
    // The folder ends in a slash, so file names are joined straight onto it, as in the notice
    // check below.
    const QString progDir = qEnvironmentVariable(ChildVariable) + QLatin1Char('/');

    // The start-up text must name the folder in its cleaned form, without the trailing slash.
    const QString problem = ProgramFolderProblem(progDir);
    EXPECT_TRUE(problem.contains(QDir::cleanPath(progDir))) << qPrintable(problem);

    EventLog log(progDir);
    log.Rotate(); // renames fail and are passed over
    QStringList notices;
    // The notice hook is set after Rotate, so only failures caused by the reports below are
    // counted.
    log.setFailureNotice([&](const QString& text) { notices << text; });
    RecordingMessages messages;
    ErrorReporter errors(&log, &messages);
    // Neither report may raise although the log cannot be written, and both still reach the
    // messages with the program's caption.
    EXPECT_NO_THROW(errors.ReportException(EInOutError(QStringLiteral("Disk full"))));
    EXPECT_NO_THROW(errors.RaiseAndReport(QStringLiteral("Second")));
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("Stavora: Disk full"), QStringLiteral("Stavora: Second")}));
    // Two reports mean two failed log writes, yet exactly one notice is given.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(progDir + QStringLiteral("Eventlog.ELG"))) << qPrintable(notices[0]);

    // The load wants to write an updateid into the read-only Stavora.ini; it must not raise, and
    // it must still read the alias row from the shared folder.
    Settings settings(progDir, log);
    EXPECT_NO_THROW(settings.LoadSettings());
    EXPECT_EQ(settings.Useralias(), (QList<AliasRow>{{QStringLiteral("smith*"), QStringLiteral("Dr Smith")}}));
}

} // namespace
