// The job windows' widgets over their documents: the toolbar and its hints,
// the size range, the descriptions, and every list command driven through
// the toolbar and the list as the user drives them.

#include "../document/label_doc_support.h"

#include "label/document/listbox.h"
#include "label/jobs/apjob.h"
#include "label/headless/headlessdocuments.h"
#include "label/jobs/mdijob.h"
#include "label/ui/jobwindow.h"
#include "label/ui/rtflabel.h"
#include "temp_prog_dir.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>

#include <deque>

namespace {

// Replaces bringing a label window forward with a record of it, so a test can check which window
// would have been raised and how often; everything else is inherited from HeadlessDocuments.
class FrontingDocuments : public HeadlessDocuments {
public:
    using HeadlessDocuments::HeadlessDocuments;
    void BringToFront(TMDILabel* window) override { fronted.push_back(window); }
    std::vector<TMDILabel*> fronted;
};

// Stands in for the open-file dialog with a queue of answers taken in order. An empty queue
// answers as a cancelled dialog: it returns false and leaves fileName as it was. Errors are
// collected instead of being shown.
class OpenAnswers : public JobDialogs {
public:
    bool ExecuteOpenDialog(QString& fileName, const QString&, const QString&) override
    {
        if (answers.empty())
            return false;
        fileName = answers.front();
        answers.pop_front();
        return true;
    }
    void ShowError(const QString& message) override { errors.append(message); }

    std::deque<QString> answers;
    QStringList errors;
};

class JobWindowWidget : public ::testing::Test {
protected:
    // Copies the named fixture from the jobs fixtures folder into the host's folder. The old copy
    // is removed first because QFile::copy does not overwrite an existing file. A failed copy
    // fails the test, but the path is still returned.
    QString fixtureLabel(const QString& name)
    {
        const QString path = host.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TempProgDir::fixturesDir() + QStringLiteral("/jobs/") + name, path));
        return path;
    }

    // Finds the toolbar action by its hint text and triggers it as a button press would. The
    // ASSERT only leaves this helper, so the calling test goes on after a missing action.
    void trigger(JobWindow& window, const char* hint)
    {
        QAction* action = window.Action(QString::fromLatin1(hint));
        ASSERT_NE(action, nullptr) << hint;
        action->trigger();
    }

    // Clicks the centre of the row in the viewport, so the selection goes through the widget's
    // mouse handling and its link to the document, rather than being set directly.
    void select(JobWindow& window, int row)
    {
        QListWidget* list = window.ListBox1();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Reads the rows from the list widget, not from the document, so comparisons with it check
    // what the user sees.
    static QStringList shown(const JobWindow& window)
    {
        QStringList rows;
        for (int i = 0; i < window.ListBox1()->count(); ++i)
            rows.append(window.ListBox1()->item(i)->text());
        return rows;
    }

    FakeLabelHost host;
    ScriptedDialogs dialogs;
    FrontingDocuments documents{host, dialogs};
    OpenAnswers jobDialogs;
};

TEST_F(JobWindowWidget, ToolbarSizeAndDescriptions)
{
    QAction save(QStringLiteral("Save")), saveAs(QStringLiteral("Save As")), hotkey(QStringLiteral("Hotkey"));
    // Kind 1 builds a plain job and kind 2 an appointment job. Both must give the same toolbar and
    // size range, and differ only in title, panel height and description.
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<TMDIJob> job;
        if (kind == 1)
            job = std::make_unique<TMDIJob>(host, dialogs, documents, jobDialogs);
        else
            job = std::make_unique<TApptJob>(host, dialogs, documents, jobDialogs);
        JobWindow window(*job, {&save, &saveAs, &hotkey});

        // Seven buttons by their hints, a separator, then the main window's
        // three actions.
        const QList<QAction*> actions = window.ToolBar1()->actions();
        // 11 is the seven buttons, the separator and the three actions passed in on the line
        // above.
        ASSERT_EQ(actions.size(), 11);
        QStringList hints;
        for (int i = 0; i < 7; ++i)
            hints.append(actions[i]->toolTip());
        EXPECT_EQ(hints, JobWindow::ButtonHints());
        EXPECT_EQ(hints.value(0), QStringLiteral("Add Label"));
        EXPECT_EQ(hints.value(6), QStringLiteral("Load all Labels"));
        EXPECT_TRUE(actions[7]->isSeparator());
        EXPECT_EQ(actions[8], &save);
        EXPECT_EQ(actions[9], &saveAs);
        EXPECT_EQ(actions[10], &hotkey);

        // The frame's range less the frame itself; the document's client size.
        EXPECT_EQ(window.minimumSize(), QSize(400 - 8, 293 - 27));
        EXPECT_EQ(window.maximumSize(), QSize(408 - 8, 304 - 27));
        // 392 by 266 is 400-8 by 293-27, so the window opens at its minimum size.
        EXPECT_EQ(window.size(), QSize(392, 266));
        EXPECT_EQ(window.windowTitle(), kind == 1 ? QStringLiteral("MDI Job") : QStringLiteral("ApptJob"));

        EXPECT_EQ(window.Panel1()->height(), kind == 1 ? 60 : 140);
        const QString text = window.RTFLabel1()->Document().toPlainText();
        EXPECT_TRUE(text.startsWith(kind == 1 ? QStringLiteral("Label Job\nLabels in the list below")
                                              : QStringLiteral("Appointment Job\nThe list should contain")))
            << qPrintable(text);
        // The label's geometry is compared only after showing, once the panel's layout has placed
        // it.
        window.show();
        EXPECT_EQ(window.RTFLabel1()->geometry(), window.Panel1()->contentsRect());
    }
}

