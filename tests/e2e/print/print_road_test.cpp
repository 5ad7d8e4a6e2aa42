// The printing road end to end: stavora-print in a program folder binds the
// registered bridge, logs in, fetches the patient and appointments, lets the
// scripted user choose, and prints on the built-in PDF printer. What came out
// is read back from the PDF files with the poppler tools and zxing-cpp.
#include "print_road.h"

#include "lib1/cipher.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

ExchangeAppointment demoAppointment(const QString& date, const QString& clinician, const QString& site)
{
    // Every demo appointment is at 09:30:00. The transcript shows the time as given, while the
    // expected label texts show "09:30".
    return {date, QStringLiteral("09:30:00"), clinician, site};
}

QList<ExchangeAppointment> fiveAppointments()
{
    QList<ExchangeAppointment> list;
    const char* const clinicians[] = {"Dr One", "Dr Two", "Dr Three", "Dr Four", "Dr Five"};
    // Given out of order: the road sorts them by date and time.
    const int days[] = {9, 7, 11, 8, 10};
    for (int i = 0; i < 5; ++i) {
        const int day = days[i];
        list << demoAppointment(QStringLiteral("%1/03/2030").arg(day, 2, 10, QLatin1Char('0')),
                                QLatin1String(clinicians[day - 7]), QStringLiteral("Main"));
    }
    return list;
}

// The texts of each printed document, in order.
QStringList texts(const RoadRun& run)
{
    QStringList all;
    for (const QString& file : run.printed)
        all << PdfText(file);
    return all;
}

TEST(PrintRoad, FiveAppointmentsOnATwoSlotLabelPrintThreeDocumentsAskingTheCountForEach)
{
    PrintRoad road;
    road.useDemoBridge(fiveAppointments());
    // The three --count values answer the label-count question for the three documents in turn.
    const RoadRun run = road.run({QStringLiteral("--count"), QStringLiteral("2,1,3"), road.label(QStringLiteral("appt2.lbl"))});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);

    EXPECT_TRUE(run.said(QStringLiteral("Appointments for Mrs Jane Smith: [x] 07/03/2030 09:30:00 with Dr One    ; "
                                        "[x] 08/03/2030 09:30:00 with Dr Two    ; [x] 09/03/2030 09:30:00 with Dr Three    ; "
                                        "[x] 10/03/2030 09:30:00 with Dr Four    ; [x] 11/03/2030 09:30:00 with Dr Five   ")))
        << qPrintable(run.transcript.join('\n'));
    EXPECT_EQ(run.transcript.count(QStringLiteral("Label Count: How many labels do you want to print? -> 2")), 1);
    EXPECT_EQ(run.transcript.count(QStringLiteral("Label Count: How many labels do you want to print? -> 1")), 1);
    EXPECT_EQ(run.transcript.count(QStringLiteral("Label Count: How many labels do you want to print? -> 3")), 1);
    EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));

    // Each page its own document, each with the copies asked for it.
    ASSERT_EQ(run.printed.size(), 3) << qPrintable(run.transcript.join('\n'));
    EXPECT_EQ(PdfPages(run.printed[0]), 2);
    EXPECT_EQ(PdfPages(run.printed[1]), 1);
    EXPECT_EQ(PdfPages(run.printed[2]), 3);
    const QStringList pages = texts(run);
    const struct {
        const char* first;
        const char* second;
    } expected[] = {{"First: 07/03/2030 09:30 Dr One at Main", "Second: 08/03/2030 09:30 Dr Two at Main"},
                    {"First: 09/03/2030 09:30 Dr Three at Main", "Second: 10/03/2030 09:30 Dr Four at Main"},
                    {"First: 11/03/2030 09:30 Dr Five at Main", nullptr}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains(QLatin1String("Patient: Mrs Jane Smith"))) << qPrintable(pages[i]);
        EXPECT_TRUE(pages[i].contains(QLatin1String(expected[i].first))) << qPrintable(pages[i]);
        if (expected[i].second)
            EXPECT_TRUE(pages[i].contains(QLatin1String(expected[i].second))) << qPrintable(pages[i]);
        else
            EXPECT_FALSE(pages[i].contains(QLatin1String("Second:"))) << "the last page's second slot stays empty";
    }

    // These five lines must appear consecutively, starting from the first "GetData  Fieldtypes =
    // 3" (two spaces, as the tool logs it).
    const QStringList start{QStringLiteral("GetData  Fieldtypes = 3"), QStringLiteral("Getdata - getting patient ID"),
                            QStringLiteral("patientID = 7"), QStringLiteral("Got data for 7 Mrs Jane Smith"),
                            QStringLiteral("Appointments found: 5")};
    const qsizetype at = run.log.indexOf(start.first());
    ASSERT_GE(at, 0) << qPrintable(run.log.join('\n'));
    EXPECT_EQ(run.log.mid(at, start.size()), start);
    // Only the first document's count of 2 is checked in the log. "Rendered Appointment" comes
    // once per appointment, and "Finished printing label" once per document.
    EXPECT_EQ(run.loggedCount(QStringLiteral("Printing Label")), 1);
    EXPECT_EQ(run.loggedCount(QStringLiteral("Printing copies: 2")), 1);
    EXPECT_EQ(run.loggedCount(QStringLiteral("Rendered Appointment")), 5);
    EXPECT_EQ(run.loggedCount(QStringLiteral("Finished printing label")), 3);
    EXPECT_FALSE(run.logged(QStringLiteral("Error in Label Print")));
}

