// stavora-update --wait PID --folder DIR --start PROGRAM
//                (--package FILE --sha256 HEX)...
//   Waits for Stavora (PID) to end, replaces the program folder's files from
//   the packages (each checked against its SHA-256 first), keeps the user's
//   settings, logs and set-ups, and starts PROGRAM again: the new version
//   when the update went in, the old one when it did not, with the reason in
//   STAVORA_UPDATE_FAILED. Its steps go to "stavora-update.log" in the
//   program folder and to standard error.
#include "updater.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

bool running(qint64 pid)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    // A process that has ended but was not yet collected by its parent is
    // done with its files too.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && line.mid(close + 2, 1) == "Z")
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    qint64 pid = 0;
    QString start;
    UpdateJob job;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QLatin1String("--wait"))
            pid = value.toLongLong();
        else if (name == QLatin1String("--folder"))
            job.folder = value;
        else if (name == QLatin1String("--start"))
            start = value;
        else if (name == QLatin1String("--package"))
            job.packages.append({value, {}});
        else if (name == QLatin1String("--sha256") && !job.packages.isEmpty())
            job.packages.last().sha256 = QByteArray::fromHex(value.toLatin1());
        else {
            std::fprintf(stderr, "stavora-update: unknown argument %s\n", qPrintable(name));
            return 2;
        }
    }
    if (job.folder.isEmpty() || job.packages.isEmpty()) {
        std::fputs("Usage: stavora-update --wait PID --folder DIR --start PROGRAM (--package FILE --sha256 HEX)...\n",
                   stderr);
        return 2;
    }

    auto log = [&job](const QString& line) {
        const QString stamped = QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" ") + line;
        std::fprintf(stderr, "stavora-update: %s\n", qPrintable(line));
        QFile f(QDir(job.folder).filePath(QStringLiteral("stavora-update.log")));
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(stamped.toUtf8() + '\n');
    };

    QElapsedTimer waited;
    waited.start();
    while (running(pid) && waited.elapsed() < 120000)
        QThread::msleep(50);
    if (running(pid)) {
        log(QStringLiteral("Stavora (process %1) did not end: nothing was changed").arg(pid));
        return 1;
    }

    QString reason;
    const bool updated = RunUpdate(job, &reason, log);
    log(updated ? QStringLiteral("The update is installed") : QStringLiteral("The update failed: ") + reason);
    if (!start.isEmpty()) {
        QProcess again;
        again.setProgram(start);
        again.setWorkingDirectory(job.folder);
        if (!updated) {
            // The old version, started again, tells the user why.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("STAVORA_UPDATE_FAILED"), reason);
            again.setProcessEnvironment(env);
        }
        if (!again.startDetached())
            log(QStringLiteral("Stavora could not be started again: %1").arg(start));
    }
    return updated ? 0 : 1;
}
