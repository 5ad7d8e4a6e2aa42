/*
 * Runs child programs with bounded waits and drives hosted runs: runHostedCopy copies the running
 * test program into a temporary folder, builds an environment holding the registry file, the
 * hosted variable and an optional display, runs it through runTool with merged output and checks
 * the exit and gtest's passed line. testsInSuites counts tests by suite prefix so the host knows
 * how many to expect.
 */
#include "hosted_run.h"

#include "com_test_registry.h"
#include "temp_prog_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

ToolRun runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env, int timeoutMs,
                bool mergeChannels)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (mergeChannels)
        p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolRun r;
    // Starting gets up to 60 s apart from timeoutMs; a program that never starts counts as not
    // finished.
    r.finished = p.waitForStarted(60000) && p.waitForFinished(timeoutMs);
    if (!r.finished) {
        // An overrunning or unstarted process is killed and given 10 s to end, so what it wrote
        // can still be read below.
        p.kill();
        p.waitForFinished(10000);
    }
    // crashed and exitCode are set only for a finished run, so exitCode stays -1 after a timeout
    // or crash.
    r.crashed = r.finished && p.exitStatus() != QProcess::NormalExit;
    if (r.finished && !r.crashed)
        r.exitCode = p.exitCode();
    // With merged channels everything arrives here and err holds only the note added below.
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    if (!r.finished)
        r.err.prepend(QStringLiteral("did not finish\n"));
    return r;
}

bool runningHosted(const char* hostedVariable)
{
    return !qEnvironmentVariableIsEmpty(hostedVariable);
}

int testsInSuites(const QString& prefix)
{
    int count = 0;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i)
        if (QString::fromLatin1(unit->GetTestSuite(i)->name()).startsWith(prefix))
            count += unit->GetTestSuite(i)->total_test_count();
    return count;
}

void runHostedCopy(const TempProgDir& dir, const char* hostedVariable, const QString& gtestFilter,
                   int expectedPassed, const QString& display, int timeoutMs)
{
    // The copy keeps the program's own file name, so libraries looking beside the program find the
    // files in dir.
    const QString self = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), self));

    QProcessEnvironment env = environmentWithComRegistry(comRegistryIn(dir));
    env.insert(QString::fromLatin1(hostedVariable), QStringLiteral("1"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    const ToolRun run = runTool(self, {QStringLiteral("--gtest_filter=") + gtestFilter}, env, timeoutMs, true);
    ASSERT_TRUE(run.finished) << qPrintable(run.err + run.out);
    EXPECT_FALSE(run.crashed) << qPrintable(run.out);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
    // gtest writes "1 test" in the singular, so expectedPassed 1 needs its own text; 3 gives "[
    // PASSED  ] 3 tests".
    const QString passed = expectedPassed == 1 ? QStringLiteral("[  PASSED  ] 1 test")
                                               : QStringLiteral("[  PASSED  ] %1 tests").arg(expectedPassed);
    EXPECT_TRUE(run.out.contains(passed)) << qPrintable(run.out);
}
