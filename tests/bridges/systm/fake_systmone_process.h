#pragma once
// Runs tools/fake-systmone for a test: the client-integration service on a
// free loopback port, or SystmOne-like windows on a private X display that
// report the keys they receive. Every wait is bounded; the process is ended
// when the object goes.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class ToolProcess {
public:
    ToolProcess() = default;
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool start(const QStringList& args, const QProcessEnvironment& env);
    void stop();
    bool isRunning() const { return process_.state() == QProcess::Running; }
    qint64 processId() const { return process_.processId(); }

    // The next output line (after those already taken) that starts with
    // prefix; empty when none came in time. Lines passed over are kept in
    // skipped().
    QString waitForLine(const QString& prefix, int timeoutMs = 30000);
    // The lines not taken yet up to and including the next one that starts
    // with prefix (all of them taken); empty when that line did not come.
    QStringList takeLinesThrough(const QString& prefix, int timeoutMs = 30000);
    // Whether the line itself came, taken or not, waiting for it (bounded).
    bool hasLine(const QString& line, int timeoutMs = 30000);
    // Every output line so far, taken or not.
    QStringList lines();
    // Lines after the last one waitForLine returned.
    QStringList takeLines();
    QString errorOutput() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    static QString program();

private:
    void readLines();

    QProcess process_;
    QByteArray partial_;
    QStringList lines_;
    qsizetype taken_ = 0;
};

// fake-systmone serve
class FakeService : public ToolProcess {
public:
    // Starts the service answering from answersDir, recording into recordDir.
    bool start(const QString& answersDir, const QString& recordDir, const QString& mode = QStringLiteral("answer"));
    quint16 port() const { return port_; }

private:
    quint16 port_ = 0;
};

// fake-systmone windows
class FakeWindows : public ToolProcess {
public:
    // Opens the windows on the display and waits until they are shown.
    bool start(const QString& display, const QStringList& titles, const QString& answerTitle = {});
};

// The keys a window received, as chords: each key pressed (modifier keys
// aside) with the modifiers held at that moment, "Control+Shift+R"; the
// window's title follows an "@" when withWindow is set.
QStringList chords(const QStringList& keyLines, bool withWindow = false);
// Modifier keys still held after the lines.
QStringList heldModifiers(const QStringList& keyLines);
