// A whole reading over an appointment book held in memory: the keys the
// reader sends go to an in-memory desktop, and the book follows them (Down
// moves the selected row, Enter opens its details, Escape closes them).
#include "bridges/apptreader/ufdw.h"

#include "appointments_doc.h"

#include "platform/desktop/memory_desktop.h"
#include "platform/exception.h"
#include "platform/keys.h"

#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace apptdoc;

// One element of the in-memory book. Every lookup builds a fresh Node, so an element is known only
// by its kind, index and text, never by being the same object.
struct Node : BookObject {
    enum Kind { PatientDialog, AppointmentDialog, Tabs, Page, Box, List } kind;
    int index = 0; // tab page index, or box text below
    QString text;
    bool failing = false;
    Node(Kind k, int i = 0, QString t = {}) : kind(k), index(i), text(std::move(t)) {}
    // Kind and index together give each element its own handle. For example, the Tabs node of the
    // appointment dialog on row 2 has index 1002, giving 1000 + 2*100 + 1002 = 2202.
    qint64 handle() const override { return 1000 + int(kind) * 100 + index; }
};

// Answers the reader's questions about the book from the key events the desktop has recorded, so a
// dialog is found only once the keys sent so far would have opened it. The public fields shape the
// book for each test before read() is called.
class MemoryBook : public BookWindows {
public:
    MemoryBook(MemoryDesktop& desktop) : desktop_(desktop) {}

    QString title = QStringLiteral("Mrs"), firstNames = QStringLiteral("Ann"), surname = QStringLiteral("Smith"),
            nhs = QStringLiteral("94 3476 5919");
    QList<Row> rows;
    // The patient page index whose ListView exists; the tests move it to 6 (found on the second
    // try) or 3 (never found).
    int listTab = 5;
    // Either flag hides its dialog even when the replayed keys have opened it.
    bool patientDialog = true;
    bool appointmentDialog = true;
    // A box that raises when read: "patient" (tab 0) or "nhs" (tab 1).
    QString failingBox;
    // Cells (row, column) that raise when read.
    std::set<std::pair<int, int>> failingCells;

    BookRef FindDialog(const QString& t) override
    {
        // Keys are replayed on each call. The appointment dialog carries the selected row as its
        // index, so its pages can later find that row's site.
        const State s = state();
        if (t == QLatin1String("Patient Details") && patientDialog && s.patientOpen)
            return std::make_shared<Node>(Node::PatientDialog);
        if (t == QLatin1String("Appointment Details") && appointmentDialog && s.appointmentOpen)
            return std::make_shared<Node>(Node::AppointmentDialog, s.row);
        return nullptr;
    }
    BookRef TabControl(const BookRef& dialog) override
    {
        auto* d = static_cast<Node*>(dialog.get());
        if (!d)
            return nullptr;
        // Patient tabs get index 0 and appointment tabs get 1000 + row. This lets SelectTab and
        // CurrentPage tell which dialog's tab selection to change, and lets the row reach the
        // page.
        return std::make_shared<Node>(Node::Tabs, d->kind == Node::PatientDialog ? 0 : 1000 + d->index);
    }
    void SelectTab(const BookRef& tabs, int index) override
    {
        auto* t = static_cast<Node*>(tabs.get());
        if (!t)
            return;
        // Every selection is kept in order for TabsAreChosenAsTheBookExpects.
        tabsPressed.push_back(index);
        (t->index >= 1000 ? appointmentTab_ : patientTab_) = index;
    }
    BookRef CurrentPage(const BookRef& tabs) override
    {
        auto* t = static_cast<Node*>(tabs.get());
        if (!t)
            return nullptr;
        // An appointment page has index 100 + its selected tab and the row number as text. Only
        // tab 0 of that dialog therefore gives index 100, the one page with drop-down boxes.
        if (t->index >= 1000)
            return std::make_shared<Node>(Node::Page, 100 + appointmentTab_, QString::number(t->index - 1000));
        // A patient page's index is its selected tab.
        return std::make_shared<Node>(Node::Page, patientTab_);
    }
    QList<BookRef> Children(const BookRef& page, BookChildKind kind) override
    {
        QList<BookRef> boxes;
        auto* p = static_cast<Node*>(page.get());
        if (!p)
            return boxes;
        auto box = [&](const QString& text, bool failing = false) {
            auto b = std::make_shared<Node>(Node::Box, 0, text);
            b->failing = failing;
            boxes.append(b);
        };
        // Patient tab 0 has a title drop-down and seven text boxes, with the surname in box 4 and
        // the first names in box 6. Tab 1 has seven text boxes with the NHS number in box 5. The
        // appointment page has six drop-downs with the row's site in the last; a row out of range
        // gives an empty site through rows.value.
        if (p->index == 0 && kind == BookChildKind::DropDownBox)
            box(title);
        if (p->index == 0 && kind == BookChildKind::TextBox)
            for (int i = 0; i < 7; ++i)
                box(i == 4 ? surname : i == 6 ? firstNames : QString(), failingBox == QLatin1String("patient"));
        if (p->index == 1 && kind == BookChildKind::TextBox)
            for (int i = 0; i < 7; ++i)
                box(i == 5 ? nhs : QString(), failingBox == QLatin1String("nhs"));
        if (p->index == 100 && kind == BookChildKind::DropDownBox)
            for (int i = 0; i < 6; ++i)
                box(i == 5 ? rows.value(p->text.toInt()).site : QStringLiteral("-"));
        return boxes;
    }
    QString Text(const BookRef& b) override
    {
        auto* n = static_cast<Node*>(b.get());
        if (n->failing)
            throw Exception(QStringLiteral("The text box cannot be read"));
        return n->text;
    }
    BookRef ListView(const BookRef& page) override
    {
        auto* p = static_cast<Node*>(page.get());
        return p && p->index == listTab ? std::make_shared<Node>(Node::List) : nullptr;
    }
    int RowCount(const BookRef&) override { return int(rows.size()); }
    QString CellText(const BookRef&, int row, int column) override
    {
        // A listed cell raises before its row is looked up. Otherwise columns 0, 1 and 4 hold the
        // start, clinician and status, and any other column reads empty.
        if (failingCells.count({row, column}))
            throw Exception(QStringLiteral("The cell cannot be read"));
        const Row& r = rows.at(row);
        return column == 0 ? r.start : column == 1 ? r.clinician : column == 4 ? r.status : QString();
    }

