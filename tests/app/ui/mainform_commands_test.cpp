// Saving under a new name, activation with its login and version lines,
// start minimised, and the manual beside the program.
#include "mainform_fixture.h"

#include <QProcess>

namespace {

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
    dialogs.openAnswers = {renamed};
    main->FileSaveAs();
    TMDILabel* d = main->Documents().first();
    EXPECT_EQ(d->FileName(), renamed);
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(main->MRU()->Items().first(), renamed);
    EXPECT_EQ(hotkeys.renamed, QStringList{original + QStringLiteral(" -> ") + renamed});
    EXPECT_EQ(d->Caption().trimmed(), QStringLiteral("second.lbl"));

    // A job saved under a new name is written as a job.
    main->NewDocument(1);
    const QString job = dir.filePath(QStringLiteral("list.lbj"));
    dialogs.openAnswers = {job};
    main->MdiArea()->setActiveSubWindow(main->Children().at(1));
    main->FileSaveAs();
    EXPECT_TRUE(dir.readFile(QStringLiteral("list.lbj")).endsWith("None\r\n"));
}

TEST_F(MainFormTest, ActivationLogsInAndWritesTheVersionLines)
{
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
    EXPECT_FALSE(main->isVisible() && !main->isMinimized());
    main->RestoreFromTray();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    main->SetAlwaysOnTop(true);
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(main->Action(QStringLiteral("AlwaysOnTop"))->isChecked());
}

TEST(UserManual, BesideTheProgramWithItsChapters)
{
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
