// From a key press to paper: a hot key sent through XTest on a private X
// server reaches hotkey-host (the program's hot-key table and road, with the
// demonstration bridge and the PDF printer), and the time runs until the
// road reports the PDF job finished. The road waits 500 ms on purpose
// before it acts; what is ours is the rest.
//
// A window manager runs and a plain window of another program has the
// focus. hotkey-host, xwindow-probe and the demonstration bridge come from a
// build of the main
// project: STAVORA_BUILD_DIR (default: build-release beside the sources when
// it exists, else build). Use a Release build for figures worth reporting.
#include "bench_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#ifndef STAVORA_SOURCE_DIR
// Without a defined source folder, every path built from it below is relative to the working
// directory.
#define STAVORA_SOURCE_DIR "."
#endif

namespace {

// Subtracted from each total to give ours_median_ms and ours_worst_ms, so it must match the road's
// own wait or those counters drift by the difference.
constexpr int PauseMs = 500;

// The environment variable wins; otherwise build-release is chosen only when it holds
// tests/hotkey-host, so a release tree without that program falls back to build.
QString buildDir()
{
    const QString fromEnv = qEnvironmentVariable("STAVORA_BUILD_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString release = QStringLiteral(STAVORA_SOURCE_DIR "/build-release");
    return QFileInfo::exists(release + QStringLiteral("/tests/hotkey-host")) ? release
                                                                             : QStringLiteral(STAVORA_SOURCE_DIR "/build");
}

// Owns the temporary program folder and the four processes of one measured desk; start must
// succeed before pressCtrlF10, waitFor or pdfCount mean anything.
class Session {
public:
    ~Session()
    {
        // Clients go first and the X server last; each process gets 5 s to end after terminate
        // before it is killed.
        for (QProcess* p : {&host_, &other_, &wm_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        if (symbols_)
            xcb_key_symbols_free(symbols_);
        if (c_)
            xcb_disconnect(c_);
    }

    // Returns an empty string when everything is up, else the first problem; on an early return
    // the processes already started are left to the destructor.
    QString start()
    {
        const QString build = buildDir();
        const QString hostProgram = build + QStringLiteral("/tests/hotkey-host");
        if (!QFileInfo::exists(hostProgram))
            return QStringLiteral("no hotkey-host in ") + build;
        const QString prog = dir_.path() + QLatin1Char('/');
        // The copy results are not checked: a missing file shows up later as a failed preparation
        // or a host that never says "Ready:".
        QFile::copy(hostProgram, prog + QStringLiteral("hotkey-host"));
        for (const char* picture : {"Barcode.bmp", "pdf417.bmp"})
            QFile::copy(build + QStringLiteral("/bin/") + QLatin1String(picture), prog + QLatin1String(picture));
        const QString label = prog + QStringLiteral("codes.lbl");
        QFile::copy(QStringLiteral(STAVORA_SOURCE_DIR "/tests/fixtures/print/codes.lbl"), label);
        QDir().mkpath(prog + QStringLiteral("pdf"));
        QFile ini(prog + QStringLiteral("Stavora.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the settings");
        // CRLF lines; Ctrl+F10 is bound to the copied label's full path, which is the key
        // pressCtrlF10 sends.
        ini.write(("[Defaults]\r\nLimitHotkeyscope=0\r\n[Hotkeys]\r\nCtrl+F10=" + label + "\r\n").toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This registry path stays in env, so the preparing run and the host started later both
        // use the same file in the program folder.
        env.insert(QStringLiteral("STAVORA_COM_REGISTRY"), prog + QStringLiteral("registry.ini"));
        QProcess prepare;
        QProcessEnvironment offscreen = env;
        // Offscreen because no X display exists yet at this point.
        offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        prepare.setProcessEnvironment(offscreen);
        prepare.start(prog + QStringLiteral("hotkey-host"),
                      {QStringLiteral("--prepare-demo"), build + QStringLiteral("/bin/libDemoBridge.so"), prog + QStringLiteral("pdf")});
        if (!prepare.waitForFinished(60000) || prepare.exitCode() != 0)
            return QStringLiteral("preparing failed: ") + QString::fromUtf8(prepare.readAll());

        // -displayfd 1 makes Xvfb choose a free display number and write it to its standard
        // output; -noreset keeps the server from resetting when its last client leaves.
        xvfb_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("-noreset")});
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        // Reads until a newline, 20 s in all, or a 1 s wait with nothing new; for example "99\n"
        // gives the display ":99".
        while (!number.contains('\n') && timer.elapsed() < 20000 && xvfb_.waitForReadyRead(1000))
            number += xvfb_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return QStringLiteral("Xvfb did not start");
        display_ = ":" + number.trimmed();

        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        // A window manager and another program in front, as at a desk: the
        // hot-key scope asks which program that is.
        wm_.setProcessEnvironment(env);
        wm_.start(QStandardPaths::findExecutable(QStringLiteral("icewm")), {});
        other_.setProcessEnvironment(env);
        other_.start(build + QStringLiteral("/tests/xwindow-probe"), {QStringLiteral("Clinical System")});
        QProcess search;
        search.setProcessEnvironment(env);
        // Waits until a window named exactly "Clinical System" exists, then activates it and waits
        // again until it is active; a non-zero exit means it never became the focused window.
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                                 QStringLiteral("^Clinical System$"), QStringLiteral("windowactivate"),
                                                 QStringLiteral("--sync")});
        if (!search.waitForFinished(30000) || search.exitCode() != 0)
            return QStringLiteral("the other program's window did not come to the front");
        host_.setProcessEnvironment(env);
        host_.setWorkingDirectory(dir_.path());
        host_.start(prog + QStringLiteral("hotkey-host"), {prog + QStringLiteral("pdf")});
        // Lines the host prints before "Ready:" are kept in said_, so a later failure message
        // still includes them.
        if (waitFor(QStringLiteral("Ready:"), 60000).isEmpty())
            return QStringLiteral("hotkey-host did not start");

        // c_ is stored before the error check so the destructor disconnects even a connection that
        // failed.
        c_ = xcb_connect(display_.constData(), nullptr);
        if (xcb_connection_has_error(c_))
            return QStringLiteral("no connection to the display");
        symbols_ = xcb_key_symbols_alloc(c_);
        control_ = keycode(XK_Control_L);
        f10_ = keycode(XK_F10);
        // A keycode of 0 means the keysym has no key on this server's keyboard map.
        return control_ && f10_ ? QString() : QStringLiteral("no Ctrl or F10 key");
    }

    // Ctrl+F10 through XTest, as a keyboard would send it.
    void pressCtrlF10()
    {
        // Press Ctrl, press F10, release F10, release Ctrl: the release order keeps Ctrl held
        // while F10 goes down, which makes it a chord.
        for (auto [type, code] : {std::pair{XCB_KEY_PRESS, control_}, {XCB_KEY_PRESS, f10_}, {XCB_KEY_RELEASE, f10_},
                                  {XCB_KEY_RELEASE, control_}})
            xcb_test_fake_input(c_, uint8_t(type), code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb buffers requests; without the flush the fake keys could reach the server late and
        // that delay would count as ours.
        xcb_flush(c_);
    }

    // Returns the first line that begins with `start`, consuming every line before it; empty when
    // the host exits or the time runs out. The limit is checked only between 100 ms waits, so a
    // wait can overrun slightly.
    QString waitFor(const QString& start, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (host_.canReadLine()) {
                const QString line = QString::fromUtf8(host_.readLine()).trimmed();
                said_ << line;
                if (line.startsWith(start))
                    return line;
            }
            // Checked after draining, so the last lines of a host that has just exited are still
            // read.
            if (host_.state() == QProcess::NotRunning)
                return {};
            host_.waitForReadyRead(100);
        }
        return {};
    }

    // What the host said that no wait has read.
    QString output() { return said_.join(QLatin1Char('\n')) + QString::fromUtf8(host_.readAll()); }

    int pdfCount() const
    {
        // Only *.pdf files directly in the pdf folder count; a press must raise this by exactly
        // one.
        return int(QDir(dir_.filePath(QStringLiteral("pdf"))).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t sym)
    {
        // The library returns an allocated list of every keycode for the symbol; the first is
        // taken and the list freed with free.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, sym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    QTemporaryDir dir_;
    QStringList said_;
    QProcess xvfb_;
    QProcess wm_;
    QProcess other_;
    QProcess host_;
    QByteArray display_;
    xcb_connection_t* c_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_keycode_t control_ = 0;
    xcb_keycode_t f10_ = 0;
};

// Nearest rank with rounding on a sorted copy; the vector must not be empty. For 20 values and p =
// 0.5: 0.5 × 19 + 0.5 = 10, so index 10, the eleventh smallest.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

void BM_HotKeyToPdf(benchmark::State& state)
{
    Session session;
    const QString problem = session.start();
    if (!problem.isEmpty()) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    std::vector<double> total;
    std::vector<double> road;
    const QRegularExpression roadTime(QStringLiteral(" in (\\d+) ms"));
    for (auto _ : state) {
        // Taken before the clock starts, so the folder listing is not part of the measured time.
        const int before = session.pdfCount();
        const auto t0 = std::chrono::steady_clock::now();
        session.pressCtrlF10();
        const QString done = session.waitFor(QStringLiteral("Road done:"), 60000);
        const auto t1 = std::chrono::steady_clock::now();
        if (done.isEmpty() || session.pdfCount() != before + 1) {
            const QByteArray why = "the key printed no PDF: " + session.output().toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        // With UseManualTime the reported time is this press-to-done span, not the time the loop
        // itself measured.
        state.SetIterationTime(seconds);
        total.push_back(seconds * 1000.0);
        // The road's own milliseconds, parsed from " in N ms" in the done line; a line without
        // that text gives 0.
        road.push_back(roadTime.match(done).captured(1).toDouble());
    }
    // Set once after all presses; worst and median come from the same millisecond totals.
    state.counters["median_ms"] = percentile(total, 0.5);
    state.counters["worst_ms"] = *std::max_element(total.begin(), total.end());
    state.counters["ours_median_ms"] = percentile(total, 0.5) - PauseMs;
    state.counters["ours_worst_ms"] = *std::max_element(total.begin(), total.end()) - PauseMs;
    state.counters["road_median_ms"] = percentile(road, 0.5);
}

} // namespace

// "--presses=N" (default 20); the test build's smoke run presses once.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Removed before Initialize so Google Benchmark never sees the unknown flag; the value is
    // truncated to an int and raised to at least one press.
    const int presses = int(TakeBoundOption(argc, argv, "--presses=").value_or(20));
    benchmark::RegisterBenchmark("BM_HotKeyToPdf", BM_HotKeyToPdf)
        ->Iterations(std::max(presses, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // A press that printed nothing fails the run.
    FigureReporter reporter([](const BenchFigures&, std::ostream&) {});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
