#pragma once
// Runs the built barcode-render program from the program folder and keeps
// what it printed.

#include <QString>
#include <QStringList>

struct ToolRun {
    int exitCode = -1; // -1: did not finish, or crashed
    QString out;
    QString err;
};

ToolRun RunTool(const QStringList& args);