// The list commands with the edge cases of their modified rules, each from
// three lines with a selection made by a click in the list.
TEST_F(JobWindowWidget, ListCommandsAndTheirModifiedRules)
{
    // These paths are never opened; only their strings are moved around the list.
    const QStringList abc{QStringLiteral("/l/a.lbl"), QStringLiteral("/l/b.lbl"), QStringLiteral("/l/c.lbl")};
    const QString a = abc[0], b = abc[1], c = abc[2];
    // selection is the document's ItemIndex after the command and modified its flag. For example,
    // Duplicate on row 1 inserts a copy of b after it and selects the copy at row 2. Move Up on
    // row 0 and Move Down on row 2 change nothing and leave the job unmodified. Remove Label marks
    // the job modified even when nothing was selected and nothing was removed.
    const struct {
        const char* command;
        int select; // -1: no selection
        QStringList lines;
        int selection;
        bool modified;
    } cases[] = {
        {"Duplicate", 1, {a, b, b, c}, 2, true},
        {"Duplicate", -1, abc, -1, false},
        {"Move Up", 0, abc, 0, false},
        {"Move Up", 2, {a, c, b}, 1, true},
        {"Move Down", 2, abc, 2, false},
        {"Move Down", 0, {b, a, c}, 1, true},
        {"Remove Label", -1, abc, -1, true},
        {"Remove Label", 1, {a, c}, -1, true},
    };
    // A new job and window for each case, so the modified flag and the selection start clear.
    for (const auto& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.command << " on " << cs.select);
        TMDIJob job(host, dialogs, documents, jobDialogs);
        JobWindow window(job, {});
        window.show();
        // The items are set on the document after the window is shown; the next line checks that
        // the widget follows.
        job.ListBox1().SetItems(abc);
        EXPECT_EQ(shown(window), abc);
        if (cs.select >= 0) {
            select(window, cs.select);
            EXPECT_EQ(job.ItemIndex(), cs.select);
        } else {
            // The list taking the focus marks a line but chooses none.
            window.activateWindow();
            // The window must be active before setFocus can give the list the focus.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            window.ListBox1()->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(window.ListBox1()->hasFocus());
            EXPECT_EQ(job.ItemIndex(), -1);
        }
        trigger(window, cs.command);
        EXPECT_EQ(job.Lines(), cs.lines);
        EXPECT_EQ(job.ItemIndex(), cs.selection);
        EXPECT_EQ(job.Modified(), cs.modified);
        // The widget shows what the document holds.
        EXPECT_EQ(shown(window), cs.lines);
        const QList<QListWidgetItem*> selected = window.ListBox1()->selectedItems();
        // Turns the widget's selection into a row, or -1 when nothing is selected, so it can be
        // compared with the document's ItemIndex.
        EXPECT_EQ(selected.isEmpty() ? -1 : window.ListBox1()->row(selected.constFirst()), cs.selection);
        EXPECT_EQ(window.windowTitle().endsWith(QStringLiteral(" (Modified)")), cs.modified);
    }
}