    std::vector<int> tabsPressed;

private:
    struct State {
        bool patientOpen = false, appointmentOpen = false;
        int row = 0;
    };
    // What the keys sent so far did to the book.
    State state() const
    {
        // Replays every key-down from the start and ignores key-ups. F8 opens the patient dialog
        // afresh (row back to 0) only while it is closed. Enter opens the appointment details
        // while the patient dialog is open. Escape closes the innermost open dialog. Down moves
        // the selection only while the patient dialog alone is open.
        State s;
        for (const MemoryDesktop::KeyEvent& k : desktop_.keyEvents()) {
            if (k.flags & KEYEVENTF_KEYUP)
                continue;
            if (k.virtualKey == VK_F8 && !s.patientOpen) {
                s = State();
                s.patientOpen = true;
            } else if (k.virtualKey == VK_RETURN && s.patientOpen) {
                s.appointmentOpen = true;
            } else if (k.virtualKey == VK_ESCAPE) {
                if (s.appointmentOpen)
                    s.appointmentOpen = false;
                else
                    s.patientOpen = false;
            } else if (k.virtualKey == VK_DOWN && s.patientOpen && !s.appointmentOpen) {
                // Down on the last row stays there: with 3 rows, Down from row 2 gives min(3, 2) =
                // 2.
                s.row = std::min(s.row + 1, int(rows.size()) - 1);
            }
        }
        return s;
    }

    MemoryDesktop& desktop_;
    int patientTab_ = 0;
    int appointmentTab_ = 0;
};

