#pragma once
// What the program's command line asks for at start: the rest after the
// program names one document. An existing ".lbl" or ".lbj" (letter case
// ignored) opens; any other existing file opens nothing and the last run's
// documents stay closed; otherwise the last run's documents are reopened.

#include <QString>
#include <QStringList>

struct CommandLineDocument {
    enum Action { OpenLabel, OpenJob, Nothing, Reopen };
    Action action = Reopen;
    QString fileName;
};

// The rest of the command line: the arguments after the program, joined by
// one blank, with blanks and control characters trimmed at both ends.
QString CommandLineRest(const QStringList& argumentsAfterProgram);
CommandLineDocument ParseCommandLine(const QStringList& argumentsAfterProgram);