TEST_F(JobWindowWidget, DoubleClickLoadsTheLabelAndAddLabelAsksForOne)
{
    const QString name = fixtureLabel(QStringLiteral("name.lbl"));
    const QString cap2 = fixtureLabel(QStringLiteral("cap2.lbl"));

    TMDIJob job(host, dialogs, documents, jobDialogs);
    JobWindow window(job, {});
    window.show();
    // Two answers for three presses: the third press finds the queue empty and is cancelled.
    jobDialogs.answers = {name, cap2};
    trigger(window, "Add Label");
    trigger(window, "Add Label");
    trigger(window, "Add Label"); // cancelled: nothing more
    EXPECT_EQ(shown(window), (QStringList{name, cap2}));
    EXPECT_TRUE(job.Modified());

    QListWidget* list = window.ListBox1();
    const QPoint at = list->visualItemRect(list->item(1)).center();
    // A real double click is preceded by a click, so row 1 is current when the double click opens
    // it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The double click opens cap2, the row clicked, as the only label window, and that window is
    // brought forward once.
    ASSERT_EQ(documents.Windows().size(), 1u);
    EXPECT_EQ(documents.Windows()[0]->FileName(), cap2);
    EXPECT_EQ(documents.fronted, std::vector<TMDILabel*>{documents.Windows()[0]});

    // Only name gets a new window here; a count of 2 means cap2, already open, was not opened a
    // second time.
    trigger(window, "Load all Labels");
    ASSERT_EQ(documents.Windows().size(), 2u);
    EXPECT_EQ(documents.Windows()[1]->FileName(), name);
}

TEST_F(JobWindowWidget, AppointmentJobRefusesALabelWithoutAppointmentFields)
{
    const QString name = fixtureLabel(QStringLiteral("name.lbl"));
    const QString cap2 = fixtureLabel(QStringLiteral("cap2.lbl"));
    TApptJob job(host, dialogs, documents, jobDialogs);
    JobWindow window(job, {});
    window.show();
    jobDialogs.answers = {name, cap2};
    trigger(window, "Add Label");
    // name.lbl is refused with this one error, and the list and the modified flag stay as they
    // were.
    EXPECT_EQ(jobDialogs.errors, QStringList{QStringLiteral("Label ") + name + QStringLiteral(" has no appointment fields")});
    EXPECT_TRUE(shown(window).isEmpty());
    EXPECT_FALSE(job.Modified());
    trigger(window, "Add Label");
    // The accepted label is shown with the suffix "    [2]" after its path, exactly as written
    // here.
    EXPECT_EQ(shown(window), QStringList{cap2 + QStringLiteral("    [2]")});
    EXPECT_TRUE(job.Modified());
}

TEST_F(JobWindowWidget, CloseAsksTheDocumentAndErrorsReachTheHandler)
{
    TMDIJob job(host, dialogs, documents, jobDialogs);
    JobWindow window(job, {});
    window.show();
    // A modified job makes close ask a question; answering Cancel keeps the window open.
    job.MarkModified(true);
    dialogs.answers = {LabelWindowDialogs::Answer::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialogs.questions.size(), 1);

    // A label that cannot be read: the error goes to the program's report,
    // the list stays as it was.
    const QString broken = host.filePath(QStringLiteral("broken.lbl"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes are not a readable label, so loading the file throws.
    f.write("object nonsense");
    f.close();
    job.ListBox1().SetItems({broken});
    QStringList reported;
    // The handler receives the exception's text; without it the error would go to the window's
    // default handling.
    window.SetErrorHandler([&](const std::exception& e) { reported.append(QString::fromLocal8Bit(e.what())); });
    select(window, 0);
    trigger(window, "Load Current Label");
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(job.Lines(), QStringList{broken});

    // Answering No lets the close go ahead.
    dialogs.answers = {LabelWindowDialogs::Answer::No};
    EXPECT_TRUE(window.close());
}

} // namespace

namespace {

// QtFilter turns pipe-separated description and pattern pairs into Qt's form. The second case
// becomes "Labels (*.lbl *.lbj);;All files (*.*)": pairs are joined by ";;", and the ';' between
// patterns becomes a space. An empty filter stays empty.
TEST(WidgetJobDialogs, FiltersInTheFileDialogsForm)
{
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Stavora Files (*.lbl)|*.lbl", "Stavora Files (*.lbl)"},
        {"Labels|*.lbl;*.lbj|All files (*.*)|*.*", "Labels (*.lbl *.lbj);;All files (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetJobDialogs::QtFilter(QString::fromLatin1(c.given)), QString::fromLatin1(c.expected)) << c.given;
}

} // namespace
