/*
 * Runs the barcode-render program from the test program folder with the given arguments, waits up
 * to one minute, and keeps its exit code and output.
 */
#include "render_tool_support.h"

#include "temp_prog_dir.h"

#include <QProcess>

ToolRun RunTool(const QStringList& args)
{
    QProcess p;
    p.start(TempProgDir::binDir() + QStringLiteral("/barcode-render"), args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash reports -1, the same value as a timeout.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
