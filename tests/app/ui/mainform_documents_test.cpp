// The main window's document windows: opening, finding, naming, placing,
// cascading, closing all labels, and the list of open documents kept
// between runs.
#include "mainform_fixture.h"

#include "app/application.h"
#include "app/documentviews.h"
#include "label/jobs/mdijob.h"
#include "platform/registry/registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QToolBar>
#include <QMenu>

TEST_F(MainFormTest, NewWindowsAreNamedAfterTheCountAndStepDownAndRight)
{
    main->NewDocument(0);
    main->NewDocument(1);
    main->NewDocument(2);
    main->NewDocument(0);
    EXPECT_EQ(captions(), (QStringList{"Newlabel1", "NewJob2", "NewApptsJob3", "Newlabel4"}));
    const QList<DocumentSubWindow*> windows = main->Children();
    ASSERT_EQ(windows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(windows[i]->document().FileName(), QString()) << i;
        EXPECT_EQ(windows[i]->document().Kind(), (QList<int>{0, 1, 2, 0})[i]);
    }
    // The fourth window: Left 15 * 3, Top (frame height - 4) * 3.
    const int frame = windows[3]->height() - windows[3]->widget()->height();
    // The frame is the window's height less its widget's height; with a frame of 30, for example,
    // the fourth window (index 3) is expected at (45, 78).
    EXPECT_EQ(windows[3]->pos(), QPoint(45, (frame - 4) * 3));
    EXPECT_EQ(windows[0]->pos(), QPoint(0, 0));
    // logLines strips the text up to " - " from each log line, so the bare message is compared.
    EXPECT_TRUE(logLines().contains(QStringLiteral("Creating Newlabel4")));
}

