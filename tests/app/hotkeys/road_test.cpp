// The road of a hot key in process: from the component's press to a PDF on
// the label host's printer, in the right order, once, within the scope, and
// with the keys always back afterwards.
#include "hotkeys_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>

using namespace hotkeytest;

namespace {

// Builds on the table fixture: each test calls start with its section, then presses keys through
// the service and reads back the recorded steps, the log from logFrom on, the label host's log and
// the printed PDFs.
class HotkeyRoadTest : public HotkeyTableTest {
protected:
    // The section must be on disk before makeTable so that FormCreate reads and registers it, and
    // the road is made only after that, on the filled table. The pause hook records "pause N" and
    // then runs duringPause, so a test can act while the road waits. The before-action hook
    // records the registered keys and both flush counts at that moment, which shows whether the
    // keys were off and the queues emptied before the action. logFrom is taken last, so start-up
    // lines are left out of logMessages(logFrom).
    void start(const QStringList& section)
    {
        writeSection(section);
        table = makeTable();
        table->FormCreate();
        road = std::make_unique<HotkeyRoad>(*table, documents, shell, settings, log, errors);
        road->setPause([this](int ms) {
            steps << QStringLiteral("pause %1").arg(ms);
            if (duringPause)
                duringPause();
        });
        road->setBeforeAction([this] {
            steps << QStringLiteral("action: %1 keys registered, %2 flushes, %3 key-queue flushes")
                         .arg(service.registered().size())
                         .arg(service.flushes())
                         .arg(memoryDesktop().flushCount());
        });
        logFrom = logSize();
    }
    // The static_cast holds only while the fixture's desktop is a MemoryDesktop; any other desktop
    // would make this cast undefined.
    MemoryDesktop& memoryDesktop() { return static_cast<MemoryDesktop&>(desktop.desktop()); }
    // Returns the service's answer. A false result is how a test sees that no key was registered
    // at the moment of the press.
    bool pressCtrlF10() { return service.press(MOD_CONTROL, VK_F10); }

    std::unique_ptr<HotkeyTable> table;
    std::unique_ptr<HotkeyRoad> road;
    // Ordered record of pauses and actions, filled by the hooks set in start.
    QStringList steps;
    // Left empty, a pause only records itself; set, it runs inside every pause of the road.
    std::function<void()> duringPause;
    int logFrom = 0;
};

TEST_F(HotkeyRoadTest, APressPrintsTheBoundLabelOnceInTheRightOrder)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString b = labelFile(QStringLiteral("b.lbl"), QStringLiteral("codes.lbl"));
    start({QStringLiteral("ctrl+f10=") + a, QStringLiteral("Ctrl+F11=") + b});
    // Three keyboard messages wait before the press. The step below expects one key-queue flush at
    // the action, and none may be pending afterwards.
    memoryDesktop().queueKeyboardMessages(3);
    // A second press while the road waits does nothing: no key is registered.
    duringPause = [this] { EXPECT_FALSE(pressCtrlF10()); };

    // One press gives exactly one 500 ms pause and then the action, run with 0 keys registered and
    // one flush of each kind.
    ASSERT_TRUE(pressCtrlF10());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("pause 500"),
                                  QStringLiteral("action: 0 keys registered, 1 flushes, 1 key-queue flushes")}));
    EXPECT_EQ(memoryDesktop().pendingKeyboardMessages(), 0);
    EXPECT_EQ(logMessages(logFrom), (QStringList{QStringLiteral("Executing Hotkey Ctrl+F10"),
                                                 QStringLiteral("Doing Hotkey action")}));
    // Only the first three lines are compared; later lines of the label host are not checked here.
    EXPECT_EQ(labelHost.log.mid(0, 3), (QStringList{QStringLiteral("Getting label ") + a, QStringLiteral("Loading label"),
                                                    QStringLiteral("Creating ") + a}))
        << "the file was opened, as a label";
    const QStringList pdfs = printed();
    ASSERT_EQ(pdfs.size(), 1);
    // The PDF's text is streamed on failure so that a mismatch shows what was printed.
    EXPECT_TRUE(printtest::PdfText(pdfs[0]).contains(QLatin1String("Smith"))) << printtest::PdfText(pdfs[0]).toStdString();
    EXPECT_EQ(service.registered().size(), 2) << "the keys are back";
    EXPECT_TRUE(table->HotKeys1().Active());
    EXPECT_FALSE(road->Running());
    EXPECT_TRUE(shell.calls.filter(QStringLiteral("close all")).isEmpty()) << "closelabels is off";

    // The window stays open: the next press finds it.
    labelHost.log.clear();
    // Cleared, so the second press below does not repeat the nested press check.
    duringPause = nullptr;
    ASSERT_TRUE(pressCtrlF10());
    // With closelabels off, the first road left the window open, so this press reuses it and
    // prints a second PDF.
    EXPECT_TRUE(labelHost.log.contains(QStringLiteral("Label already open")));
    EXPECT_EQ(printed().size(), 2);
}

