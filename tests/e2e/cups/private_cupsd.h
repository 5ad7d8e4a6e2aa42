#pragma once
// A private CUPS scheduler for end-to-end printing tests: its own
// configuration, spool, logs and listening socket in a temporary folder, so
// it needs no system cupsd and changes nothing system-wide. It runs as the
// user running the tests (root or not). Clients reach it by setting
// CUPS_SERVER to server().
//
// Queues are added with CUPS's own tools (lpadmin) on the "file:" device: the
// scheduler runs the queue's filters and writes each job's output into a
// file of the test's choosing.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Why a scheduler cannot be run here at all (no local sockets in this
    // sandbox); empty when it can. Anything else that stops start() is a
    // fault of the installation or of this helper, not a reason to skip.
    static QString unavailableReason();

    // Starts the scheduler and waits (bounded) until it answers. On failure
    // error() says why and the scheduler's log is in log().
    bool start();
    // Ends the scheduler and everything it started; also done on destruction.
    void stop();
    bool isRunning() const { return server_.state() == QProcess::Running; }
    QString error() const { return error_; }

    // The folder holding everything of this scheduler.
    QString folder() const { return dir_.path(); }
    // What CUPS_SERVER must say to reach this scheduler: its socket's path.
    QString server() const;

    // Runs a CUPS client tool (lpadmin, lpstat, cupsreject...) against this
    // scheduler; returns its standard output. exitCode receives its exit
    // code, -1 when it did not run or finish; errorOutput its standard error.
    QString runClient(const QString& tool, const QStringList& args, int* exitCode = nullptr,
                      QString* errorOutput = nullptr) const;

    // Adds an enabled queue whose jobs, after the filters its PPD names, are
    // written into `outputFile` (each job replaces the last). `extraArgs` go
    // to lpadmin as they are (location, options). False with error() set
    // when lpadmin refused.
    bool addFileQueue(const QString& name, const QString& ppdFile, const QString& outputFile,
                      const QStringList& extraArgs = {});

    // Waits until no job is pending, held or printing on the scheduler,
    // woken by the lines it logs about jobs; false (with error() set) on
    // time-out or when the scheduler went away.
    bool waitUntilIdle(int timeoutMs = 60000);

    // The scheduler's error log, for failure messages.
    QString log() const;

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool writeConfiguration();
    bool waitForSocket(int timeoutMs);

    QTemporaryDir dir_;
    QProcess server_;
    QString error_;
};
