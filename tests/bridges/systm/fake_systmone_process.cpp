/*
 * Drives the fake-systmone helper as a child process and turns its standard output into complete
 * lines that tests can wait on. ToolProcess owns the QProcess, a byte buffer for the unfinished
 * last line, and every line read so far. A cursor, taken_, marks how many lines the waits have
 * consumed. waitForLine, takeLinesThrough and takeLines move that cursor forward through the one
 * list, while lines() and hasLine look at all of it. FakeService and FakeWindows start the helper
 * in its two modes and block until it prints its start-up line, and chords and heldModifiers
 * replay tab-separated key lines while tracking the modifiers held down.
 */
#include "fake_systmone_process.h"

#include "temp_prog_dir.h"

#include <QDeadlineTimer>
#include <QSet>

ToolProcess::~ToolProcess()
{
    // Ending the child here means a test that returns early does not leave the helper running.
    stop();
}

QString ToolProcess::program()
{
    return TempProgDir::binDir() + QStringLiteral("/fake-systmone");
}

bool ToolProcess::start(const QStringList& args, const QProcessEnvironment& env)
{
    // Ends any earlier child and drops its buffered output and cursor, so lines from a previous
    // run can never satisfy a new wait.
    stop();
    partial_.clear();
    lines_.clear();
    taken_ = 0;
    process_.setProcessEnvironment(env);
    // Standard error stays apart, so errorOutput can read it and it never mixes into the lines
    // parsed here.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program(), args);
    return process_.waitForStarted(30000);
}

void ToolProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks the child to end first and forces it only after 10 seconds; each wait is bounded, so
    // stop cannot hang a test.
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

void ToolProcess::readLines()
{
    // Output arrives in arbitrary chunks, so bytes after the last newline stay in partial_ until a
    // later read completes the line: chunks "rea" then "dy\nke" give the line "ready" and leave
    // "ke" pending.
    partial_ += process_.readAllStandardOutput();
    qsizetype lf;
    while ((lf = partial_.indexOf('\n')) >= 0) {
        lines_ << QString::fromUtf8(partial_.left(lf));
        partial_.remove(0, lf + 1);
    }
}

QString ToolProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readLines();
        // Searches only lines not yet taken; the match and every line before it become taken, so a
        // second call with the same prefix needs a newer line.
        for (qsizetype i = taken_; i < lines_.size(); ++i) {
            if (lines_.at(i).startsWith(prefix)) {
                taken_ = i + 1;
                return lines_.at(i);
            }
        }
        // Checked after the search, so lines already buffered from a child that has exited are
        // still found; an empty result means timeout or exit.
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return {};
        // Clamped to at least 1 ms, so the wait stays short and positive even when the deadline
        // has just run out.
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QStringList ToolProcess::takeLinesThrough(const QString& prefix, int timeoutMs)
{
    // waitForLine moves taken_ past the match, so the slice from here to the new taken_ holds
    // every line up to and including it.
    const qsizetype from = taken_;
    if (waitForLine(prefix, timeoutMs).isEmpty())
        return {};
    return lines_.mid(from, taken_ - from);
}

bool ToolProcess::hasLine(const QString& line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readLines();
        // Matches whole lines among all of them, taken or not, and takes nothing, so it can be
        // asked repeatedly.
        if (lines_.contains(line))
            return true;
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QStringList ToolProcess::lines()
{
    readLines();
    return lines_;
}

QStringList ToolProcess::takeLines()
{
    readLines();
    const QStringList rest = lines_.mid(taken_);
    taken_ = lines_.size();
    return rest;
}

bool FakeService::start(const QString& answersDir, const QString& recordDir, const QString& mode)
{
    if (!ToolProcess::start({QStringLiteral("serve"), QStringLiteral("--answers"), answersDir, QStringLiteral("--record"),
                             recordDir, QStringLiteral("--mode"), mode},
                            QProcessEnvironment::systemEnvironment()))
        return false;
    // The service prints "listening <port>" once it is bound; the second space-separated field is
    // the port.
    const QString line = waitForLine(QStringLiteral("listening "));
    port_ = quint16(line.section(QLatin1Char(' '), 1).toUInt());
    // A missing line gives an empty string, toUInt yields 0, and start reports failure.
    return port_ != 0;
}

bool FakeWindows::start(const QString& display, const QStringList& titles, const QString& answerTitle)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The windows must open on the given X display through xcb; WAYLAND_DISPLAY is removed so the
    // session's own Wayland display is not picked instead.
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QStringList args{QStringLiteral("windows")};
    for (const QString& t : titles)
        args << QStringLiteral("--window") << t;
    if (!answerTitle.isEmpty())
        args << QStringLiteral("--answer-window") << answerTitle;
    return ToolProcess::start(args, env) && !waitForLine(QStringLiteral("ready")).isEmpty();
}

namespace {
// Left and right keys are tracked separately, so releasing one side leaves the other held.
const QSet<QString> ModifierKeys{QStringLiteral("Shift_L"),   QStringLiteral("Shift_R"), QStringLiteral("Control_L"),
                                 QStringLiteral("Control_R"), QStringLiteral("Alt_L"),   QStringLiteral("Alt_R"),
                                 QStringLiteral("Meta_L"),    QStringLiteral("Meta_R")};

QString modifierName(const QString& keysym)
{
    // Cuts the side suffix: "Control_L" gives "Control".
    return keysym.left(keysym.indexOf(QLatin1Char('_')));
}

template <class F>
void replay(const QStringList& keyLines, F&& onKeyDown, QStringList& held)
{
    for (const QString& line : keyLines) {
        // Expected form is key, down or up, keysym and window title, separated by tabs; shorter
        // lines and other kinds are skipped.
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 4 || f.at(0) != QLatin1String("key"))
            continue;
        const bool down = f.at(1) == QLatin1String("down");
        const QString& keysym = f.at(2);
        if (ModifierKeys.contains(keysym)) {
            if (down && !held.contains(keysym))
                held << keysym;
            if (!down)
                held.removeAll(keysym);
        } else if (down) {
            onKeyDown(keysym, f.at(3));
        }
    }
}
} // namespace

QStringList chords(const QStringList& keyLines, bool withWindow)
{
    QStringList result, held;
    replay(
        keyLines,
        [&](const QString& keysym, const QString& title) {
            QStringList mods;
            // Modifiers always come out in the order Control, Alt, Shift, each named once even
            // when both sides are down: Shift_L, then Control_R, then r gives "Control+Shift+r".
            for (const char* m : {"Control", "Alt", "Shift"})
                for (const QString& h : std::as_const(held))
                    if (modifierName(h) == QLatin1String(m) && !mods.contains(QLatin1String(m)))
                        mods << QLatin1String(m);
            mods << keysym;
            result << mods.join(QLatin1Char('+')) + (withWindow ? QLatin1Char('@') + title : QString());
        },
        held);
    return result;
}

QStringList heldModifiers(const QStringList& keyLines)
{
    QStringList held;
    // The callback ignores keys, so only the modifier state is left.
    replay(keyLines, [](const QString&, const QString&) {}, held);
    return held;
}