// The settings font is changed before NewDocument because the new label takes its font when it is
// created.
TEST_F(MainFormTest, NewLabelTakesTheSettingsFont)
{
    services.settings.Font.name = QStringLiteral("Courier New");
    services.settings.Font.size = 20;
    services.settings.Font.bold = true;
    main->NewDocument(0);
    const ::Font& f = main->Documents().first()->GetFont();
    EXPECT_EQ(f.Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(f.Size(), 20);
    EXPECT_TRUE(f.Bold());
}

// GetLabel returns the open window whose file name matches exactly, opens the file when no window
// has it, and makes an empty window captioned with the name when the file is missing. It returns
// null for other extensions, or when openIfMissing is false and no window has the file.
TEST_F(MainFormTest, GetLabelFindsTheExactFileOrOpensIt)
{
    const QString file = labelFile(QStringLiteral("Clinic.lbl"));
    TMDILabel* first = main->GetLabel(file, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FileName(), file);
    EXPECT_EQ(first->Caption().trimmed(), QStringLiteral("Clinic.lbl"));
    EXPECT_FALSE(first->Elements().empty());
    // A second call with the same path returns the same pointer and adds no window.
    EXPECT_EQ(main->GetLabel(file, true), first);

    // Letter case counts: another name is another window.
    const QString otherCase = dir.filePath(QStringLiteral("CLINIC.lbl"));
    TMDILabel* second = main->GetLabel(otherCase, true);
    EXPECT_NE(second, first);
    // There are two windows now: the exact file and the path that differs only in letter case.
    EXPECT_EQ(main->Documents().size(), 2);

    // A missing label: a new, empty window captioned with the name.
    const QString missing = dir.filePath(QStringLiteral("missing.lbl"));
    TMDILabel* empty = main->GetLabel(missing, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Caption(), QStringLiteral("missing.lbl"));
    EXPECT_TRUE(empty->Elements().empty());
    EXPECT_EQ(empty->FileName(), QString());

    // No window for other extensions, and none without openIfMissing.
    EXPECT_EQ(main->GetLabel(dir.filePath(QStringLiteral("notes.txt")), true), nullptr);
    EXPECT_EQ(main->GetLabel(dir.filePath(QStringLiteral("other.lbl")), false), nullptr);
    // Three windows remain: the two from the case test and the missing-file window. The .txt call
    // and the openIfMissing=false call add none.
    EXPECT_EQ(main->Documents().size(), 3);
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Label already open")));
    EXPECT_TRUE(log.contains(QStringLiteral("Loading label")));
    // The expected count is six, one for each GetLabel call in this test, including the two that
    // returned null.
    EXPECT_EQ(log.count(QStringLiteral("Got label success")), 6);
}

// Four scripted answers: a lower-case .lbl, an upper-case .LBL, a job and an empty text that
// cancels. Only a.lbl and j.lbj get windows, so the upper-case extension opens nothing, yet all
// three chosen files enter the recent list, newest first.
TEST_F(MainFormTest, OpenFromTheDialogGoesByExactExtensionAndIntoTheRecentList)
{
    const QString lower = labelFile(QStringLiteral("a.lbl"));
    const QString upper = labelFile(QStringLiteral("B.LBL"));
    const QString job = jobFile(QStringLiteral("j.lbj"), {lower});
    dialogs.openAnswers = {lower, upper, job, QString()};
    main->FileOpen();
    main->FileOpen();
    main->FileOpen();
    main->FileOpen(); // cancelled
    EXPECT_EQ(captions(), (QStringList{"a.lbl", "j.lbj"}));
    // The job window comes second and has kind 1, the same kind NewDocument(1) makes.
    EXPECT_EQ(main->Documents().at(1)->Kind(), 1);
    ASSERT_NE(main->MRU(), nullptr);
    EXPECT_EQ(main->MRU()->Items(), (QStringList{job, upper, lower}));
}

// Each broken file must throw out of OpenDocument and leave only the one good window. Both
// Documents and the MDI area's own list are checked, so a half-built window that is still
// registered in either place fails the case.
TEST_F(MainFormTest, AFileThatCannotBeReadLeavesNoWindowBehind)
{
    main->OpenDocument(labelFile(QStringLiteral("good.lbl")), 0);
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"cut.lbl", "object MDILabel: TMDILabel\r\n  Left = 0\r\n"},
        {"garbage.lbl", QByteArray("\x01\xff\x02 not a label")},
        {"unknown.lbl", "object MDILabel: TMDILabel\r\n  object X1: TNoSuchThing\r\n  end\r\nend\r\n"},
        {"badvalue.lbl", "object MDILabel: TMDILabel\r\n  Left = abc\r\nend\r\n"},
    };
    // The cases are a cut-off stream, non-text bytes, an unknown class name and a property value
    // that is not a number.
    for (const auto& c : cases) {
        const QString file = dir.writeFile(QLatin1String(c.name), c.text);
        EXPECT_ANY_THROW(main->OpenDocument(file, 0)) << c.name;
        EXPECT_EQ(captions(), QStringList{"good.lbl"}) << c.name;
        EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1) << c.name;
    }
}

TEST_F(MainFormTest, DocumentWindowsHaveOnlyTheSystemMenuAndClose)
{
    // One label from a file and one new job are made, so both kinds of window are checked.
    main->OpenDocument(labelFile(QStringLiteral("a.lbl")), 0);
    main->NewDocument(1);
    for (DocumentSubWindow* w : main->Children()) {
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // A double click on the title bar does not maximise it either.
        const QPoint title(w->width() / 2, 8);
        // The double click lands 8 pixels below the top at mid width, which aims at the title bar.
        QTest::mouseDClick(w, Qt::LeftButton, {}, title);
        EXPECT_FALSE(w->isMaximized());
        // Its system menu offers neither.
        ASSERT_NE(w->systemMenu(), nullptr);
        // System menu entries are matched by their text with the mnemonic ampersand; entries with
        // other texts are not checked.
        for (QAction* a : w->systemMenu()->actions())
            if (a->text().contains(QLatin1String("Mi&nimize")) || a->text().contains(QLatin1String("Ma&ximize"))) {
                EXPECT_FALSE(a->isVisible()) << qPrintable(a->text());
            }
    }
}

