#include "xvfb_display.h"

#include <QProcess>
#include <gtest/gtest.h>

// A real window on a private X server is found by its title through xdotool,
// the same way the end-to-end tests drive the programs.
TEST(XvfbDisplay, TakesARealWindowAndStopsCleanly)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.start());
    ASSERT_TRUE(x.display().startsWith(':'));

    QProcess probe;
    probe.setProcessEnvironment(x.environment());
    probe.start(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + "/xwindow-probe", {"Stavora probe window"});
    ASSERT_TRUE(probe.waitForStarted(5000));

    int code = -1;
    const QString ids = x.run("xdotool", {"search", "--sync", "--name", "Stavora probe window"}, &code, 20000);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(ids.isEmpty());
    if (!ids.isEmpty()) {
        const QString name = x.run("xdotool", {"getwindowname", ids.split('\n').first()}, &code);
        EXPECT_EQ(name, "Stavora probe window");
    }

    probe.terminate();
    EXPECT_TRUE(probe.waitForFinished(5000));
    x.stop();
    EXPECT_FALSE(x.isRunning());
}