TEST_F(HotkeyRoadTest, PressesWaitingInTheQueueAndReentryStartNoSecondRoad)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    start({QStringLiteral("Ctrl+F10=") + a});
    // Three presses queued before the program gets to them: the first
    // starts the road, which drops the others.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(service.press(MOD_CONTROL, VK_F10, true));
    // And one that reaches the handler while the road runs.
    duringPause = [this] { road->HotKeys1HotKey(&table->HotKeys1(), VK_F10, ShiftKey::Ctrl); };
    // Two passes of the event loop let the queued presses, and anything they post, be handled
    // before the counts are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // One pause means one road: the queued presses and the nested call to HotKeys1HotKey made
    // during the pause started none.
    EXPECT_EQ(steps.filter(QStringLiteral("pause")).size(), 1);
    EXPECT_EQ(printed().size(), 1);
    EXPECT_EQ(service.registered().size(), 1);
}

TEST_F(HotkeyRoadTest, OutsideTheScopeNothingPrints)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    start({QStringLiteral("Ctrl+F10=") + a});
    // The road still runs the print action, but the scope test fails, so no PDF appears and the
    // key is registered again.
    printHost.inScope = false;
    ASSERT_TRUE(pressCtrlF10());
    EXPECT_TRUE(printHost.log.contains(QStringLiteral("Printing ") + a + QStringLiteral(" from hotkey")))
        << "the action ran and made the scope test";
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(service.registered().size(), 1);
}

TEST_F(HotkeyRoadTest, AfterSaveAsTheKeyPrintsTheNewFile)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    const QString moved = labelFile(QStringLiteral("moved.lbl"), QStringLiteral("codes.lbl"));
    start({QStringLiteral("Ctrl+F10=") + a});
    // The rename happens in memory before the press, so the road asks the label host for the moved
    // file and never for the old one.
    table->RenameHotkeyFile(a, moved);
    ASSERT_TRUE(pressCtrlF10());
    EXPECT_TRUE(labelHost.log.contains(QStringLiteral("Getting label ") + moved));
    EXPECT_FALSE(labelHost.log.contains(QStringLiteral("Getting label ") + a));
    EXPECT_EQ(printed().size(), 1);
}

TEST_F(HotkeyRoadTest, AKeyWrittenInAnotherFormStillPrints)
{
    // "^F10" registers as Ctrl+F10; the pressed key's text is "Ctrl+F10".
    const QString a = labelFile(QStringLiteral("a.lbl"));
    // The entry keeps "^F10" as written, yet the Ctrl+F10 press still finds it and prints.
    start({QStringLiteral("^F10=") + a});
    ASSERT_TRUE(pressCtrlF10());
    EXPECT_EQ(printed().size(), 1);
}

TEST_F(HotkeyRoadTest, FailuresAreReportedAndTheKeysComeBack)
{
    const QString missing = dir.filePath(QStringLiteral("gone.lbl"));
    // A label file whose Labels value is empty, so it cannot be read as a label.
    const QString broken = dir.writeFile(QStringLiteral("broken.lbl"), "object MDILabel: TMDILabel\r\n  Labels = \r\n");
    const QString other = dir.filePath(QStringLiteral("notes.txt"));
    dir.writeFile(QStringLiteral("notes.txt"), "not a label");
    start({QStringLiteral("Ctrl+F10=") + missing, QStringLiteral("Ctrl+F11=") + broken,
           QStringLiteral("Ctrl+F12=") + other});
    // With closelabels on, each case must still end with one "close all" call even when the action
    // failed.
    settings.closelabels = true;

    // One press per case: the key, the log lines expected after "###" lines are removed, and
    // whether a message is shown.
    struct Case {
        const char* what;
        quint16 key;
        QStringList log;
        bool reported;
    };
    const Case cases[] = {
        {"a file that is gone prints no empty label", VK_F10,
         {QStringLiteral("Executing Hotkey Ctrl+F10"), QStringLiteral("Hotkey file not found ") + missing,
          QStringLiteral("Error in hotkey")},
         true},
        {"a file that cannot be read", VK_F11, {QStringLiteral("Executing Hotkey Ctrl+F11"), QStringLiteral("Error in hotkey")},
         true},
        {"a file of no document kind opens nothing", VK_F12, {QStringLiteral("Executing Hotkey Ctrl+F12")}, false},
    };
    // Log start, messages, shell calls and steps are reset for each case so that it is measured
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logFrom = logSize();
        messages.shown.clear();
        shell.calls.clear();
        steps.clear();
        ASSERT_TRUE(service.press(MOD_CONTROL, c.key));
        QStringList log = logMessages(logFrom);
        log.removeIf([](const QString& line) { return line.startsWith(QLatin1String("###")); });
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(!messages.shown.isEmpty(), c.reported) << messages.shown.join('|').toStdString();
        // Only the F12 case, a file of no document kind, reaches the pause; the missing and broken
        // files fail before it.
        EXPECT_EQ(steps.filter(QStringLiteral("pause")).size(), c.key == VK_F12 ? 1 : 0);
        EXPECT_EQ(shell.calls, QStringList{QStringLiteral("close all")}) << "closed also after a failure";
        EXPECT_EQ(service.registered().size(), 3) << "the keys are back";
        EXPECT_TRUE(printed().isEmpty());
    }
    // At most one window may remain after the three cases, and none for the missing file.
    EXPECT_TRUE(documents.Windows().empty() || documents.Windows().size() == 1)
        << "no empty window was made for the missing file";
    for (TMDILabel* w : documents.Windows())
        EXPECT_NE(w->FileName(), missing);
}