// Every window is moved to the same spot first, so the expected positions can only come from
// Cascade and not from creation order. Window i should sit at (15*i, (frame-4)*i); with a frame of
// 30, index 2 lands at (30, 52). The last window in Children order must end up active.
TEST_F(MainFormTest, CascadePlacesEveryWindowOneStepFurtherAndTheLastOnTop)
{
    for (int i = 0; i < 3; ++i)
        main->NewDocument(0);
    for (DocumentSubWindow* w : main->Children())
        w->move(300, 200);
    main->Cascade();
    const QList<DocumentSubWindow*> windows = main->Children();
    for (int i = 0; i < windows.size(); ++i) {
        const int frame = windows[i]->height() - windows[i]->widget()->height();
        EXPECT_EQ(windows[i]->pos(), QPoint(15 * i, (frame - 4) * i)) << i;
    }
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), windows.last());
}

// Two labels, one job and one appointments job are made. After closing, only the kind 1 job
// "NewJob2" remains, so the appointments job window closes along with the labels.
TEST_F(MainFormTest, CloseAllLabelsLeavesTheLabelJobsAndHoldsTheUiForASecond)
{
    main->NewDocument(0);
    main->NewDocument(1);
    main->NewDocument(2);
    main->NewDocument(0);
    // The first label is made active and the UI refreshed, so the type text starts at "Type:
    // Label", the value that must last through the closing.
    main->MdiArea()->setActiveSubWindow(main->Children().at(0));
    main->UpdateUi();
    ASSERT_EQ(main->ObjectTypeLabel()->text(), QStringLiteral("Type: Label"));

    main->CloseAllLabels();
    // ClosingLabels is true right after the call. settle then runs the deferred deletes, so the
    // closed windows leave Documents.
    EXPECT_TRUE(main->ClosingLabels());
    settle();
    EXPECT_EQ(captions(), QStringList{"NewJob2"});
    // The type text and the commands stay as they were until the timer.
    main->UpdateUi();
    EXPECT_EQ(main->ObjectTypeLabel()->text(), QStringLiteral("Type: Label"));
    // The selection is not editable while the flag is set, as in the "closing labels" case of the
    // rules table.
    EXPECT_FALSE(main->SelectionEditable());

    // The test waits up to five seconds for the timer to clear the flag. After that the job
    // window's own type text shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->ClosingLabels(); }, 5000));
    main->MdiArea()->setActiveSubWindow(main->Children().at(0));
    main->UpdateUi();
    EXPECT_EQ(main->ObjectTypeLabel()->text(), QStringLiteral("Type: Job"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Closing Labels")));
}

// Label1 to Label4 are read in number order and reading stops at the missing Label5, so Label6 is
// never read. The missing gone.lbl opens nothing and loses its value, the existing notes.txt is
// skipped by its extension, and the label and the job open.
TEST_F(MainFormTest, OpenDocumentsListIsWrittenAtCloseAndReadWithItsGaps)
{
    const QString registryFile = dir.filePath(QStringLiteral("user-registry.ini"));
    const QString present = labelFile(QStringLiteral("present.lbl"));
    const QString job = jobFile(QStringLiteral("list.lbj"), {present});
    {
        Registry r(registryFile);
        ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), true));
        r.WriteString(QStringLiteral("Label1"), dir.filePath(QStringLiteral("gone.lbl")));
        r.WriteString(QStringLiteral("Label2"), present);
        r.WriteString(QStringLiteral("Label3"), dir.filePath(QStringLiteral("notes.txt")));
        r.WriteString(QStringLiteral("Label4"), job);
        r.WriteString(QStringLiteral("Label6"), present); // after the gap: never read
        r.CloseKey();
    }
    // notes.txt is written before ReopenLabels, so its skip depends on the extension and not on
    // the file being absent.
    dir.writeFile(QStringLiteral("notes.txt"), "not a label");
    main->ReopenLabels();
    EXPECT_EQ(captions(), (QStringList{"present.lbl", "list.lbj"}));
    {
        Registry r(registryFile);
        ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), false));
        EXPECT_FALSE(r.ValueExists(QStringLiteral("Label1"))); // the missing file's value is gone
        EXPECT_TRUE(r.ValueExists(QStringLiteral("Label2")));
    }

    // A new window without a file is added, so the saved list shows how such a window is written.
    main->NewDocument(0);
    main->SaveOpenLabels();
    Registry r(registryFile);
    ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), false));
    // The windows are saved in Documents order from Label1: the label, the job, then the new
    // window.
    EXPECT_EQ(r.ReadString(QStringLiteral("Label1")), present);
    EXPECT_EQ(r.ReadString(QStringLiteral("Label2")), job);
    EXPECT_TRUE(r.ValueExists(QStringLiteral("Label3")));
    EXPECT_EQ(r.ReadString(QStringLiteral("Label3")), QString()); // a window without a file
    // Deletion ran up to the first gap (Label5); the old Label6 stays.
    EXPECT_TRUE(r.ValueExists(QStringLiteral("Label6")));
}