TEST(PrintRoad, SeparateSitesStartANewPageForEachSite)
{
    // Alpha has the 8th and 9th, Beta the 7th, so grouping by site and sorting by date give
    // different pages.
    const QList<ExchangeAppointment> appointments{demoAppointment("08/03/2030", "Dr Two", "Alpha"),
                                                  demoAppointment("07/03/2030", "Dr One", "Beta"),
                                                  demoAppointment("09/03/2030", "Dr Three", "Alpha")};
    const struct {
        bool separate;
        QList<QStringList> pages;
    } cases[] = {
        {true, {{"First: 08/03/2030 09:30 Dr Two at Alpha", "Second: 09/03/2030 09:30 Dr Three at Alpha"},
                {"First: 07/03/2030 09:30 Dr One at Beta"}}},
        {false, {{"First: 07/03/2030 09:30 Dr One at Beta", "Second: 08/03/2030 09:30 Dr Two at Alpha"},
                 {"First: 09/03/2030 09:30 Dr Three at Alpha"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separate ? "separate_sites" : "by date");
        PrintRoad road;
        road.setDefaults({QStringLiteral("separate_sites=%1").arg(c.separate ? 1 : 0)});
        road.useDemoBridge(appointments);
        const RoadRun run = road.run({road.label(QStringLiteral("appt2.lbl"))});
        ASSERT_EQ(run.printed.size(), c.pages.size()) << qPrintable(run.transcript.join('\n'));
        const QStringList pages = texts(run);
        for (int i = 0; i < pages.size(); ++i) {
            for (const QString& line : c.pages[i])
                EXPECT_TRUE(pages[i].contains(line)) << qPrintable(pages[i]);
            // A page expected to hold one appointment must leave the second slot empty.
            if (c.pages[i].size() == 1) {
                EXPECT_FALSE(pages[i].contains(QLatin1String("Second:"))) << qPrintable(pages[i]);
            }
        }
    }
}

TEST(PrintRoad, AppointmentsAreFetchedOnlyForAppointmentFieldsOrASystmOneBridge)
{
    // The demonstration bridge (type 7): a label without appointment fields
    // asks for no appointments.
    {
        PrintRoad road;
        road.useDemoBridge(fiveAppointments());
        const RoadRun run = road.run({road.label(QStringLiteral("patient.lbl"))});
        // A patient-only label logs field types 1 and neither offers an appointment choice nor
        // logs "Appointments found".
        EXPECT_TRUE(run.logged(QStringLiteral("GetData  Fieldtypes = 1"))) << qPrintable(run.log.join('\n'));
        EXPECT_FALSE(run.saidStarting(QStringLiteral("Appointments for")));
        EXPECT_FALSE(std::any_of(run.log.begin(), run.log.end(),
                                 [](const QString& l) { return l.startsWith(QLatin1String("Appointments found")); }));
        ASSERT_EQ(run.printed.size(), 1);
        EXPECT_EQ(PdfPages(run.printed[0]), 1);
        EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Name: Smith, Jane")));
    }
    // A type-6 bridge always sends them; the label still prints one page.
    {
        PrintRoad road;
        road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("6")}}, PrintRoad::patientDocument(),
                           PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr One", "Review"},
                                                            {"Main", "08/03/2030", "09:30", "Dr Two", "Review"}}));
        const RoadRun run = road.run({road.label(QStringLiteral("patient.lbl"))});
        // The fake bridge's call log shows the appointments request for patient 7, even though the
        // label has no appointment field.
        EXPECT_TRUE(road.bridgeCalls().contains(QStringLiteral("GetAppts 7 90"))) << qPrintable(road.bridgeCalls().join('\n'));
        EXPECT_TRUE(run.logged(QStringLiteral("Appointments found: 2")));
        EXPECT_FALSE(run.saidStarting(QStringLiteral("Appointments for")));
        ASSERT_EQ(run.printed.size(), 1);
        EXPECT_EQ(PdfPages(run.printed[0]), 1);
    }
}