// A message of the road waits for the keys, then shows without waiting for
// the user: another key pressed while it is up prints.
TEST_F(HotkeyRoadTest, AMessageNeverHoldsTheKeys)
{
    const QString missing = dir.filePath(QStringLiteral("gone.lbl"));
    const QString a = labelFile(QStringLiteral("a.lbl"));
    start({QStringLiteral("Ctrl+F10=") + missing, QStringLiteral("Ctrl+F11=") + a});
    int registeredAtMessage = -1;
    // The guard makes only the first message act; the nested F11 press raises no second message,
    // since that file exists.
    messages.onShow = [&] {
        if (registeredAtMessage >= 0)
            return;
        registeredAtMessage = int(service.registered().size());
        EXPECT_FALSE(road->Running());
        // The press succeeds only because the keys are already back and the road has finished when
        // the message shows.
        EXPECT_TRUE(service.press(MOD_CONTROL, VK_F11)) << "the user presses the next key";
    };

    ASSERT_TRUE(pressCtrlF10());
    // The count taken inside the message is 2, both keys of the section.
    EXPECT_EQ(registeredAtMessage, 2) << "the keys were back before the message";
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("The file %1 for hotkey Ctrl+F10 was not found").arg(missing)});
    // No message was waited on; a message that waited would hold the nested F11 press.
    EXPECT_TRUE(messages.waited.isEmpty()) << messages.waited.join('|').toStdString();
    EXPECT_EQ(printed().size(), 1) << "the second key printed";
    const QStringList log = logMessages(logFrom);
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("Executing Hotkey Ctrl+F10"),
                                          QStringLiteral("Hotkey file not found ") + missing,
                                          QStringLiteral("Error in hotkey")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Executing Hotkey Ctrl+F11")));
    EXPECT_EQ(service.registered().size(), 2);
}

TEST_F(HotkeyRoadTest, ADialogStillOpenKeepsTheLabelsOpenUntilALaterRoad)
{
    // A Text Editor (or a Save As) open on a label when the key comes: the
    // label prints, but its window must outlive the dialog.
    const QString a = labelFile(QStringLiteral("a.lbl"));
    start({QStringLiteral("Ctrl+F10=") + a});
    settings.closelabels = true;
    // A plain modal dialog stands in for the Text Editor; it is deleted below before the second
    // press.
    auto* editor = new QDialog;
    editor->setModal(true);
    editor->show();
    ASSERT_EQ(QApplication::activeModalWidget(), editor);

    ASSERT_TRUE(pressCtrlF10());
    EXPECT_EQ(printed().size(), 1);
    // While a modal widget is active, closelabels is ignored and the log says why.
    EXPECT_TRUE(shell.calls.filter(QStringLiteral("close all")).isEmpty());
    EXPECT_TRUE(logMessages(logFrom).contains(QStringLiteral("Labels left open while a dialog is open")));
    EXPECT_EQ(service.registered().size(), 1) << "the keys are back";

    delete editor;
    // With the dialog gone, the next road prints again and now closes the labels, giving one
    // "close all" in all.
    ASSERT_TRUE(pressCtrlF10());
    EXPECT_EQ(printed().size(), 2);
    EXPECT_EQ(shell.calls.filter(QStringLiteral("close all")).size(), 1);
}

TEST_F(HotkeyRoadTest, AnEventLogThatCannotBeWrittenStillEndsWithTheKeysBack)
{
    const QString a = labelFile(QStringLiteral("a.lbl"));
    start({QStringLiteral("Ctrl+F10=") + a});
    settings.closelabels = true;
    // The log file is replaced by a folder of the same path, so writing the event log fails during
    // the road.
    ASSERT_TRUE(QFile::remove(log.LogPath()));
    ASSERT_TRUE(QDir().mkdir(log.LogPath())) << "a folder where the log should be";
    ASSERT_TRUE(pressCtrlF10());
    // Despite the failed writes, the road still closes the labels, brings the key back and stops
    // running.
    EXPECT_EQ(shell.calls.filter(QStringLiteral("close all")).size(), 1);
    EXPECT_EQ(service.registered().size(), 1);
    EXPECT_FALSE(road->Running());
}

} // namespace
