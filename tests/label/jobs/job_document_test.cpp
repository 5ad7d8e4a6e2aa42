// The job windows as documents: their files with the hot-key line, what
// reading makes of odd files, the list editing, adding appointment labels
// with their capacity, finding or opening the labels a job names, saving
// and the close question.

#include "../document/label_doc_support.h"
#include "../fake_field_host.h" // QString in failure messages

#include "label/document/listbox.h"
#include "label/elements/picture.h"
#include "label/jobs/apjob.h"
#include "label/jobs/documenthost.h"
#include "label/headless/headlessdocuments.h"
#include "label/jobs/jobfile.h"
#include "label/jobs/mdijob.h"
#include "label/stream/streamtree.h"
#include "small_disk.h"
#include "temp_prog_dir.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <deque>
#include <optional>

namespace {

// The main window's part: windows opened headless, with the dialogs and the
// fronting the user would see noted down.
class ScriptedDocuments : public HeadlessDocuments {
public:
    using HeadlessDocuments::HeadlessDocuments;

    // Records each window that would be brought to the front, in call order, so tests can compare
    // the whole sequence; nothing is raised.
    void BringToFront(TMDILabel* window) override { fronted.push_back(window); }
    std::vector<TMDILabel*> fronted;
};

// Stands in for the job's own dialogs: open-dialog answers are consumed front to back, and error
// messages are kept in order instead of being shown.
class ScriptedJobDialogs : public JobDialogs {
public:
    // Records "defaultExt|filter" on every call, even when no answer is left, so tests can check
    // both how often the dialog was asked and with what filter. With answers {nullopt,
    // "/any/Thing.LBL"}, the first call returns false and leaves fileName untouched; the second
    // sets it and returns true.
    bool ExecuteOpenDialog(QString& fileName, const QString& defaultExt, const QString& filter) override
    {
        openAsked.append(defaultExt + QLatin1Char('|') + filter);
        // Running out of answers fails the test, but still returns false, as a Cancel would, so
        // the code under test can carry on.
        EXPECT_FALSE(openAnswers.empty()) << "unexpected open dialog";
        if (openAnswers.empty())
            return false;
        // Copied before pop_front, because popping destroys the element that front() refers to.
        const std::optional<QString> answer = openAnswers.front();
        openAnswers.pop_front();
        // A nullopt answer is the user pressing Cancel: fileName keeps whatever the caller passed
        // in.
        if (!answer)
            return false;
        fileName = *answer;
        return true;
    }
    void ShowError(const QString& message) override { errors.append(message); }

    // Tests assign the whole script before the call, e.g. {cap2, name, other, std::nullopt}.
    std::deque<std::optional<QString>> openAnswers; // nullopt: Cancel
    QStringList openAsked;
    QStringList errors;
};

// Members are constructed in declaration order, so host and dialogs already exist when documents
// is built from them at its initializer.
class JobWindow : public ::testing::Test {
protected:
    // A fixture label copied into the program folder; its path.
    QString fixtureLabel(const QString& name)
    {
        // The old copy is removed first because QFile::copy does not overwrite an existing file;
        // each call therefore starts from a fresh fixture.
        const QString path = host.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TempProgDir::fixturesDir() + QStringLiteral("/jobs/") + name, path)) << qPrintable(name);
        return path;
    }

    // An unreadable or missing file gives an empty array. Expectations such as "None\r\n"
    // therefore still tell a missing file apart from an empty job.
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every job made here shares the fixture's host, dialogs, documents window list and job
    // dialogs, so several jobs in one test see the same scripts and records.
    template <class Job>
    std::unique_ptr<Job> makeJob()
    {
        return std::make_unique<Job>(host, dialogs, documents, jobDialogs);
    }

    FakeLabelHost host;
    ScriptedDialogs dialogs;
    ScriptedDocuments documents{host, dialogs};
    ScriptedJobDialogs jobDialogs;
};