TEST(PrintRoad, AnExcludedAppointmentIsLeftOutAndCancelPrintsEveryOne)
{
    const QByteArray flu = PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr One", "flu"}});
    const QByteArray three = PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr One", "Review"},
                                                              {"Main", "08/03/2030", "10:00", "Dr Two", "Flu clinic"},
                                                              {"Main", "09/03/2030", "11:00", "Dr Three", "Bloods"}});
    // One exclusion entry, "Flu clinic". The test treats both the reason "flu" and the reason "Flu
    // clinic" as excluded.
    const QStringList exclusions{QStringLiteral("AppointmentReasonExclusionitemcount=1"),
                                 QStringLiteral("AppointmentReasonExclusion1=Flu clinic")};
    const QStringList rows{"Slip: 07/03/2030 09:30 Dr One", "Slip: 08/03/2030 10:00 Dr Two", "Slip: 09/03/2030 11:00 Dr Three"};
    const struct {
        const char* name;
        QByteArray appointments;
        const char* label;
        QStringList arguments;
        // Indexes into rows: each listed row must be found in its own PDF, in order.
        QList<int> printedRows; // of `rows`, one document each
        const char* patientLine;
    } cases[] = {
        // The single excluded appointment: a label of appointment fields only
        // has nothing to print, one with a patient line prints just that.
        {"single excluded, appointment fields only", flu, "appt1.lbl", {}, {}, nullptr},
        {"single excluded, with a patient line", flu, "appt2.lbl", {}, {}, "Patient: Mrs Jane Smith"},
        // Of three, the excluded one starts unticked; OK keeps it out.
        {"three, OK", three, "appt1.lbl", {}, {0, 2}, nullptr},
        // Cancel leaves every appointment chosen.
        {"three, Cancel", three, "appt1.lbl", {"--cancel-choice"}, {0, 1, 2}, nullptr},
        {"three, Clear all", three, "appt1.lbl", {"--tick", "none"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintRoad road;
        road.setDefaults(exclusions);
        road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("6")}}, PrintRoad::patientDocument(), c.appointments);
        const RoadRun run = road.run(c.arguments + QStringList{road.label(QLatin1String(c.label))});
        EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
        EXPECT_FALSE(run.logged(QStringLiteral("Error in Label Print")));
        // The patient-line case expects one PDF with the patient line and no appointment slot,
        // then skips the row checks.
        if (c.patientLine) {
            ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
            const QString text = PdfText(run.printed[0]);
            EXPECT_TRUE(text.contains(QLatin1String(c.patientLine))) << qPrintable(text);
            EXPECT_FALSE(text.contains(QLatin1String("First:"))) << qPrintable(text);
            continue;
        }
        ASSERT_EQ(run.printed.size(), c.printedRows.size()) << qPrintable(run.transcript.join('\n'));
        for (int i = 0; i < c.printedRows.size(); ++i)
            EXPECT_TRUE(PdfText(run.printed[i]).contains(rows[c.printedRows[i]])) << i;
    }
}

