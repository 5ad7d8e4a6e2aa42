// Hot keys on a private X server: grabs taken for every lock state, presses
// sent by xdotool through XTest, a combination that another client holds,
// keys released again, and presses dropped by a flush.
#include "xvfb_display.h"

#include "platform/desktop/hotkey_service.h"
#include "platform/keys.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Press {
    int id;
    unsigned modifiers;
    quint16 key;
    bool operator==(const Press&) const = default;
};

void PrintTo(const Press& p, std::ostream* os)
{
    *os << "{id " << p.id << ", mods " << p.modifiers << ", key 0x" << std::hex << p.key << std::dec << "}";
}

class X11HotKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xvfb = new XvfbDisplay;
        if (!xvfb->start()) {
            delete xvfb;
            xvfb = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete xvfb;
        xvfb = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(xvfb && xvfb->isRunning()) << "Xvfb did not start";
        service = createX11HotKeyService(xvfb->display().toLatin1());
        ASSERT_TRUE(service);
        QObject::connect(service.get(), &HotKeyService::hotKey,
                         [this](int id, unsigned mods, quint16 key) { presses.push_back({id, mods, key}); });
    }
    void TearDown() override
    {
        // Lock keys back off for the next test.
        for (const QString& lock : locksOn)
            xdotool({QStringLiteral("key"), lock});
    }

    void xdotool(const QStringList& args)
    {
        int code = -1;
        xvfb->run(QStringLiteral("xdotool"), args, &code);
        ASSERT_EQ(code, 0) << qPrintable(args.join(' '));
    }
    void toggleLock(const QString& key)
    {
        xdotool({QStringLiteral("key"), key});
        locksOn << key;
    }

    // Presses that arrive until `count` have come (bounded wait).
    std::vector<Press> waitForPresses(size_t count)
    {
        QElapsedTimer timer;
        timer.start();
        while (presses.size() < count && timer.elapsed() < 15000) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return presses;
    }

    static XvfbDisplay* xvfb;
    std::unique_ptr<HotKeyService> service;
    std::vector<Press> presses;
    QStringList locksOn;
};

XvfbDisplay* X11HotKeysTest::xvfb = nullptr;

TEST_F(X11HotKeysTest, CombinationsFireWhateverTheLockKeysShow)
{
    ASSERT_TRUE(service->RegisterHotKey(1, MOD_CONTROL, VK_F10));
    // Ctrl+Alt with a function key is the server's own (it switches
    // terminals) and never reaches a client, so Alt is tried on a letter.
    ASSERT_TRUE(service->RegisterHotKey(2, MOD_CONTROL | MOD_ALT, 'P'));
    ASSERT_TRUE(service->RegisterHotKey(3, MOD_SHIFT, 'K'));
    ASSERT_TRUE(service->RegisterHotKey(4, MOD_CONTROL, VK_NUMPAD1));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")});
    toggleLock(QStringLiteral("Num_Lock"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+KP_1")});
    toggleLock(QStringLiteral("Caps_Lock"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+p")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift+k")});

    const std::vector<Press> expected{{1, MOD_CONTROL, VK_F10},
                                      {1, MOD_CONTROL, VK_F10},
                                      {4, MOD_CONTROL, VK_NUMPAD1},
                                      {2, MOD_CONTROL | MOD_ALT, 'P'},
                                      {3, MOD_SHIFT, 'K'}};
    EXPECT_EQ(waitForPresses(expected.size()), expected);
}

TEST_F(X11HotKeysTest, OtherModifiersAndReleasedKeysDoNotFire)
{
    ASSERT_TRUE(service->RegisterHotKey(1, MOD_CONTROL, VK_F10));
    ASSERT_TRUE(service->RegisterHotKey(2, MOD_CONTROL, VK_F12)); // the sentinel
    ASSERT_TRUE(service->RegisterHotKey(3, MOD_CONTROL, VK_F9));
    ASSERT_TRUE(service->UnregisterHotKey(3));
    EXPECT_FALSE(service->UnregisterHotKey(3));

    // Other modifiers make another combination; a released one is gone.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+F10")});
    xdotool({QStringLiteral("key"), QStringLiteral("F10")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F9")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F12")});
    EXPECT_EQ(waitForPresses(1), (std::vector<Press>{{2, MOD_CONTROL, VK_F12}}));
}

TEST_F(X11HotKeysTest, ACombinationAnotherProgramHoldsIsRefusedWhole)
{
    auto other = createX11HotKeyService(xvfb->display().toLatin1());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->RegisterHotKey(1, MOD_CONTROL, VK_F10));

    EXPECT_FALSE(service->RegisterHotKey(7, MOD_CONTROL, VK_F10));
    EXPECT_EQ(service->lastError(), QStringLiteral("held by another program"));
    EXPECT_FALSE(service->UnregisterHotKey(7)) << "a refused key is not half registered";
    // A key the keyboard lacks is refused as well, for its own reason.
    EXPECT_FALSE(service->RegisterHotKey(8, MOD_CONTROL, 0xFF));
    EXPECT_EQ(service->lastError(), QStringLiteral("the keyboard has no such key"));

    // Once the other program lets go, the combination is ours.
    other.reset();
    // The server drops the other program's grab once it has seen that
    // program go, which may come after our request on a busy machine; a
    // refused request leaves nothing behind, so asking again is safe.
    QDeadlineTimer deadline(10000);
    bool registered = service->RegisterHotKey(7, MOD_CONTROL, VK_F10);
    while (!registered && !deadline.hasExpired()) {
        QThread::msleep(20);
        registered = service->RegisterHotKey(7, MOD_CONTROL, VK_F10);
    }
    ASSERT_TRUE(registered);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")});
    EXPECT_EQ(waitForPresses(1), (std::vector<Press>{{7, MOD_CONTROL, VK_F10}}));
}

TEST_F(X11HotKeysTest, AFlushDropsPressesNotYetDelivered)
{
    ASSERT_TRUE(service->RegisterHotKey(1, MOD_CONTROL, VK_F10));
    ASSERT_TRUE(service->RegisterHotKey(2, MOD_CONTROL, VK_F12));
    // Sent while the program is busy (no event loop), then flushed.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F10")});
    service->FlushPending();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F12")});
    EXPECT_EQ(waitForPresses(1), (std::vector<Press>{{2, MOD_CONTROL, VK_F12}}));
}

} // namespace