// The registry holds last.lbl as Label1. An upper-case .LBL argument opens that file. An
// appointments job argument opens nothing and also stops the reopening. An empty list, a missing
// file or an unusable argument each fall back to reopening last.lbl.
TEST_F(MainFormTest, CommandLineOpensLabelsAndJobsOrReopensTheLastRun)
{
    const QString reopened = labelFile(QStringLiteral("last.lbl"));
    {
        Registry r(dir.filePath(QStringLiteral("user-registry.ini")));
        ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), true));
        r.WriteString(QStringLiteral("Label1"), reopened);
    }
    const QString upper = labelFile(QStringLiteral("UPPER.LBL"));
    // The appointments job line holds a label path followed by blanks and a bracketed number.
    const QString appts = jobFile(QStringLiteral("appts.lba"), {reopened + QStringLiteral("    [1]")});
    const struct {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{upper}, {"UPPER.LBL"}},
        {{appts}, {}},                                           // opens nothing, reopens nothing
        {{}, {"last.lbl"}},                                      // empty: the last run's
        {{dir.filePath(QStringLiteral("nothere.lbl"))}, {"last.lbl"}},
        {{QStringLiteral("\x01 --garbage \x7f")}, {"last.lbl"}},
    };
    for (const auto& c : cases) {
        for (DocumentSubWindow* w : main->Children())
            w->close();
        // Closed windows leave Documents only after their deferred delete, so each case starts
        // with no captions.
        settle();
        main->OpenFromCommandLine(c.arguments);
        EXPECT_EQ(captions(), c.expected) << c.arguments.join(' ').toStdString();
    }
}