class Reading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fresh desktop per test holds the book window and a second window, so the test can
        // check that focus ends back on the book.
        memory = new MemoryDesktop;
        book_ = memory->addWindow(QStringLiteral("Appointment Book"));
        memory->addWindow(QStringLiteral("Other program"));
        // ScopedDesktop takes ownership of the desktop; memory stays a borrowed pointer for
        // inspecting key events.
        scoped = std::make_unique<ScopedDesktop>(std::unique_ptr<Desktop>(memory));
        // book is declared after scoped, so it is destroyed first, while the desktop its reference
        // points to still exists.
        book = std::make_unique<MemoryBook>(*memory);
    }

    // Speed 25 is one that WaitRounds maps to -1.
    QString read(int speed = 25) { return ReadAppointmentBook(book.get(), speed, logPath()); }
    QString logPath() const { return dir.filePath(QStringLiteral("fdwlog.txt")); }
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        // A missing log gives an empty list, so every contains check then fails.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The keys pressed, by name, in order; and whether every one came up.
    QStringList pressed(bool* allReleased = nullptr) const
    {
        QStringList names;
        // Key-downs are named in order. The multiset drops one copy per key-up, so a key pressed
        // twice needs two key-ups before allReleased is true. Keys other than the four named ones
        // show as numbers.
        std::multiset<int> down;
        for (const MemoryDesktop::KeyEvent& k : memory->keyEvents()) {
            if (k.flags & KEYEVENTF_KEYUP) {
                auto it = down.find(k.virtualKey);
                if (it != down.end())
                    down.erase(it);
                continue;
            }
            down.insert(k.virtualKey);
            names << (k.virtualKey == VK_F8       ? QStringLiteral("F8")
                      : k.virtualKey == VK_RETURN ? QStringLiteral("Enter")
                      : k.virtualKey == VK_ESCAPE ? QStringLiteral("Esc")
                      : k.virtualKey == VK_DOWN   ? QStringLiteral("Down")
                                                  : QString::number(k.virtualKey));
        }
        if (allReleased)
            *allReleased = down.empty();
        return names;
    }

    QTemporaryDir dir;
    MemoryDesktop* memory = nullptr;
    WindowId book_ = 0;
    std::unique_ptr<ScopedDesktop> scoped;
    std::unique_ptr<MemoryBook> book;
};

TEST_F(Reading, ReadsTheScheduledComingAppointmentsWithTheirSites)
{
    // The rows mix a past start, a lower-case status, a cancelled row, an unreadable start ("eos")
    // and a 12 AM time. Only rows 0, 2 and 5 are expected back, with times in 24-hour form.
    book->rows = {
        {day(0, "9:05 AM"), QStringLiteral("Dr Adams"), QStringLiteral("Scheduled"), QStringLiteral("Main Surgery")},
        {day(-1, "10:00 AM"), QStringLiteral("Dr Old"), QStringLiteral("Scheduled"), QStringLiteral("Gone")},
        {day(0, "12:30 PM"), QStringLiteral("Nurse Bell"), QStringLiteral("scheduled"), QStringLiteral("Branch")},
        {day(2, "3:40 PM"), QStringLiteral("Dr Cancel"), QStringLiteral("Cancelled"), QStringLiteral("Nowhere")},
        {day(3, "eos"), QStringLiteral("Dr End"), QStringLiteral("Scheduled"), QStringLiteral("Nowhere")},
        {day(5, "12:10 AM"), QStringLiteral("Dr Noon"), QStringLiteral("Scheduled"), QStringLiteral("Annexe")},
    };
    const Parsed p = parse(read());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.name, QStringLiteral("Mrs Ann Smith"));
    EXPECT_EQ(p.nhs, QStringLiteral("943 476 5919")); // stored without blanks, written grouped
    const QList<Appt> expected = {
        {QStringLiteral("Main Surgery"), dmy(0), QStringLiteral("09:05"), QStringLiteral("Dr Adams")},
        {QStringLiteral("Branch"), dmy(0), QStringLiteral("12:30"), QStringLiteral("Nurse Bell")},
        {QStringLiteral("Annexe"), dmy(5), QStringLiteral("12:10"), QStringLiteral("Dr Noon")},
    };
    EXPECT_EQ(p.appts, expected);

    // Every row is followed by Down, read or not; the details of each read
    // row open with Enter and close with Escape; two Escapes close the book.
    bool released = false;
    // Trace of the keys: F8 opens the book, and row 0 is read with Enter, Esc, Down. Row 1 (past)
    // gets only Down, row 2 Enter, Esc, Down, rows 3 and 4 Down each, and row 5 Enter, Esc, Down.
    // Two Escapes then close the dialogs.
    EXPECT_EQ(pressed(&released), (QStringList{"F8", "Enter", "Esc", "Down", "Down", "Enter", "Esc", "Down", "Down",
                                               "Down", "Enter", "Esc", "Down", "Esc", "Esc"}));
    EXPECT_TRUE(released);
    EXPECT_EQ(memory->foregroundWindow(), book_);

    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Get Tab 5")));
    EXPECT_TRUE(log.contains(QStringLiteral("Item Count 6")));
    EXPECT_TRUE(log.contains(QStringLiteral("cnt: 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Item2: Annexe")));
    EXPECT_TRUE(log.contains(QStringLiteral("Result: |")));
    // Once tab 5 yields the list, tab 6 must never be asked for.
    EXPECT_FALSE(log.contains(QStringLiteral("Get Tab 6")));
    EXPECT_FALSE(log.contains(QStringLiteral("Error")));
}