TEST_F(JobWindow, CreationGivesTheKindTheTemplateAndThePrintAction)
{
    const auto job = makeJob<TMDIJob>();
    EXPECT_EQ(job->Kind(), 1);
    EXPECT_EQ(job->Caption(), QStringLiteral("MDI Job"));
    EXPECT_EQ(job->DescriptionTitle(), QStringLiteral("Label Job"));
    const auto appt = makeJob<TApptJob>();
    EXPECT_EQ(appt->Kind(), 2);
    EXPECT_EQ(appt->Caption(), QStringLiteral("ApptJob"));
    EXPECT_EQ(appt->DescriptionTitle(), QStringLiteral("Appointment Job"));
    // Casting both to const TMDIJob* gives the initializer list a single element type, so one loop
    // checks the defaults shared by both kinds.
    for (const TMDIJob* j : {static_cast<const TMDIJob*>(job.get()), static_cast<const TMDIJob*>(appt.get())}) {
        EXPECT_EQ(j->HotkeyAction(), TMDILabel::hkprint);
        EXPECT_EQ(j->ClientWidth(), 392);
        EXPECT_EQ(j->ClientHeight(), 266);
        EXPECT_TRUE(j->Lines().isEmpty());
        EXPECT_EQ(j->ItemIndex(), -1);
        EXPECT_FALSE(j->Modified());
    }
}

