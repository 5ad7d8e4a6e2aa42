#pragma once
// Running programs from tests: a tool with a bounded wait, and a copy of the
// running test program inside a temporary program folder. Libraries such as
// the bridges read their files beside the program that loaded them, so the
// scenarios that need such files (the "hosted" ones) run in a copy of the
// test program started from the temporary folder by a host test:
//
//   TEST(BridgeHost, HostedScenariosPassInATemporaryProgramFolder)
//   {
//       const int hosted = testsInSuites(QStringLiteral("HostedBridge"));
//       ASSERT_GT(hosted, 0);
//       if (runningHosted(kHostedVariable))
//           GTEST_SKIP() << "already hosted";
//       TempProgDir dir;
//       ASSERT_TRUE(dir.isValid());
//       runHostedCopy(dir, kHostedVariable, QStringLiteral("HostedBridge.*"), hosted);
//   }
//
// while the hosted suite's SetUp skips unless runningHosted(kHostedVariable).

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TempProgDir;

struct ToolRun {
    bool finished = false; // started, and ended within the time
    bool crashed = false;  // ended by a signal
    int exitCode = -1;     // -1 unless it finished without crashing
    QString out;           // everything, with the channels merged
    QString err;           // "did not finish" first when it did not
};

// Runs a program and waits for it (bounded); one that overruns is killed.
ToolRun runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                int timeoutMs = 120000, bool mergeChannels = false);

// True inside a hosted copy: its environment sets the variable.
bool runningHosted(const char* hostedVariable);

// The number of tests in this program's suites whose names begin with prefix.
int testsInSuites(const QString& prefix);

// Copies this test program into dir and runs there the tests gtestFilter
// names, with hostedVariable set to "1", the class registry "ComRegistry.ini"
// in dir and, when display is not empty, that DISPLAY. Fails the test unless
// the copy ends normally with code 0 within timeoutMs and reports
// expectedPassed tests passed; its output goes with the failure.
void runHostedCopy(const TempProgDir& dir, const char* hostedVariable, const QString& gtestFilter,
                   int expectedPassed, const QString& display = {}, int timeoutMs = 300000);
