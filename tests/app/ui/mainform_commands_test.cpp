// Saving under a new name, activation with its login and version lines,
// start minimised, and the manual beside the program.
#include "mainform_fixture.h"

#include "platform/registry/registry.h"

#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QTimer>

namespace {

// Notes each hotkey rename as "old -> new"; every other hook does nothing.
class NotedHotkeys : public HotkeyHooks {
public:
    QStringList renamed;
    int ShortCutForFile(const QString&) override { return 0; }
    QString ShortCutCaptionForFile(const QString&) override { return {}; }
    void RenameHotkeyFile(const QString& oldName, const QString& newName) override
    {
        renamed << oldName + QStringLiteral(" -> ") + newName;
    }
    void AssignHotkeyToLabel(const QString&) override {}
    void ShowHotkeys() override {}
};

} // namespace

TEST_F(MainFormTest, SaveAsWritesTheNewFileRemembersItAndMovesTheHotKey)
{
    NotedHotkeys hotkeys;
    main->SetHotkeys(&hotkeys);
    const QString original = labelFile(QStringLiteral("first.lbl"));
    main->OpenDocument(original, 0);
    const QString renamed = dir.filePath(QStringLiteral("second.lbl"));
    // openAnswers supplies the file name the fixture's dialog gives the next time a file is asked
    // for, here the Save As target.
    dialogs.openAnswers = {renamed};
    main->FileSaveAs();
    TMDILabel* d = main->Documents().first();
    EXPECT_EQ(d->FileName(), renamed);
    EXPECT_TRUE(QFile::exists(renamed));
    // The new name goes to the top of the most-recently-used list.
    EXPECT_EQ(main->MRU()->Items().first(), renamed);
    EXPECT_EQ(hotkeys.renamed, QStringList{original + QStringLiteral(" -> ") + renamed});
    // The caption is trimmed before comparing and must be the file name without its folder.
    EXPECT_EQ(d->Caption().trimmed(), QStringLiteral("second.lbl"));

    // A job saved under a new name is written as a job.
    main->NewDocument(1);
    const QString job = dir.filePath(QStringLiteral("list.lbj"));
    dialogs.openAnswers = {job};
    // The new document is the second child window; making it active is what makes Save As act on
    // it.
    main->MdiArea()->setActiveSubWindow(main->Children().at(1));
    main->FileSaveAs();
    // The job file is checked only by its ending.
    EXPECT_TRUE(dir.readFile(QStringLiteral("list.lbj")).endsWith("None\r\n"));
}

TEST_F(MainFormTest, ASaveAsThatFailsLeavesTheWindowItsNameAndItsLists)
{
    NotedHotkeys hotkeys;
    main->SetHotkeys(&hotkeys);
    const QString original = labelFile(QStringLiteral("kept.lbl"));
    main->OpenDocument(original, 0);
    TMDILabel* d = main->Documents().first();
    // The window is marked modified so the test can check that a failed save leaves the flag set.
    d->MarkModified(true);
    const QString caption = d->Caption();
    services.settings.LabelDirectory = dir.filePath(QStringLiteral("labels"));

    // Nothing can be created there, whoever runs the test.
    for (const QString& target : {QStringLiteral("/proc/x.lbl"), dir.filePath(QStringLiteral("no-folder/x.lbl"))}) {
        // Each failed save must throw and leave the file name, caption, modified flag, MRU list
        // and hotkeys as they were.
        dialogs.openAnswers = {target};
        EXPECT_ANY_THROW(main->FileSaveAs()) << qPrintable(target);
        EXPECT_EQ(d->FileName(), original);
        EXPECT_EQ(d->Caption(), caption);
        EXPECT_TRUE(d->Modified());
        EXPECT_FALSE(main->MRU()->Items().contains(target));
        EXPECT_TRUE(hotkeys.renamed.isEmpty());
    }
    // The save dialog was asked to start in the Default Label Directory.
    EXPECT_EQ(dialogs.saveFolders.last(), services.settings.LabelDirectory);
    // The open-labels list in the registry file must still name the original file under Label1.
    main->SaveOpenLabels();
    Registry r(dir.filePath(QStringLiteral("user-registry.ini")));
    ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("Label1")), original);
}