TEST(PrintRoad, PreviewShowsTheFirstOfThreeAppointmentsAfterAWarning)
{
    PrintRoad road;
    road.useDemoBridge({demoAppointment("09/03/2030", "Dr Three", "Main"), demoAppointment("07/03/2030", "Dr One", "Main"),
                        demoAppointment("08/03/2030", "Dr Two", "Main")});
    const QString picture = road.filePath(QStringLiteral("preview.png"));
    const RoadRun run = road.run({QStringLiteral("--preview"), picture, road.label(QStringLiteral("preview.lbl"))});
    // "||" separates the warning's two lines in the transcript, as the expected text shows.
    EXPECT_TRUE(run.said(QStringLiteral("Warning: More than 1 appointment was found for Mrs Jane Smith||"
                                        "In preview mode, only the first appointment slip will be shown")))
        << qPrintable(run.transcript.join('\n'));
    EXPECT_FALSE(run.saidStarting(QStringLiteral("Appointments for"))) << "a preview asks for no choice";
    // The picture is the label's client area less 10 pixels a side; the
    // window has 16 pixels around the sheet and 110 more for the buttons.
    const QRegularExpression shown(QStringLiteral("^Preview: picture (\\d+)x(\\d+), window (\\d+)x(\\d+)$"));
    QRegularExpressionMatch m;
    for (const QString& line : run.transcript)
        if ((m = shown.match(line)).hasMatch())
            break;
    ASSERT_TRUE(m.hasMatch()) << qPrintable(run.transcript.join('\n'));
    // Width: a 480-pixel picture + 20 for its margins + 32 for the sheet's surround + 110 for the
    // buttons = 642. Height: the picture's height + 68.
    EXPECT_EQ(m.captured(1).toInt(), 480);
    EXPECT_EQ(m.captured(3).toInt(), 480 + 20 + 32 + 110);
    EXPECT_EQ(m.captured(4).toInt(), m.captured(2).toInt() + 20 + 48);
    EXPECT_TRUE(run.printed.isEmpty());
    EXPECT_TRUE(run.logged(QStringLiteral("PatientID = 7")));

    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The previewed slip is "Dr One" (07/03), the earliest date, even though that appointment was
    // given second.
    EXPECT_EQ(ImageBarcodes(image), std::vector<std::string>{"Dr One"});
}