// Saving writes every line and the hot-key line with CR LF; reading back
// shows only the label lines, in a window that starts with its print action
// again (the file keeps no action).
TEST_F(JobWindow, FilesRoundTripWithTheirHotKeyLine)
{
    // The duplicate line and the non-ASCII names check that saving keeps order and repeats, and
    // writes the names as UTF-8.
    const QStringList lines{QStringLiteral("/labels/Blood form.lbl"), QStringLiteral("/labels/Ünïcode £.lbl"),
                            QStringLiteral("/labels/Blood form.lbl")};
    const struct {
        int kind;
        bool hotKey;
        const char* hotKeyLine;
    } cases[] = {{1, false, "None"}, {1, true, "Ctrl+K"}, {2, false, "None"}, {2, true, "Ctrl+K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " hot key " << c.hotKey);
        const QString path = host.filePath(c.kind == 1 ? QStringLiteral("job.lbj") : QStringLiteral("job.lba"));
        // Cleared on every case, because cases of the same kind reuse the same path and a hot key
        // would otherwise carry into the next case.
        host.hotkeys.clear();
        if (c.hotKey)
            host.hotkeys.insert(path, QStringLiteral("Ctrl+K"));

        std::unique_ptr<TMDIJob> job = c.kind == 1 ? makeJob<TMDIJob>() : makeJob<TApptJob>();
        QBuffer source;
        // The trailing "None" is the hot-key line, which LoadJob drops, so Lines() holds only the
        // three label lines.
        source.setData(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\nNone\r\n");
        source.open(QIODevice::ReadOnly);
        job->LoadJob(source);
        // A non-default action is set before saving; reloading still gives hkprint, which shows
        // the action is not written to the file.
        job->SetHotkeyAction(TMDILabel::hkpreview);
        // Marked modified so the expectation below shows that a successful SaveLabel clears the
        // flag.
        job->MarkModified(true);
        job->SetFileName(path);
        job->SaveLabel();
        EXPECT_FALSE(job->Modified());
        EXPECT_EQ(fileBytes(path), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                                    QLatin1String(c.hotKeyLine) + QStringLiteral("\r\n"))
                                       .toUtf8());

        std::unique_ptr<TMDIJob> back = c.kind == 1 ? makeJob<TMDIJob>() : makeJob<TApptJob>();
        // Set before loading, so the check below shows that LoadJobFile clears the flag.
        back->MarkModified(true);
        back->LoadJobFile(path);
        EXPECT_EQ(back->Lines(), lines);
        EXPECT_FALSE(back->Modified());
        EXPECT_EQ(back->FileName(), path);
        EXPECT_EQ(back->HotkeyAction(), TMDILabel::hkprint);
        // Caption is the file name, three spaces, then the bracketed hot key or nothing, e.g.
        // "job.lbj   [Ctrl+K]" or "job.lbj   ".
        EXPECT_EQ(back->Caption(),
                  QFileInfo(path).fileName() + QStringLiteral("   ") + (c.hotKey ? QStringLiteral("[Ctrl+K]") : QString()));
    }
}

// Whatever the last line holds, it is the hot-key line: the file ends the
// list one line early when it has none. Line breaks of any platform count.
TEST_F(JobWindow, ReadingTakesEveryLineButTheLast)
{
    // Each case is raw file bytes and the label lines expected. In "no hot-key line", "/b.lbl" is
    // itself taken as the hot-key line, leaving only "/a.lbl".
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"empty file", "", {}},
        {"only the hot-key line", "None\r\n", {}},
        {"two labels", "/a.lbl\r\n/b.lbl\r\nShift+Ctrl+F10\r\n", {"/a.lbl", "/b.lbl"}},
        {"line feeds, no final break", "/a.lbl\n/b.lbl\nNone", {"/a.lbl", "/b.lbl"}},
        {"carriage returns", "/a.lbl\r/b.lbl\rNone\r", {"/a.lbl", "/b.lbl"}},
        {"byte-order mark", "\xEF\xBB\xBF/a.lbl\r\nNone\r\n", {"/a.lbl"}},
        {"empty line kept", "/a.lbl\r\n\r\n/b.lbl\r\nNone\r\n", {"/a.lbl", "", "/b.lbl"}},
        {"no hot-key line", "/a.lbl\r\n/b.lbl\r\n", {"/a.lbl"}},
        {"binary bytes", QByteArray("\x00\xff\xfe\r\n\x01", 6), {QString(QChar(0)) + QStringLiteral("\u00FF\u00FE")}},
        {"Windows-1252", "/M\xE9" "decin \x80.lbl\r\nNone\r\n", {QStringLiteral("/M\u00E9decin \u20AC.lbl")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh appointment job for each case, marked modified first, so every case also checks
        // that loading clears the flag whatever the bytes were.
        const auto job = makeJob<TApptJob>();
        QBuffer source;
        source.setData(c.bytes);
        source.open(QIODevice::ReadOnly);
        job->MarkModified(true);
        job->LoadJob(source);
        EXPECT_EQ(job->Lines(), c.lines);
        EXPECT_FALSE(job->Modified());
    }
}

// An older job file in Windows-1252 is saved back in UTF-8 with the same
// names, and reads back as it was.
TEST_F(JobWindow, AWindows1252FileSavesBackWithItsNamesWhole)
{
    const QString path = host.filePath(QStringLiteral("old.lba"));
    {
        // The inner scope closes the QFile, flushing the raw single-byte name, before LoadJobFile
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/labels/M\xE9" "decin.lbl    [2]\r\nNone\r\n");
    }
    const QStringList expected{QStringLiteral("/labels/M\u00E9decin.lbl    [2]")};
    const auto job = makeJob<TApptJob>();
    job->LoadJobFile(path);
    EXPECT_EQ(job->Lines(), expected);
    // No save dialog is scripted; SaveLabel writes to the name that LoadJobFile recorded.
    job->SaveLabel();
    EXPECT_EQ(fileBytes(path), QStringLiteral("/labels/M\u00E9decin.lbl    [2]\r\nNone\r\n").toUtf8());
    const auto back = makeJob<TApptJob>();
    back->LoadJobFile(path);
    EXPECT_EQ(back->Lines(), expected);
}

// A full disk: the job keeps its old file and the save says why.
TEST_F(JobWindow, AFullDiskRefusesTheSaveAndKeepsTheOldFile)
{
    SmallDisk disk(64);
    // An empty problem() means the small disk could be set up; otherwise the test stops here
    // rather than failing later for another reason.
    ASSERT_TRUE(disk.problem().isEmpty()) << qPrintable(disk.problem());
    const QString path = disk.filePath(QStringLiteral("job.lbj"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("/labels/a.lbl\r\nNone\r\n");
    }
    const auto job = makeJob<TMDIJob>();
    job->LoadJobFile(path);
    // The disk is filled after the first load. Each of the 400 lines is about 40 bytes, so the
    // save that follows must write roughly 16 KB.
    disk.fill();
    QByteArray many;
    for (int i = 0; i < 400; ++i)
        many += "/labels/a-rather-long-label-name-" + QByteArray::number(i) + ".lbl\r\n";
    QBuffer list;
    list.setData(many + "None\r\n");
    list.open(QIODevice::ReadOnly);
    job->LoadJob(list);
    ASSERT_EQ(job->Lines().size(), 400);
    ASSERT_EQ(job->FileName(), path);
    // The failed save must leave the earlier 21-byte file byte for byte as it was.
    EXPECT_THROW(job->SaveLabel(), EInOutError);
    EXPECT_EQ(fileBytes(path), QByteArray("/labels/a.lbl\r\nNone\r\n"));
}

TEST_F(JobWindow, AnOversizedOrUnreadableFileIsRefusedAndTheListKept)
{
    const auto job = makeJob<TMDIJob>();
    QBuffer list;
    list.setData("/keep.lbl\r\nNone\r\n");
    list.open(QIODevice::ReadOnly);
    job->LoadJob(list);

    QBuffer huge;
    // One byte past JobFile::MaxFileBytes is enough for LoadJob to throw EReadError.
    huge.setData(QByteArray(JobFile::MaxFileBytes + 1, 'x'));
    huge.open(QIODevice::ReadOnly);
    EXPECT_THROW(job->LoadJob(huge), EReadError);
    // A missing file throws EFOpenError. After both failures the list loaded first is still
    // intact, as the next check shows.
    EXPECT_THROW(job->LoadJobFile(host.filePath(QStringLiteral("missing.lbj"))), EFOpenError);
    EXPECT_EQ(job->Lines(), QStringList{QStringLiteral("/keep.lbl")});

    // Nor is one written: it would never open again.
    const QString path = host.filePath(QStringLiteral("keep.lbj"));
    // The kept list is saved first, so its bytes can be compared after the failed write below.
    job->SetFileName(path);
    job->SaveLabel();
    const QByteArray saved = fileBytes(path);
    QBuffer longer;
    // A single line longer than the limit is refused on reading too, so a file of that size could
    // never be loaded back.
    longer.setData("/" + QByteArray(JobFile::MaxFileBytes, 'x') + ".lbl\r\nNone\r\n");
    longer.open(QIODevice::ReadOnly);
    EXPECT_THROW(job->LoadJob(longer), EReadError);
    // A label job adds the chosen name unchanged, and a name MaxFileBytes long pushes the file
    // over the limit. The save must throw EWriteError, stay modified and leave the earlier bytes.
    jobDialogs.openAnswers = {QString(JobFile::MaxFileBytes, QLatin1Char('x'))};
    job->AddLabel();
    EXPECT_THROW(job->SaveLabel(), EWriteError);
    EXPECT_TRUE(job->Modified());
    EXPECT_EQ(fileBytes(path), saved);
}

TEST_F(JobWindow, SavingWithoutANameAsksByKindAndAFailedWriteStaysModified)
{
    const auto job = makeJob<TApptJob>();
    // The nullopt save answer leaves the job unsaved, and the expectation below shows it stays
    // modified.
    dialogs.saveAnswers.push_back(std::nullopt);
    job->MarkModified(true);
    job->SaveLabel();
    ASSERT_EQ(dialogs.saveAsked.size(), 1);
    // An appointment job asks for "lba" and a label job for "lbj", each with a filter naming only
    // its own extension.
    EXPECT_EQ(dialogs.saveAsked[0].defaultExt, QStringLiteral("lba"));
    EXPECT_EQ(dialogs.saveAsked[0].filter, QStringLiteral("Stavora Files (*.lba)|*.lba"));
    EXPECT_TRUE(job->Modified());

    const auto labelJob = makeJob<TMDIJob>();
    const QString chosen = host.filePath(QStringLiteral("new.lbj"));
    dialogs.saveAnswers.push_back(chosen);
    labelJob->SaveLabel();
    EXPECT_EQ(dialogs.saveAsked[1].filter, QStringLiteral("Stavora Files (*.lbj)|*.lbj"));
    // An empty job saves just its hot-key line, and the chosen file joins the host's recent list.
    EXPECT_EQ(fileBytes(chosen), QByteArray("None\r\n"));
    EXPECT_EQ(host.recent, QStringList{chosen});

    // A folder that does not exist makes SaveLabel throw EFCreateError, and the window stays
    // modified.
    labelJob->SetFileName(host.filePath(QStringLiteral("no such folder/x.lbj")));
    labelJob->MarkModified(true);
    EXPECT_THROW(labelJob->SaveLabel(), EFCreateError);
    EXPECT_TRUE(labelJob->Modified());
}

// Lines a, b, c; the selection before; the command; the lines and selection
// after, and whether the window became modified.
TEST_F(JobWindow, ListEditing)
{
    enum Command { Remove, Up, Down, Dup };
    // Each case starts from a, b, c. Moving the first up or the last down changes nothing and
    // leaves the window unmodified. Remove marks it modified even with nothing selected, and
    // leaves no selection. Duplicate inserts the copy below the original and selects the copy.
    const struct {
        const char* name;
        int selected;
        Command command;
        const char* after;
        int selectedAfter;
        bool modified;
    } cases[] = {
        {"duplicate the second", 1, Dup, "a b b c", 2, true},
        {"duplicate the last", 2, Dup, "a b c c", 3, true},
        {"duplicate nothing", -1, Dup, "a b c", -1, false},
        {"up the first", 0, Up, "a b c", 0, false},
        {"up the last", 2, Up, "a c b", 1, true},
        {"up nothing", -1, Up, "a b c", -1, false},
        {"down the last", 2, Down, "a b c", 2, false},
        {"down the first", 0, Down, "b a c", 1, true},
        {"down nothing", -1, Down, "a b c", -1, false},
        {"remove the second", 1, Remove, "a c", -1, true},
        {"remove nothing", -1, Remove, "a b c", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job = makeJob<TMDIJob>();
        QBuffer source;
        source.setData("a\r\nb\r\nc\r\nNone\r\n");
        source.open(QIODevice::ReadOnly);
        job->LoadJob(source);
        // ItemIndex of -1 means nothing is selected. The check below also confirms that the list
        // box shows the same selection.
        job->SetItemIndex(c.selected);
        switch (c.command) {
        case Remove: job->RemoveLabel(); break;
        case Up: job->MoveUp(); break;
        case Down: job->MoveDown(); break;
        case Dup: job->Duplicate(); break;
        }
        EXPECT_EQ(job->Lines(), QString::fromLatin1(c.after).split(QLatin1Char(' ')));
        EXPECT_EQ(job->ItemIndex(), c.selectedAfter);
        EXPECT_EQ(job->ListBox1().ItemIndex(), c.selectedAfter);
        EXPECT_EQ(job->Modified(), c.modified);
        // The caption suffix " (Modified)" follows the modified flag in every case.
        EXPECT_EQ(job->Caption().endsWith(QLatin1String(" (Modified)")), c.modified);
    }
}

TEST_F(JobWindow, AddLabelToALabelJobTakesTheChosenFileAsItIs)
{
    const auto job = makeJob<TMDIJob>();
    // The first answer cancels: no line is added and the window stays unmodified. The second is
    // added unchanged, capitalised extension included.
    jobDialogs.openAnswers = {std::nullopt, QStringLiteral("/any/Thing.LBL")};
    job->AddLabel();
    EXPECT_TRUE(job->Lines().isEmpty());
    EXPECT_FALSE(job->Modified());
    job->AddLabel();
    EXPECT_EQ(job->Lines(), QStringList{QStringLiteral("/any/Thing.LBL")});
    EXPECT_TRUE(job->Modified());
    // Both calls, the cancelled one included, ask for the "lbl" extension with its filter.
    EXPECT_EQ(jobDialogs.openAsked, QStringList(2, QStringLiteral("lbl|Stavora Files (*.lbl)|*.lbl")));
    EXPECT_TRUE(documents.Windows().empty()) << "a label job opens nothing to add a line";
}

// The appointment job opens the chosen label (it stays open), comes back to
// the front, and adds the label with its capacity, or says why not.
TEST_F(JobWindow, AddLabelToAnAppointmentJobNeedsAppointmentFields)
{
    const QString cap2 = fixtureLabel(QStringLiteral("cap2.lbl"));
    const QString name = fixtureLabel(QStringLiteral("name.lbl"));
    // notes.txt is never created, so opening it fails.
    const QString other = host.filePath(QStringLiteral("notes.txt"));
    const auto job = makeJob<TApptJob>();
    // Adopted so the job is itself in the window list, at index 0, and can be brought back to the
    // front.
    documents.Adopt(job.get());
    jobDialogs.openAnswers = {cap2, name, other, std::nullopt};

    job->AddLabel();
    // An appointment line is the path, four spaces, then the label's appointment capacity in
    // brackets; cap2 carries 2.
    EXPECT_EQ(job->Lines(), QStringList{cap2 + QStringLiteral("    [2]")});
    EXPECT_TRUE(job->Modified());
    // Cleared so the failed additions below can be seen to leave the job unmodified.
    job->MarkModified(false);

    job->AddLabel();
    job->AddLabel();
    job->AddLabel();
    EXPECT_EQ(jobDialogs.errors, (QStringList{QStringLiteral("Label ") + name + QStringLiteral(" has no appointment fields"),
                                              QStringLiteral("Label ") + other + QStringLiteral(" could not be opened")}));
    EXPECT_EQ(job->Lines(), QStringList{cap2 + QStringLiteral("    [2]")});
    EXPECT_FALSE(job->Modified());

    // Both labels stay open; the job came to the front after each opening.
    ASSERT_EQ(documents.Windows().size(), 3u);
    EXPECT_EQ(documents.Windows()[1]->FileName(), cap2);
    EXPECT_EQ(documents.Windows()[2]->FileName(), name);
    EXPECT_EQ(documents.fronted, (std::vector<TMDILabel*>(3, job.get())));
}

// The label of a line is found among the open windows by its exact file
// name, or opened by its extension; an appointment line's capacity is not
// part of the name.
TEST_F(JobWindow, LoadingLabelsFindsOpenWindowsByExactNameOrOpensThem)
{
    const QString cap1 = fixtureLabel(QStringLiteral("cap1.lbl"));
    const QString missing = host.filePath(QStringLiteral("gone.lbl"));
    const auto job = makeJob<TApptJob>();
    QBuffer source;
    // The third line names the same file with a capitalised extension; every line carries a
    // capacity that is not part of the path.
    source.setData((cap1 + "    [1]\r\n" + missing + "    [2]\r\n" + host.filePath("CAP1.LBL") + "    [3]\r\nNone\r\n").toUtf8());
    source.open(QIODevice::ReadOnly);
    job->LoadJob(source);

    // Nothing is selected right after loading, so LoadCurrentLabel opens no window.
    job->LoadCurrentLabel();
    EXPECT_TRUE(documents.Windows().empty()) << "no selection, nothing opened";
    job->SetItemIndex(0);
    job->LoadCurrentLabel();
    ASSERT_EQ(documents.Windows().size(), 1u);
    TMDILabel* first = documents.Windows()[0];
    EXPECT_EQ(first->FileName(), cap1);
    // The window gets the capacity from the line's "[1]".
    EXPECT_EQ(first->AppointmentCapacity(), 1);
    EXPECT_EQ(documents.fronted, std::vector<TMDILabel*>{first});

    host.log.clear();
    // All three lines are handled. cap1 is found by its exact name, the missing file opens as an
    // empty nameless window captioned with its file name, and the "CAP1.LBL" line opens no window,
    // yet still logs success.
    job->LoadAllLabels();
    // cap1 is found again; the missing label opens empty and nameless; the
    // capitalised extension opens nothing.
    ASSERT_EQ(documents.Windows().size(), 2u);
    EXPECT_EQ(documents.Windows()[0], first);
    EXPECT_EQ(documents.Windows()[1]->FileName(), QString());
    EXPECT_EQ(documents.Windows()[1]->Caption(), QStringLiteral("gone.lbl"));
    EXPECT_TRUE(documents.Windows()[1]->Elements().empty());
    EXPECT_EQ(host.log.mid(0, 2), (QStringList{QStringLiteral("Getting label ") + cap1, QStringLiteral("Label already open")}));
    EXPECT_TRUE(host.log.contains(QStringLiteral("Creating ") + missing));
    EXPECT_EQ(host.log.count(QStringLiteral("Got label success")), 3);
    // Only the earlier LoadCurrentLabel fronted a window; loading all of them adds no entry.
    EXPECT_EQ(documents.fronted.size(), 1u) << "Load all Labels leaves the windows where they are";
}

TEST_F(JobWindow, AFileThatCannotBeReadLeavesNoWindowToFindLater)
{
    const QString broken = host.filePath(QStringLiteral("broken.lbl"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The property has no value, so reading the label throws part way through.
    f.write("object Label1: TELabel\r\n  Left = \r\n");
    f.close();
    // A second attempt must throw as well, showing the first left no half-read window that a later
    // lookup by name could find.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_ANY_THROW(documents.GetLabel(broken, true)) << "attempt " << attempt;
        EXPECT_TRUE(documents.Windows().empty()) << "no half-read window stays behind, attempt " << attempt;
    }
}

TEST_F(JobWindow, DocumentKindsGoByTheExtensionAsWritten)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"/a/b.lbl", 0}, {"/a/b.lbj", 1}, {"/a/b.lba", 2}, {"/a/b.LBL", -1}, {"/a/b.lbl.txt", -1},
                 {"/a.lbl/b", -1}, {"b", -1}, {"", -1}};
    // Kinds are 0 for .lbl, 1 for .lbj and 2 for .lba, matched case-sensitively on the final
    // extension only; anything else gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentKindOfFile(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST_F(JobWindow, AppointmentLinesTakenApart)
{
    const struct {
        const char* line;
        const char* path; // nullptr: a conversion error
        int capacity;
    } cases[] = {
        {"/l/a b.lbl    [2]", "/l/a b.lbl", 2},
        {"/l/a.lbl    [ 3]", "/l/a.lbl", 3},
        {"/l/a.lbl    [$A]", "/l/a.lbl", 10},
        {"/l/a.lbl    [-1]", "/l/a.lbl", -1},
        {"/l/a.lbl    [1]    [3]", "/l/a.lbl", 1},
        {"/l/a.lbl    [1] trailing", "/l/a.lbl", 1},
        {"/l/a.lbl [2]", nullptr, 0},
        {"/l/a.lbl", nullptr, 0},
        {"/l/a.lbl    [two]", nullptr, 0},
        {"/l/a.lbl    [2", nullptr, 0},
        {"/l/a.lbl    []", nullptr, 0},
        {"/l/a.lbl    [99999999999]", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (!c.path) {
            EXPECT_THROW(JobFile::ParseApptLine(QString::fromUtf8(c.line)), EConvertError);
            continue;
        }
        const JobFile::ApptEntry entry = JobFile::ParseApptLine(QString::fromUtf8(c.line));
        EXPECT_EQ(entry.path, QString::fromUtf8(c.path));
        EXPECT_EQ(entry.capacity, c.capacity);
        // PathOfLine gives the same path as ParseApptLine for every line that parses.
        EXPECT_EQ(JobFile::PathOfLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.path));
    }
}

TEST_F(JobWindow, CloseQuestionNamesTheJobKindAndNeverDropsUnsavedChanges)
{
    const auto job = makeJob<TMDIJob>();
    job->SetFileName(host.filePath(QStringLiteral("no such folder/Morning.lbj")));
    EXPECT_TRUE(job->FormCloseQuery()) << "unmodified: no question";
    job->MarkModified(true);

    // The answers in order: Cancel keeps the window open, No lets it close without saving, and Yes
    // tries to save into a folder that does not exist.
    dialogs.answers = {LabelWindowDialogs::Answer::Cancel, LabelWindowDialogs::Answer::No,
                       LabelWindowDialogs::Answer::Yes};
    EXPECT_FALSE(job->FormCloseQuery());
    EXPECT_TRUE(job->FormCloseQuery());
    // Yes, but the file cannot be written: the window stays, and says why.
    EXPECT_FALSE(job->FormCloseQuery());
    EXPECT_TRUE(job->Modified());
    ASSERT_EQ(jobDialogs.errors.size(), 1);
    EXPECT_TRUE(jobDialogs.errors[0].contains(QLatin1String("Morning.lbj"))) << qPrintable(jobDialogs.errors[0]);
    // The same question is asked all three times; its text names the job kind and file name, with
    // two spaces before "Do".
    EXPECT_EQ(dialogs.questions,
              QStringList(3, QStringLiteral("Label Job Morning.lbj has been modified.  Do you wish to save?")));

    const auto appt = makeJob<TApptJob>();
    appt->SetFileName(host.filePath(QStringLiteral("Clinic.lba")));
    appt->MarkModified(true);
    dialogs.answers = {LabelWindowDialogs::Answer::Yes};
    // Yes on a writable path saves and lets the window close; the empty job writes only
    // "None\r\n".
    EXPECT_TRUE(appt->FormCloseQuery());
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Appointment Job Clinic.lba has been modified.  Do you wish to save?"));
    EXPECT_EQ(fileBytes(host.filePath(QStringLiteral("Clinic.lba"))), QByteArray("None\r\n"));
}

TEST_F(JobWindow, ActivationShowsTheJobAndLeavesTheDesignerAlone)
{
    const auto job = makeJob<TMDIJob>();
    const int updates = host.updateUiCalls;
    // Activating the window hands the job to the host's inspector and refreshes the host's UI
    // once.
    job->FormActivate();
    EXPECT_EQ(host.inspected, job.get());
    EXPECT_EQ(host.updateUiCalls, updates + 1);
}

} // namespace
