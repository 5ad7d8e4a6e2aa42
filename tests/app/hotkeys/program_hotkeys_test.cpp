// The hot-key window plugged into the program's main window: captions show
// the keys, the Hotkey command sets the current label's key, Save As moves
// it, and a hot key reaches the main window's documents.
#include "../ui/mainform_fixture.h"

#include "app/hotkeys/hotkeyedit.h"
#include "app/hotkeys/hotkeyforms.h"
#include "app/programhotkeys.h"
#include "platform/desktop/hotkey_service.h"
#include "platform/desktop/memory_desktop.h"
#include "platform/ini.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

class ProgramHotkeysTest : public MainFormTest {
protected:
    ProgramHotkeysTest() { services.settings.SharedDir = dir.progDir(); }

    ScopedDesktop desktop{std::make_unique<MemoryDesktop>()};
    MemoryHotKeyService service;
};

TEST_F(ProgramHotkeysTest, TheMainWindowAsksAndCommandsTheTable)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Hotkeys]\r\nCtrl+F10=" + a.toUtf8() + "\r\n");
    TMDILabel* window = main->OpenDocument(a, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->Caption().contains(QLatin1String("[")));

    auto hotkeys = std::make_unique<ProgramHotkeys>(*main, &service);
    EXPECT_TRUE(window->Caption().contains(QLatin1String("[Ctrl+F10]"))) << "captions refreshed once the table is read";
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F10));

    // The Hotkey command: the key-only dialog, Ctrl+F11 pressed into it.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Tedithotkeyfrm1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->HotKey1->text(), QStringLiteral("Ctrl+F10"));
        EXPECT_TRUE(service.registered().isEmpty()) << "no key is live while the dialog is up";
        QTest::keyClick(dialog->HotKey1, Qt::Key_F11, Qt::ControlModifier);
        dialog->OKBtn->click();
    });
    main->Action(QStringLiteral("edHotkey"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window->Caption().contains(QLatin1String("[Ctrl+F11]"))) << qPrintable(window->Caption());
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F11));
    EXPECT_FALSE(service.isRegistered(MOD_CONTROL, VK_F10));

    // Save As: the key follows the label.
    const QString moved = dir.filePath(QStringLiteral("moved.lbl"));
    dialogs.openAnswers = {moved};
    main->Action(QStringLiteral("FileSaveAs1"))->trigger();
    EXPECT_EQ(main->ShortCutForFile(moved), scCtrl | VK_F11);
    EXPECT_EQ(main->ShortCutForFile(a), 0);

    // The key, pressed: the road finds the moved label's window, and with
    // closelabels on closes it afterwards.
    services.settings.closelabels = true;
    hotkeys->Form().Road().setPause([](int) {});
    ASSERT_TRUE(service.press(MOD_CONTROL, VK_F11));
    settle();
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Executing Hotkey Ctrl+F11")));
    EXPECT_TRUE(log.contains(QStringLiteral("Label already open")));
    EXPECT_TRUE(log.contains(QStringLiteral("Doing Hotkey action")));
    EXPECT_TRUE(log.contains(QStringLiteral("Closing Labels")));
    EXPECT_TRUE(main->Documents().isEmpty());
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F11)) << "the key is back";

    hotkeys.reset();
    EXPECT_EQ(main->ShortCutForFile(moved), 0) << "unplugged with the window";
}

TEST_F(ProgramHotkeysTest, AWindowClosedDuringThePauseIsLeftAlone)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    dir.writeFile(QStringLiteral("Stavora.ini"), "[Hotkeys]\r\nCtrl+F10=" + a.toUtf8() + "\r\n");
    ProgramHotkeys hotkeys(*main, &service);
    // The user closes every label while the road waits.
    hotkeys.Form().Road().setPause([this](int) {
        main->CloseAllLabels();
        settle();
    });
    ASSERT_TRUE(service.press(MOD_CONTROL, VK_F10));
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Loading label")));
    EXPECT_FALSE(log.contains(QStringLiteral("Doing Hotkey action"))) << "no action on a window that is gone";
    EXPECT_TRUE(main->Documents().isEmpty());
    EXPECT_TRUE(service.isRegistered(MOD_CONTROL, VK_F10));
}

} // namespace