TEST_F(Reading, FindsTheListOnTabSixWhenTabFiveHasNone)
{
    book->listTab = 6;
    book->rows = {{day(1, "11:00 AM"), QStringLiteral("Dr Six"), QStringLiteral("Scheduled"), QStringLiteral("Six")}};
    const Parsed p = parse(read());
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.appts.size(), 1);
    EXPECT_EQ(p.appts[0].site, QStringLiteral("Six"));
    const QStringList log = logLines();
    // With the list on tab 6 the log shows both the switch to tab 6 and a zero list-view handle
    // line.
    EXPECT_TRUE(log.contains(QStringLiteral("Get Tab 6")));
    EXPECT_TRUE(log.contains(QStringLiteral("TxListView Handle 0")));
}

TEST_F(Reading, AnEmptyListGivesThePatientAlone)
{
    // No rows are set, so the list has no items.
    const Parsed p = parse(read());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.name, QStringLiteral("Mrs Ann Smith"));
    EXPECT_EQ(p.nhs, QStringLiteral("943 476 5919")); // stored without blanks, written grouped
    EXPECT_TRUE(p.appts.isEmpty());
}

TEST_F(Reading, FailuresGiveTheirOutcomes)
{
    // The minute 75 makes the start unreadable, as in the ParseStartText refusals.
    const Row garbled{day(1, "9:75 AM"), QStringLiteral("Dr X"), QStringLiteral("Scheduled"), QStringLiteral("S")};
    const Row good{day(1, "9:05 AM"), QStringLiteral("Dr Y"), QStringLiteral("Scheduled"), QStringLiteral("S")};
    const struct {
        const char* name;
        std::function<void(MemoryBook&)> arrange;
        QString result;
        bool errorLogged;
    } cases[] = {
        {"no patient details dialog", [](MemoryBook& b) { b.patientDialog = false; }, QString(), false},
        {"no list on either tab", [](MemoryBook& b) { b.listTab = 3; }, QString(), false},
        {"name box unreadable", [](MemoryBook& b) { b.failingBox = QStringLiteral("patient"); }, QString(), true},
        {"NHS box unreadable", [](MemoryBook& b) { b.failingBox = QStringLiteral("nhs"); }, QString(), true},
        {"garbled date", [&](MemoryBook& b) { b.rows = {good, garbled}; }, QStringLiteral("|"), true},
    };
    for (const auto& c : cases) {
        // The key list is cleared and the book rebuilt for each case, so the book's state comes
        // only from this case's keys.
        memory->clearKeyEvents();
        book = std::make_unique<MemoryBook>(*memory);
        c.arrange(*book);
        EXPECT_EQ(read(), c.result) << c.name;
        EXPECT_EQ(logLines().contains(QStringLiteral("Error")), c.errorLogged) << c.name;
        bool released = false;
        pressed(&released);
        // Every case, failing or not, must leave no key held down.
        EXPECT_TRUE(released) << c.name;
    }
}

TEST_F(Reading, AMissingAppointmentDetailsDialogGivesAnEmptySite)
{
    // Without the appointment dialog, the row is still read, with an empty site and its clinician
    // from the list.
    book->appointmentDialog = false;
    book->rows = {{day(1, "9:05 AM"), QStringLiteral("Dr Y"), QStringLiteral("Scheduled"), QStringLiteral("S")}};
    const Parsed p = parse(read());
    ASSERT_EQ(p.appts.size(), 1);
    EXPECT_EQ(p.appts[0].site, QString());
    EXPECT_EQ(p.appts[0].clinician, QStringLiteral("Dr Y"));
}

TEST_F(Reading, TabsAreChosenAsTheBookExpects)
{
    book->rows = {{day(1, "9:05 AM"), QStringLiteral("Dr Y"), QStringLiteral("Scheduled"), QStringLiteral("S")}};
    read();
    // Patient details 1 then 0, then 1, then 5; the appointment's details 1 then 0.
    EXPECT_EQ(book->tabsPressed, (std::vector<int>{1, 0, 1, 5, 1, 0}));
}

