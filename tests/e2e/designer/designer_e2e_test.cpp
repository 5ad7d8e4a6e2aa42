// A label window under a real X server with a window manager: xdotool
// places a text element with a click, double-clicks it, types its text into
// the Text Editor, drags it across the grid and saves with Ctrl+S. The saved
// file is read back with the label file's own parser.

#include "label/stream/textparser.h"
#include "required_environment.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Asks the process to end, waits up to 5 s, then kills it. A process already stopped or never
// started is left alone, so TearDown may follow a SetUp that failed at any step.
void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

class DesignerOnX : public ::testing::Test {
protected:
    // The order matters: the X server first, then icewm in its environment, and the host only once
    // the window manager has set _NET_SUPPORTING_WM_CHECK on the root window. That way the host's
    // window is managed and can be activated.
    void SetUp() override
    {
        // A missing tool marks the test unavailable instead of failing it.
        for (const char* tool : {"Xvfb", "icewm", "xdotool"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                STAVORA_UNAVAILABLE() << tool << " is not installed";
        ASSERT_TRUE(xvfb.start());
        wm.setProcessEnvironment(xvfb.environment());
        wm.start(QStandardPaths::findExecutable(QStringLiteral("icewm")), {});
        ASSERT_TRUE(wm.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        bool managed = false;
        while (!managed && timer.elapsed() < 30000) {
            int code = -1;
            const QString out = xvfb.run(QStringLiteral("xprop"),
                                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &code);
            managed = code == 0 && out.contains(QLatin1String("window id"));
            if (!managed)
                wm.waitForFinished(100);
        }
        ASSERT_TRUE(managed) << "the window manager did not start";

        // The placeholder pictures the barcode elements need.
        QImage face(16, 8, QImage::Format_RGB32);
        face.fill(Qt::white);
        // Both pictures go into the program folder, which the host gets as its first argument.
        face.save(dir.filePath(QStringLiteral("Barcode.bmp")), "BMP");
        face.save(dir.filePath(QStringLiteral("pdf417.bmp")), "BMP");
        QProcessEnvironment env = xvfb.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        host.setProcessEnvironment(env);
        host.setProcessChannelMode(QProcess::SeparateChannels);
        host.start(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/designer-host"),
                   {dir.path(), dir.filePath(QStringLiteral("drawn.lbl"))});
        ASSERT_TRUE(host.waitForStarted(10000));
        // An empty result means no "ready" within 30 s or a host that ended; everything it said is
        // printed.
        ASSERT_FALSE(waitFor(QStringLiteral("ready")).isEmpty()) << qPrintable(said.join(QLatin1Char('\n')));
        window = findWindow(QStringLiteral("Designer Host"));
        ASSERT_FALSE(window.isEmpty());
        // xdotool's keys and clicks go to the active window.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }

    void TearDown() override
    {
        stop(host);
        stop(wm);
        xvfb.stop();
    }

    // A failing call is reported with its arguments but does not stop the test, and the output is
    // returned either way.
    QString xdotool(const QStringList& args)
    {
        int code = -1;
        const QString out = xvfb.run(QStringLiteral("xdotool"), args, &code);
        EXPECT_EQ(code, 0) << qPrintable(args.join(QLatin1Char(' ')));
        return out;
    }

    QString findWindow(const QString& title)
    {
        int code = -1;
        const QString out = xvfb.run(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                      QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$")},
                                     &code, 30000);
        // The anchored, escaped title matches only that exact title, and --sync lets xdotool wait
        // up to 30 s for it. Of several matches only the first id is kept; the result is empty
        // when none appeared.
        return code == 0 ? out.section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
    }

    // Clicks at a point of the label window's surface.
    void at(int x, int y, const QStringList& then)
    {
        // The coordinates are relative to the window, and `then` continues the same xdotool
        // command, so the click happens at the point just moved to.
        xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                            QString::number(y)}
                + then);
    }

    // The first line the host says from now on that starts so (bounded wait).
    QString waitFor(const QString& start, int timeoutMs = 30000)
    {
        // Every line read is appended to said and consumed. Lines before a match are never seen by
        // a later waitFor, which only looks at what comes after.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (host.canReadLine()) {
                const QString line = QString::fromUtf8(host.readLine()).trimmed();
                said << line;
                if (line.startsWith(start))
                    return line;
            }
            if (host.state() != QProcess::Running)
                return {};
            // Each wait lasts at most 200 ms, so the time limit and the host's state are checked
            // at least that often.
            host.waitForReadyRead(200);
        }
        return {};
    }

    XvfbDisplay xvfb;
    QProcess wm;
    QProcess host;
    TempProgDir dir;
    QString window;
    QStringList said;
};

TEST_F(DesignerOnX, PlaceEditDragAndSaveWithMouseAndKeys)
{
    // The click places the armed text element on the grid.
    at(37, 29, {QStringLiteral("click"), QStringLiteral("1")});
    // The host reports the element at 40, 32 although the click was at 37, 29; the label then
    // holds exactly one element with its default text.
    EXPECT_EQ(waitFor(QStringLiteral("label 1 elements")),
              QStringLiteral("label 1 elements: first 40 32 Double Click to Edit"));

    // A double click at 45, 36, inside the element at 40, 32, with 80 ms between the two clicks.
    at(45, 36, {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                QStringLiteral("80"), QStringLiteral("1")});
    const QString editor = findWindow(QStringLiteral("Text Editor"));
    ASSERT_FALSE(editor.isEmpty()) << "the Text Editor did not open";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Hello [SURNAME]")});
    // From the text to Clear, to OK, which the space bar presses.
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    // The first wait already consumed the earlier lines, so this one waits for a new report
    // carrying the typed text.
    EXPECT_FALSE(waitFor(QStringLiteral("label 1 elements: first 40 32 Hello [SURNAME]")).isEmpty())
        << qPrintable(said.join(QLatin1Char('\n')));

    // A drag of 25 right and 16 down lands on the grid at 64, 48.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // Press at 45, 36, move through 58, 44 to 70, 52 and release, which is 25 right and 16 down.
    // 40 + 25 is 65, so the expected Left of 64 is where the grid puts it; 32 + 16 gives 48.
    at(45, 36, {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                window, QStringLiteral("58"), QStringLiteral("44"), QStringLiteral("mousemove"),
                QStringLiteral("--window"), window, QStringLiteral("70"), QStringLiteral("52"),
                QStringLiteral("mouseup"), QStringLiteral("1")});
    // Ctrl+S reaches the host's shortcut, which saves to its second argument and then says
    // "saved".
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_FALSE(waitFor(QStringLiteral("saved")).isEmpty()) << qPrintable(said.join(QLatin1Char('\n')));

    QFile file(dir.filePath(QStringLiteral("drawn.lbl")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const StreamObject label = ParseComponentText(file.readAll());
    // Exactly one child in the saved label: the placed text element.
    ASSERT_EQ(label.children.size(), 1u);
    const StreamObject& text = label.children.front();
    EXPECT_EQ(text.className, QStringLiteral("TELabel"));
    QHash<QString, StreamValue> values;
    for (const StreamProperty& p : text.properties)
        values.insert(p.name, p.value);
    EXPECT_EQ(values.value(QStringLiteral("Left")).integer, 64);
    EXPECT_EQ(values.value(QStringLiteral("Top")).integer, 48);
    // The stored text ends in CR LF, although the host's report trimmed it.
    EXPECT_EQ(values.value(QStringLiteral("Text")).text, QStringLiteral("Hello [SURNAME]\r\n"));
}

} // namespace