TEST(PrintRoad, HotKeyActionFollowsTheLabelTheDefaultTheScopeAndBusy)
{
    const struct {
        const char* name;
        const char* action;   // the label's HotkeyAction
        int defaultAction;    // DefaultHKaction
        const char* foreground;
        bool menu;            // the tray's Print submenu rather than a hot key
        bool pressAgain;      // a second press while the first is printing or previewing
        int printed;
        bool previewed;
    } cases[] = {
        {"default print", "hkdefault", 1, "/opt/tpp/PREMIEREMAIN.EXE", false, false, 1, false},
        {"default preview", "hkdefault", 2, "/opt/tpp/premieremain.exe", false, false, 0, true},
        {"default of neither", "hkdefault", 3, "/opt/tpp/premieremain.exe", false, false, 0, false},
        {"print whatever the default", "hkprint", 2, "/opt/tpp/premieremain.exe", false, false, 1, false},
        {"preview whatever the default", "hkpreview", 1, "/opt/tpp/premieremain.exe", false, false, 0, true},
        {"in scope by part of the text", "hkprint", 1, "/usr/bin/main.exe", false, false, 1, false},
        {"out of scope", "hkprint", 1, "/opt/tpp/Premiere.exe", false, false, 0, false},
        {"tray menu ignores the scope", "hkprint", 1, "/opt/tpp/Premiere.exe", true, false, 1, false},
        {"second press while printing", "hkprint", 1, "/opt/tpp/premieremain.exe", false, true, 1, false},
        {"second press while previewing", "hkpreview", 1, "/opt/tpp/premieremain.exe", false, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintRoad road;
        // Scope is limited to one item, "Premieremain.exe". The cases show a match that ignores
        // case ("/opt/tpp/PREMIEREMAIN.EXE") and one on part of the text ("/usr/bin/main.exe"),
        // while "/opt/tpp/Premiere.exe" is out of scope.
        road.setDefaults({QStringLiteral("DefaultHKaction=%1").arg(c.defaultAction), QStringLiteral("LimitHotkeyscope=1"),
                          QStringLiteral("Hotkeyscopeitemcount=1"), QStringLiteral("Hotkeyscopeitem1=Premieremain.exe")});
        road.useDemoBridge({demoAppointment("07/03/2030", "Dr One", "Main")});
        const QString file = road.label(QStringLiteral("appt1.lbl"),
                                        {{QStringLiteral("HotkeyAction = hkdefault"), QStringLiteral("HotkeyAction = ") + c.action},
                                         {QStringLiteral("Labels = 1"), QStringLiteral("Labels = 0")}});
        // --menu stands for the tray's Print submenu; --hotkey with --foreground names the
        // application in front at the press.
        QStringList arguments{c.menu ? QStringLiteral("--menu") : QStringLiteral("--hotkey"), QStringLiteral("--foreground"),
                              QLatin1String(c.foreground)};
        if (c.pressAgain)
            arguments << QStringLiteral("--press-again");
        const RoadRun run = road.run(arguments + QStringList{file});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);

        EXPECT_EQ(run.printed.size(), c.printed) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(run.saidStarting(QStringLiteral("Preview: picture")), c.previewed);
        EXPECT_EQ(run.said(QStringLiteral("Beep")), c.pressAgain);
        // Each press logs the label's path once, so a second press doubles the count even when it
        // only beeps.
        EXPECT_EQ(run.loggedCount(QStringLiteral("Printing %1 from hotkey").arg(file)), c.pressAgain ? 2 : 1);
        EXPECT_EQ(run.logged(QStringLiteral("Checking hotkey scope")), !c.menu);
        if (!c.menu) {
            // Only the file name is logged, after two spaces: "/opt/tpp/Premiere.exe" gives
            // "Currentapp =  Premiere.exe".
            EXPECT_TRUE(run.logged(QStringLiteral("Currentapp =  ") + QString(QLatin1String(c.foreground)).section('/', -1)));
        }
        EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
    }
}

TEST(PrintRoad, TheAppointmentNHSNumberTokenInLowerCaseFetchesTheAppointments)
{
    PrintRoad road;
    road.useDemoBridge({demoAppointment("07/03/2030", "Dr One", "Main")});
    const RoadRun run = road.run({road.label(QStringLiteral("apnhsno.lbl"))});
    // Bits 2 and 4: appointment field, and a text that is exactly the token.
    EXPECT_TRUE(run.logged(QStringLiteral("GetData  Fieldtypes = 6"))) << qPrintable(run.log.join('\n'));
    EXPECT_TRUE(run.logged(QStringLiteral("Appointments found: 1")));
    ASSERT_EQ(run.printed.size(), 1);
    // The appointment NHS number prints with spaces, as the exchange file holds it.
    EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("943 476 5919")));
}

