#pragma once
// Faults of permissions show only to an ordinary user: root reads and writes
// whatever it likes. Tests that run as root start the program under test as
// "nobody"; run as anyone else they start it as themselves.

#include "hosted_run.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

bool runningAsRoot();
// The program, run as an ordinary user, in the environment given (this
// process's by default); bounded like runTool.
ToolRun runAsOrdinaryUser(const QString& program, const QStringList& args,
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 120000);
// Lets the ordinary user do exactly what access says with a file or folder
// (r = 4, w = 2, x = 1, as in a mode's digit): under root the owner keeps
// everything and the other classes get access; otherwise, since we are the
// owner, every class gets access.
bool grantOrdinaryUser(const QString& path, int access);

// Two users of one practice: ordinary uids of their own, the practice group
// as their second group. Only root can start them; elsewhere they are the
// current user.
struct PracticeUser {
    unsigned uid;
    unsigned primaryGid; // a group of the user's own
};
constexpr unsigned PracticeGroup = 64100;
constexpr PracticeUser PracticeUserA{64101, 64101};
constexpr PracticeUser PracticeUserB{64102, 64102};
ToolRun runAsPracticeUser(const PracticeUser& user, const QString& program, const QStringList& args,
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 120000);