TEST_F(MainFormTest, TheSaveDialogStartsInTheLabelFolderForANewDocument)
{
    const QString folder = dir.filePath(QStringLiteral("labels"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // QtMainDialogs shows the real file dialog instead of the fixture's scripted answers.
    QtMainDialogs real(main.get());
    const struct {
        QString name;
        QString startsIn;
    } cases[] = {
        {QStringLiteral("Newlabel1"), folder},
        {QString(), folder},
        {dir.filePath(QStringLiteral("elsewhere/old.lbl")), dir.filePath(QStringLiteral("elsewhere"))},
    };
    // The folder is created so the dialog can start in it.
    QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
    for (const auto& c : cases) {
        QString seen;
        // A timer polls every 5 ms for the modal file dialog, records the folder it opened in and
        // rejects it, so SaveFile returns false.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                seen = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start();
        QString name = c.name;
        // The label folder is passed as the default; a document named without a folder, or with no
        // name, starts there, while a full path starts in its own folder.
        EXPECT_FALSE(real.SaveFile(name, QStringLiteral("lbl"), QStringLiteral("Stavora Files (*.lbl)|*.lbl"), folder));
        EXPECT_EQ(seen, c.startsIn) << qPrintable(c.name);
    }
}

TEST_F(MainFormTest, AFileThatFailsToOpenIsNamedInPlainWordsAndStaysOutOfReopen)
{
    const QString good = labelFile(QStringLiteral("good.lbl"));
    dialogs.openAnswers = {good};
    main->FileOpen();
    ASSERT_EQ(main->MRU()->Items(), QStringList{good});
    const struct {
        const char* name;
        QByteArray text;
        const char* says;
    } cases[] = {
        {"notes.lbl", "Dear Dr Jones,\r\n", "notes.lbl is not a Stavora label (line 1: it does not begin as a label does)"},
        {"unknown.lbl", "object MDILabel: TMDILabel\r\n  object X1: TButton\r\n  end\r\nend\r\n",
         "unknown.lbl is not a Stavora label (it holds an element of unknown kind TButton)"},
        {"wide.lbl", "object MDILabel: TMDILabel\r\n  object L1: TELabel\r\n    Left = 99999\r\n  end\r\nend\r\n",
         "wide.lbl is not a Stavora label (line 3: the value of Left is out of range)"},
        {"big.lbj", QByteArray(4 * 1024 * 1024 + 1, 'x'), "big.lbj is not a Stavora label job (the job file is larger"},
    };
    for (const auto& c : cases) {
        // Each case writes its file, tries to open it and expects a message beginning with the
        // case's text.
        const QString file = dir.writeFile(QLatin1String(c.name), c.text);
        dialogs.openAnswers = {file};
        QString message;
        try {
            main->FileOpen();
        } catch (const Exception& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(QLatin1String(c.says))) << qPrintable(message);
        // A file that fails to open must not join the MRU list, which keeps only the good file.
        EXPECT_EQ(main->MRU()->Items(), QStringList{good}) << c.name;
    }
}

TEST_F(MainFormTest, ActivationLogsInAndWritesTheVersionLines)
{
    // Activating the window starts the login and the version lines; the test waits up to 10
    // seconds for the last of them.
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().contains(QStringLiteral("Clinical Interface Version: ")); },
                                10000));
    const QStringList log = logLines();
    // No bridge: binding is tried again at each activation.
    EXPECT_TRUE(log.contains(QStringLiteral("Re-attempting DTUI initialisation")));
    EXPECT_TRUE(log.contains(QStringLiteral("DTUI initialisation failed")));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const QString& l) { return l.startsWith(QLatin1String("Program Version: ")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Clinical Interface: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Clinical Interface Path: ")));
}

TEST_F(MainFormTest, MinimisedToTheTrayAndBack)
{
    main->MinimizeToTray();
    // After minimising to the tray, the window is either hidden or minimised.
    EXPECT_FALSE(main->isVisible() && !main->isMinimized());
    main->RestoreFromTray();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    // Always on top must set both the window flag and the menu action's check.
    main->SetAlwaysOnTop(true);
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(main->Action(QStringLiteral("AlwaysOnTop"))->isChecked());
}

TEST(UserManual, BesideTheProgramWithItsChapters)
{
    // The manual sits beside the program binaries; its text, from pdftotext, must hold each
    // chapter title and the [NHSNo] token.
    const QString manual = TempProgDir::binDir() + QStringLiteral("/Stavora.pdf");
    ASSERT_TRUE(QFile::exists(manual));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {manual, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* chapter : {"Designing a label", "Field tokens", "Label jobs and appointment jobs", "Hot keys",
                                "Settings", "Clinical bridges", "[NHSNo]"})
        EXPECT_TRUE(content.contains(QLatin1String(chapter))) << chapter;
}