TEST(PrintRoad, BarcodesCarryThePatientsData)
{
    PrintRoad road;
    road.useDemoBridge({});
    const RoadRun run = road.run({road.label(QStringLiteral("codes.lbl"))});
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
    // Sorted as ImageBarcodes returns them: the Code 128 number, and the PDF417 text joining
    // surname, forename and NHS number with "|".
    EXPECT_EQ(PdfBarcodes(run.printed[0]), (std::vector<std::string>{"943 476 5919", "Smith|Jane|943 476 5919"}));
    EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Name: Smith, Jane")));
}

// Each run starts a new event log as the program does: the log there was
// becomes generation 1 untouched, and the run lists only its own entries,
// which stay in the new current log.
TEST(PrintRoad, EachRunStartsANewEventLogAndListsOnlyItsOwnEntries)
{
    PrintRoad road;
    road.useDemoBridge({});
    QByteArray earlier;
    // 2000 lines of an earlier run, each encrypted with the default pass phrase and ended with
    // CRLF, stand in for the log the program finds.
    for (int i = 0; i < 2000; ++i)
        earlier += EncryptText(QStringLiteral("01/01/2030 09:00:00 - earlier run %1").arg(i),
                               QString::fromLatin1(DefaultPassPhrase)).toLatin1() + "\r\n";
    road.writeFile(QStringLiteral("Eventlog.ELG"), earlier);
    const QString label = road.label(QStringLiteral("codes.lbl"));
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        SCOPED_TRACE(runNumber);
        const RoadRun run = road.run({label});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.transcript.join('\n') + run.errors);
        EXPECT_TRUE(run.logged(QStringLiteral("Printing Label")));
        EXPECT_TRUE(run.log.filter(QStringLiteral("earlier run")).isEmpty());
        QFile current(road.filePath(QStringLiteral("Eventlog.ELG")));
        ASSERT_TRUE(current.open(QIODevice::ReadOnly));
        // The current log's line count equals this run's log entries, so nothing from the earlier
        // runs was carried over.
        EXPECT_EQ(current.readAll().count('\n'), run.log.size()) << "the current log holds this run alone";
    }
    QFile generation2(road.filePath(QStringLiteral("Eventlog2.ELG")));
    ASSERT_TRUE(generation2.open(QIODevice::ReadOnly));
    // The first run made the earlier log generation 1 and the second pushed it to generation 2,
    // with its bytes unchanged.
    EXPECT_EQ(generation2.readAll(), earlier);
}

TEST(PrintRoad, APromptVariableIsAskedOncePerPrint)
{
    PrintRoad road;
    road.setDefaults({}, QStringLiteral("[Promptvar1]\r\nPVAR0=Room 1\r\nPVAR1=Room 2\r\n"));
    road.useDemoBridge({});
    // The answer "room 2" differs in case from the offered "Room 2", and the transcript shows
    // "Room 2" chosen.
    const RoadRun run = road.run({QStringLiteral("--prompt"), QStringLiteral("room 2"), road.label(QStringLiteral("prompt.lbl"))});
    EXPECT_EQ(run.transcript.filter(QStringLiteral("Select Prompt value")),
              QStringList{QStringLiteral("Select Prompt value: Room 1 ; Room 2 -> Room 2")});
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
    EXPECT_EQ(PdfPages(run.printed[0]), 2) << "two copies, still one question";
    const QString text = PdfText(run.printed[0]);
    EXPECT_TRUE(text.contains(QLatin1String("Room: Room 2"))) << qPrintable(text);
    // Both the chosen value and an upper-case form of it are on the page, from the one answer
    // given.
    EXPECT_TRUE(text.contains(QLatin1String("Go to ROOM 2 now"))) << qPrintable(text);
}

} // namespace
