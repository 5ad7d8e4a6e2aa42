// libApptReader.so, registered and created through the class registry,
// reads a real program's appointment book over the accessibility bus: the
// fake book is a Qt program under a private X server whose widgets show on
// a private accessibility bus; the reader brings it to the front, types into
// it and reads its boxes and list.
#include "accessibility_session.h"
#include "appointments_doc.h"
#include "com_test_registry.h"
#include "fake_systmone_process.h"
#include "temp_prog_dir.h"
#include "xvfb_display.h"

#include "bridges/common/fdwapi.h"
#include "platform/com/client.h"
#include "platform/desktop/desktop_x11.h"

#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace apptdoc;

// Each test shares one private X display, one accessibility session, one temporary program folder
// and one class registry, built once in SetUpTestSuite; each test gets its own work folder,
// desktop and book process, so traces and key logs never mix between tests.
class ReaderOnTheBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The display comes first: DISPLAY is set from it before the accessibility session starts
        // and before any desktop is made.
        xvfb = new XvfbDisplay;
        ASSERT_TRUE(xvfb->start());
        // The library keeps a desktop of its own, on the display it is given.
        qputenv("DISPLAY", xvfb->display().toLatin1());
        session = new AccessibilitySession;
        QString why;
        ASSERT_TRUE(session->start(&why)) << qPrintable(why);
        prog = new TempProgDir;
        registry = new ScopedComRegistry(comRegistryIn(*prog));
        // Registration happens only after the scoped registry over the temporary program folder
        // exists; CoApptReader::Create in getAppts depends on this registration.
        ASSERT_EQ(ComRegisterServerLibrary(builtServerLibrary(QStringLiteral("libApptReader.so"))), S_OK)
            << qPrintable(ComLastErrorMessage());
    }
    // Deletes in the reverse order of creation. If an ASSERT in SetUpTestSuite returned early, the
    // later pointers are still null, and deleting null does nothing.
    static void TearDownTestSuite()
    {
        delete registry;
        delete prog;
        delete session;
        delete xvfb;
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Saved so TearDown can restore the folder after the test has moved into its work folder.
        previousDir = QDir::currentPath();
        // The reader's trace goes to the current folder.
        QDir::setCurrent(work.path());
        // A fresh desktop for each test on the shared display, released in TearDown.
        desktop = std::make_unique<ScopedDesktop>(createX11Desktop(xvfb->display().toLatin1()));
    }
    void TearDown() override
    {
        // The book is stopped before the desktop is released and the folder restored, so the next
        // test's openBook starts a new book.
        book.stop();
        desktop.reset();
        QDir::setCurrent(previousDir);
    }

    // Writes book.txt with one tab-separated patient line, then one "row" line per Row (start,
    // clinician, status, site). Any options follow the file path. It then waits for the book to
    // print "ready" and shows its error output if it does not. With no rows the file holds only
    // the patient line.
    void openBook(const QList<Row>& rows, const QStringList& options = {})
    {
        QFile f(work.filePath(QStringLiteral("book.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("patient\tMr\tJohn Paul\tSmith\t943 476 5919\n");
        for (const Row& r : rows)
            f.write(QStringLiteral("row\t%1\t%2\t%3\t%4\n").arg(r.start, r.clinician, r.status, r.site).toUtf8());
        f.close();
        ASSERT_TRUE(book.start(QStringList{QStringLiteral("apptbook"), QStringLiteral("--rows"), f.fileName()} + options,
                               session->environmentFor(xvfb->display())));
        ASSERT_FALSE(book.waitForLine(QStringLiteral("ready")).isEmpty()) << qPrintable(book.errorOutput());
    }

    QString getAppts(int16_t speed = 0)
    {
        // A new reader for each call, created through the registry. GetAppts' own return value is
        // not checked: a result it leaves unset turns into an empty string, which the failure
        // cases compare against.
        ComPtr<IApptReader> reader = CoApptReader::Create();
        QVariant result;
        reader->GetAppts(&result, speed);
        return result.toString();
    }

    QStringList trace() const
    {
        QFile f(work.filePath(QStringLiteral("fdwlog.txt")));
        // A missing trace gives an empty list, so contains() checks simply fail instead of
        // crashing.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The keys the book received, by key name, once it has closed the
    // patient's details again.
    QStringList keysReceived()
    {
        // Key lines are only complete once the book reports it has closed Patient Details, so this
        // waits for that (up to 20000) before scanning. A line "key\tdown\tReturn" yields
        // "Return", its third tab field.
        EXPECT_TRUE(book.hasLine(QStringLiteral("closed\tPatient Details"), 20000));
        QStringList downs;
        for (const QString& l : book.lines())
            if (l.startsWith(QLatin1String("key\tdown\t")))
                downs << l.section(QLatin1Char('\t'), 2, 2);
        return downs;
    }

    // Whether the X server holds any key down now.
    static bool anyKeyHeld()
    {
        // A separate connection, so the reader's own connection state does not affect the check.
        xcb_connection_t* c = xcb_connect(xvfb->display().toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            // An unusable connection counts as a held key, so the caller's EXPECT_FALSE fails as
            // well.
            ADD_FAILURE() << "no connection to the display";
            return true;
        }
        xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
        bool held = !keymap;
        // The keymap reply holds 32 bytes, one bit per keycode, 256 in all; any nonzero byte means
        // some key is down. A null reply also counts as held.
        for (int i = 0; keymap && i < 32; ++i)
            held = held || keymap->keys[i] != 0;
        free(keymap);
        xcb_disconnect(c);
        return held;
    }

    static XvfbDisplay* xvfb;
    static AccessibilitySession* session;
    static TempProgDir* prog;
    static ScopedComRegistry* registry;
    QTemporaryDir work;
    QString previousDir;
    std::unique_ptr<ScopedDesktop> desktop;
    ToolProcess book;
};

// All four start null and are filled only by SetUpTestSuite.
XvfbDisplay* ReaderOnTheBus::xvfb = nullptr;
AccessibilitySession* ReaderOnTheBus::session = nullptr;
TempProgDir* ReaderOnTheBus::prog = nullptr;
ScopedComRegistry* ReaderOnTheBus::registry = nullptr;

TEST_F(ReaderOnTheBus, ReadsEveryKindOfRow)
{
    // Six rows, three of them kept. The day(-1), Cancelled and "eos" rows are left out; the rest
    // keep their order, and "9:05 AM" comes back zero-padded as "09:05".
    openBook({
        {day(0, "9:05 AM"), QStringLiteral("Dr Adams"), QStringLiteral("Scheduled"), QStringLiteral("Main Surgery")},
        {day(-1, "10:00 AM"), QStringLiteral("Dr Old"), QStringLiteral("Scheduled"), QStringLiteral("Gone")},
        {day(0, "12:30 PM"), QStringLiteral("Nurse Bell"), QStringLiteral("Scheduled"), QStringLiteral("Branch")},
        {day(2, "3:40 PM"), QStringLiteral("Dr Cancel"), QStringLiteral("Cancelled"), QStringLiteral("Nowhere")},
        {day(3, "eos"), QStringLiteral("Dr End"), QStringLiteral("Scheduled"), QStringLiteral("Nowhere")},
        {day(4, "12:10 AM"), QStringLiteral("Dr Noon"), QStringLiteral("Scheduled"), QStringLiteral("Annexe")},
    });
    const Parsed p = parse(getAppts());
    ASSERT_TRUE(p.ok) << qPrintable(trace().join(QLatin1Char('\n')));
    EXPECT_EQ(p.name, QStringLiteral("Mr John Paul Smith"));
    EXPECT_EQ(p.nhs, QStringLiteral("943 476 5919"));
    const QList<Appt> expected = {
        {QStringLiteral("Main Surgery"), dmy(0), QStringLiteral("09:05"), QStringLiteral("Dr Adams")},
        {QStringLiteral("Branch"), dmy(0), QStringLiteral("12:30"), QStringLiteral("Nurse Bell")},
        {QStringLiteral("Annexe"), dmy(4), QStringLiteral("12:10"), QStringLiteral("Dr Noon")},
    };
    EXPECT_EQ(p.appts, expected) << qPrintable(trace().join(QLatin1Char('\n')));

    EXPECT_FALSE(anyKeyHeld());
    const QStringList keys = keysReceived();
    // The skipped rows (yesterday, cancelled, eos) still moved the list on.
    EXPECT_EQ(keys.count(QStringLiteral("Down")), 6);
    EXPECT_EQ(keys.count(QStringLiteral("Return")), 3);
    const QStringList log = trace();
    EXPECT_TRUE(log.contains(QStringLiteral("Item Count 6")));
    EXPECT_FALSE(log.contains(QStringLiteral("Error")));
    EXPECT_FALSE(log.contains(QStringLiteral("TxListView Handle 0")));
}

TEST_F(ReaderOnTheBus, FindsTheListOnTabSix)
{
    // --list-tab 6 puts the appointment list on the book's sixth tab; the trace line "Get Tab 6"
    // shows the reader found it there.
    openBook({{day(1, "11:00 AM"), QStringLiteral("Dr Six"), QStringLiteral("Scheduled"), QStringLiteral("Six")}},
             {QStringLiteral("--list-tab"), QStringLiteral("6")});
    const Parsed p = parse(getAppts());
    ASSERT_TRUE(p.ok) << qPrintable(trace().join(QLatin1Char('\n')));
    EXPECT_EQ(p.appts, (QList<Appt>{{QStringLiteral("Six"), dmy(1), QStringLiteral("11:00"), QStringLiteral("Dr Six")}}));
    EXPECT_TRUE(trace().contains(QStringLiteral("Get Tab 6")));
}

TEST_F(ReaderOnTheBus, AnEmptyListGivesTheNameAndNumberAlone)
{
    // Only the patient line is written, and parsing still succeeds with an empty appointment list.
    openBook({});
    const Parsed p = parse(getAppts());
    ASSERT_TRUE(p.ok) << qPrintable(trace().join(QLatin1Char('\n')));
    EXPECT_EQ(p.name, QStringLiteral("Mr John Paul Smith"));
    EXPECT_EQ(p.nhs, QStringLiteral("943 476 5919"));
    EXPECT_TRUE(p.appts.isEmpty());
}

TEST_F(ReaderOnTheBus, MissingWindowsAndGarbledRowsGiveTheirOutcomes)
{
    const Row tomorrow{day(1, "9:05 AM"), QStringLiteral("Dr Y"), QStringLiteral("Scheduled"), QStringLiteral("Site Y")};
    const Row garbled{day(1, "9:75 AM"), QStringLiteral("Dr Z"), QStringLiteral("Scheduled"), QStringLiteral("Z")};

    // No patient details: nothing is found, so nothing is read.
    openBook({tomorrow}, {QStringLiteral("--no-patient-dialog")});
    // Without the Patient Details window the whole result is empty, not just the appointment list.
    EXPECT_EQ(getAppts(), QString());
    // The trace tells a missing window from a missing bus.
    EXPECT_TRUE(trace().contains(QStringLiteral("Window missing: Patient Details"))) << trace().join('\n').toStdString();
    EXPECT_FALSE(trace().join('\n').contains(QStringLiteral("No accessibility bus")));
    EXPECT_FALSE(anyKeyHeld());
    book.stop();

    // No appointment details: the appointment comes without its site.
    openBook({tomorrow}, {QStringLiteral("--no-appointment-dialog")});
    Parsed p = parse(getAppts());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.appts, (QList<Appt>{{QString(), dmy(1), QStringLiteral("09:05"), QStringLiteral("Dr Y")}}));
    book.stop();

    // A row that is no date ends the reading after the NHS number.
    openBook({tomorrow, garbled});
    // The garbled time "9:75 AM" ends the reading; the result is only "|", and the valid row
    // before it is not kept either.
    EXPECT_EQ(getAppts(), QStringLiteral("|"));
    EXPECT_TRUE(trace().contains(QStringLiteral("Error")));
    EXPECT_FALSE(anyKeyHeld());
}

TEST_F(ReaderOnTheBus, WithoutTheBookNothingIsRead)
{
    // No book was opened in this test, so there is no window to read; speed 20 is passed through
    // to GetAppts.
    EXPECT_EQ(getAppts(20), QString());
}

} // namespace