TEST_F(Reading, ACellThatCannotBeReadIsTracedAndItsRowSkipped)
{
    book->rows = {
        {day(1, "9:05 AM"), QStringLiteral("Dr Y"), QStringLiteral("Scheduled"), QStringLiteral("S")},
        {day(2, "9:05 AM"), QStringLiteral("Dr Z"), QStringLiteral("Scheduled"), QStringLiteral("T")},
    };
    // Cell (0, 4) is row 0's status. That row is skipped and traced exactly once, and contains()
    // matches whole lines, so no bare "Error" line may appear.
    book->failingCells = {{0, 4}};
    const Parsed p = parse(read());
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.appts.size(), 1);
    EXPECT_EQ(p.appts[0].clinician, QStringLiteral("Dr Z"));
    EXPECT_EQ(logLines().count(QStringLiteral("Error in getlistviewitem")), 1);
    EXPECT_FALSE(logLines().contains(QStringLiteral("Error")));
}

TEST_F(Reading, WaitsForCtrlAndShiftToBeLetGoBeforeItsKeys)
{
    // The user still holds the hot key's Ctrl and Shift; he lets go of them
    // while the reader waits (a mark in the key list shows when).
    memory->holdKey(VK_CONTROL, true);
    memory->holdKey(VK_SHIFT, true);
    constexpr quint8 Mark = 0xFE;
    // The timers fire only while the event loop runs, that is while the reader waits. Shift is let
    // go at 30 ms and Ctrl at 60 ms, together with key Mark, so if the reader waited, Mark is the
    // first key event recorded.
    QTimer::singleShot(30, [this] { memory->holdKey(VK_SHIFT, false); });
    QTimer::singleShot(60, [this] {
        memory->holdKey(VK_CONTROL, false);
        memory->keyboardEvent(Mark, 0, 0);
    });
    EXPECT_TRUE(parse(read()).ok);
    ASSERT_FALSE(memory->keyEvents().isEmpty());
    EXPECT_EQ(memory->keyEvents().first().virtualKey, Mark) << "a key went out while Ctrl was held";
    EXPECT_FALSE(logLines().contains(QStringLiteral("Ctrl or Shift still held down")));

    // A key held for good holds the reading up only so long.
    memory->clearKeyEvents();
    book = std::make_unique<MemoryBook>(*memory);
    // Shift is never let go here: the reading must still succeed after a bounded wait and log that
    // a modifier stayed down.
    memory->holdKey(VK_SHIFT, true);
    EXPECT_TRUE(parse(read()).ok);
    EXPECT_TRUE(logLines().contains(QStringLiteral("Ctrl or Shift still held down")));
    memory->holdKey(VK_SHIFT, false);
}

TEST_F(Reading, TheTraceTellsANoBusFromAMissingWindow)
{
    book->patientDialog = false;
    EXPECT_EQ(read(), QString());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Window missing: Patient Details")));
    EXPECT_FALSE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("accessibility bus")));

    // A fourth argument with a message in place of a book logs a missing bus rather than a missing
    // window, and the earlier test shows the reverse.
    EXPECT_EQ(ReadAppointmentBook(nullptr, 25, logPath(), QStringLiteral("The accessibility bus cannot be reached")),
              QString());
    EXPECT_TRUE(logLines().contains(QStringLiteral("No accessibility bus: The accessibility bus cannot be reached")));
    EXPECT_FALSE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("Window missing")));
}

TEST_F(Reading, WithoutAWayIntoTheBookNothingIsRead)
{
    // With no book and no bus message, only F8 is sent, it is released, and an error is logged.
    EXPECT_EQ(ReadAppointmentBook(nullptr, 25, logPath()), QString());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Error")));
    bool released = false;
    EXPECT_EQ(pressed(&released), QStringList{"F8"});
    EXPECT_TRUE(released);
}

TEST_F(Reading, AnUnwritableTraceCostsOnlyTheTrace)
{
    // The log's folder does not exist, yet the result must still be a parseable document.
    const QString result = ReadAppointmentBook(book.get(), 25, dir.filePath(QStringLiteral("missing/fdwlog.txt")));
    EXPECT_TRUE(parse(result).ok);
}

} // namespace