// The tray print menu has one action per open window, captioned like the window. After one window
// closes, the test refreshes with UpdateUi before counting the actions.
TEST_F(MainFormTest, TrayPrintMenuHasOneEntryPerWindow)
{
    main->NewDocument(0);
    main->NewDocument(1);
    QStringList entries;
    for (QAction* a : main->TrayPrintMenu()->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Newlabel1", "NewJob2"}));
    main->Children().at(1)->close();
    settle();
    main->UpdateUi();
    EXPECT_EQ(main->TrayPrintMenu()->actions().size(), 1);
}

// The modified label asks a question on close. The first answer, Cancel, makes close fail: the
// form stays visible, nothing is logged and no open-labels key is written. The second answer, No,
// lets the close go on, which logs the graceful close and writes kept.lbl as Label1.
TEST_F(MainFormTest, ClosingStopsWhenAWindowRefusesAndOtherwiseWritesTheList)
{
    const QString file = labelFile(QStringLiteral("kept.lbl"));
    main->OpenDocument(file, 0);
    main->Documents().first()->MarkModified(true);
    dialogs.questions = {MainDialogs::Answer::Cancel, MainDialogs::Answer::No};
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(logLines().contains(QStringLiteral("Closing gracefully")));
    EXPECT_FALSE(Registry(dir.filePath(QStringLiteral("user-registry.ini")))
                     .KeyExists(QLatin1String(TMainForm::OpenLabelsKey)));

    EXPECT_TRUE(main->close());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Closing gracefully")));
    Registry r(dir.filePath(QStringLiteral("user-registry.ini")));
    ASSERT_TRUE(r.OpenKey(QLatin1String(TMainForm::OpenLabelsKey), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("Label1")), file);
}

// Resetting the pointer destroys the main window, and the destruction must remove Data.txt from
// the program folder.
TEST_F(MainFormTest, TheEndDeletesDataTxt)
{
    dir.writeFile(QStringLiteral("Data.txt"), "left from a print");
    main.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Data.txt"))));
}

TEST_F(MainFormTest, ReadOnlyViewsShowTheLabelAndTheJobList)
{
    const QString label = labelFile(QStringLiteral("shown.lbl"));
    main->OpenDocument(label, 0);
    main->OpenDocument(jobFile(QStringLiteral("shown.lbj"), {label, label}), 1);
    const QList<DocumentSubWindow*> windows = main->Children();
    auto* labelView = dynamic_cast<ReadOnlyLabelView*>(windows[0]->widget());
    ASSERT_NE(labelView, nullptr);
    // The label window cannot be stretched beyond its label.
    EXPECT_EQ(windows[0]->minimumSize(), windows[0]->maximumSize());
    // The view takes exactly the document's client width and height.
    EXPECT_EQ(labelView->size(), QSize(windows[0]->document().ClientWidth(), windows[0]->document().ClientHeight()));
    const QImage image = labelView->Render();
    EXPECT_EQ(image.size(), QSize(windows[0]->document().ClientWidth(), windows[0]->document().ClientHeight()));
    // Text was drawn: some pixel is not the background.
    bool drawn = false;
    // Every pixel is compared with the top-left one, taken as the background, and the loops stop
    // at the first pixel that differs.
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(drawn);
    auto* jobView = dynamic_cast<JobWindow*>(windows[1]->widget());
    ASSERT_NE(jobView, nullptr);
    // The job file lists the label twice and both lines show, so duplicates are kept in order.
    ASSERT_EQ(jobView->ListBox1()->count(), 2);
    EXPECT_EQ(jobView->ListBox1()->item(0)->text(), label);
    EXPECT_EQ(jobView->ListBox1()->item(1)->text(), label);
    // Its toolbar ends with the main window's Save, Save As and Hotkey.
    const QList<QAction*> tools = jobView->ToolBar1()->actions();
    ASSERT_GE(tools.size(), 3);
    // The actions are compared as pointers, so the job toolbar must hold the main window's own
    // action objects.
    EXPECT_EQ(tools.mid(tools.size() - 3), (QList<QAction*>{main->Action(QStringLiteral("FileSave1")),
                                                           main->Action(QStringLiteral("FileSaveAs1")),
                                                           main->Action(QStringLiteral("edHotkey"))}));
}

// The file name points into a folder that does not exist, so a save fails. For the document window
// and then the main window, a close answered Yes must be refused while the document stays open and
// modified. Each failure reaches the user once.
TEST_F(MainFormTest, ASaveThatFailsOnTheWayOutKeepsTheWindowAndTheProgram)
{
    main->OpenDocument(labelFile(QStringLiteral("kept.lbl")), 0);
    TMDILabel* d = main->Documents().first();
    d->SetFileName(dir.filePath(QStringLiteral("no-such-folder/kept.lbl")));
    d->MarkModified(true);
    const QList<QWidget*> targets{main->Children().first(), main.get()};
    for (QWidget* target : targets) {
        dialogs.questions = {MainDialogs::Answer::Yes};
        QCloseEvent close;
        // The guard returns false when handling the event threw; the error is reported instead of
        // leaving the loop.
        EXPECT_FALSE(DeliverGuarded(&services.errors, [&] { return QCoreApplication::sendEvent(target, &close); }));
        EXPECT_FALSE(close.isAccepted()) << target->objectName().toStdString();
        settle();
        EXPECT_EQ(main->Documents().size(), 1);
        EXPECT_TRUE(d->Modified());
    }
    EXPECT_EQ(messages.shown.size(), 2); // each failure reached the user
    EXPECT_FALSE(logLines().contains(QStringLiteral("Closing gracefully")));
}
