// The printing road under the faults that matter most: never the wrong
// patient, never an unreadable or lost label, never a failure that looks
// like success, and never a second print inside the first.
#include "print_road.h"

#include <gtest/gtest.h>

namespace {

// A 1-D barcode whose code is a field token opens, prints filled with the
// patient's data, and reads back, in every symbology.
TEST(PrintSafety, EverySymbologyWithATokenCodeOpensPrintsAndReads)
{
    const struct {
        const char* type;
        const char* code;
        const char* subset;
        const char* format; // for zxing-cpp; null: no decoder, the printed line is read
        const char* expected;
    } cases[] = {
        // 94347659190 and its check digit 3.
        {"bcUPC_A", "[NHSNO \"\\S\"]0", "csCodeB", "UPC-A", "943476591903"},
        // 712345 is 07123400005 in full, check digit 0.
        {"bcUPC_E", "[ID]12345", "csCodeB", "UPC-E", "07123450"},
        {"bcEAN_8", "[ID]654321", "csCodeB", "EAN-8", "76543210"},
        // Blanks removed and padded to twelve digits; check digit 9.
        {"bcEAN_13", "[NHSNo]", "csCodeB", "EAN-13", "9434765919009"},
        // A "0" in front makes room for the check digit 9.
        {"bcInterleaved2of5", "[NHSNO \"\\S\"]", "csCodeB", "ITF", "094347659199"},
        {"bcCodabar", "a[ID]123b", "csCodeB", "Codabar", "7123"},
        {"bcCode11", "[ID]-45", "csCodeB", nullptr, "7-45"},
        {"bcCode39", "[SURNAME]", "csCodeB", "Code39", "SMITH"},
        {"bcCode93", "[NHSNo]", "csCodeB", "Code93", "943 476 5919"},
        {"bcCode128", "[NHSNO \"\\S\"]", "csCodeC", "Code128", "9434765919"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PrintRoad road;
        road.useDemoBridge({});
        const QString file = road.label(
            QStringLiteral("codes.lbl"),
            {{QStringLiteral("BarCodeType = bcCode128"), QStringLiteral("BarCodeType = ") + QLatin1String(c.type)},
             {QStringLiteral("Code = '[NHSNo]'"), QStringLiteral("Code = '%1'").arg(QLatin1String(c.code))},
             {QStringLiteral("Code128Subset = csCodeB"), QStringLiteral("Code128Subset = ") + QLatin1String(c.subset)},
             {QStringLiteral("Left = 40\n    Top = 90\n    Width = 100\n    Height = 80"),
              QStringLiteral("Left = 8\n    Top = 90\n    Width = 300\n    Height = 50")},
             // The PDF417 moves below the wider symbols and their quiet zones.
             {QStringLiteral("Left = 330\n    Top = 90\n    Width = 170\n    Height = 90"),
              QStringLiteral("Left = 8\n    Top = 190\n    Width = 220\n    Height = 40")}});
        const RoadRun run = road.run({file});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.transcript.join('\n')) << qPrintable(run.errors);
        ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
        if (c.format)
            EXPECT_EQ(PdfBarcodeOf(run.printed[0], c.format), c.expected);
        else
            EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String(c.expected))) << qPrintable(PdfText(run.printed[0]));
    }
}

// A clinical system that always sends the appointments (type 6): the job
// printed for patient 7 is printed again after the user opened patient 8,
// and the second label is patient 8's, asked of the bridge afresh.
TEST(PrintSafety, AnAppointmentJobPrintsThePatientOpenNowFromASystemThatAlwaysSendsAppointments)
{
    const struct {
        const char* first;  // how the first print starts
        const char* second; // and the second
    } cases[] = {{"--menu", "print"}, {"--hotkey", "print"}, {nullptr, "print"}, {nullptr, "menu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first ? c.first : "print") + " then " + c.second);
        PrintRoad road;
        road.setDefaults({QStringLiteral("LimitHotkeyscope=0")});
        road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("6")},
                            {QStringLiteral("PatientID"), QStringLiteral("7,8")},
                            {QStringLiteral("PatientFile"), QStringLiteral("patient%1.xml")},
                            {QStringLiteral("ApptsFile"), QStringLiteral("appts%1.xml")}},
                           {}, {});
        QByteArray eight = PrintRoad::patientDocument();
        eight.replace("<ID>7</ID>", "<ID>8</ID>").replace("Smith", "Jones");
        road.writeFile(QStringLiteral("patient7.xml"), PrintRoad::patientDocument());
        road.writeFile(QStringLiteral("patient8.xml"), eight);
        road.writeFile(QStringLiteral("appts7.xml"),
                       PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr Seven", "Review"}}));
        road.writeFile(QStringLiteral("appts8.xml"),
                       PrintRoad::appointmentsDocument({{"Main", "08/03/2030", "10:30", "Dr Eight", "Bloods"}}));
        const QString label = road.label(QStringLiteral("appt1.lbl"));
        const QString job = road.writeFile(QStringLiteral("job.lba"), (label + QStringLiteral("    [1]\r\nNone\r\n")).toUtf8());

        QStringList arguments;
        if (c.first)
            arguments << QLatin1String(c.first) << QStringLiteral("--foreground") << QStringLiteral("/usr/bin/anything");
        const RoadRun run = road.run(arguments + QStringList{QStringLiteral("--then"), QLatin1String(c.second), job});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.transcript.join('\n')) << qPrintable(run.errors);
        ASSERT_EQ(run.printed.size(), 2) << qPrintable(run.transcript.join('\n'));
        EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Dr Seven"))) << qPrintable(PdfText(run.printed[0]));
        EXPECT_TRUE(PdfText(run.printed[1]).contains(QLatin1String("Dr Eight"))) << qPrintable(PdfText(run.printed[1]));
        EXPECT_EQ(road.bridgeCalls().count(QStringLiteral("GetPatientID")), 2) << qPrintable(road.bridgeCalls().join('\n'));
        EXPECT_TRUE(road.bridgeCalls().contains(QStringLiteral("GetAppts 8 90")));
    }
}

// The hot key pressed again inside every kind of question a print asks,
// for the window that prints or another one: the second request only
// beeps, and the first print goes on to the end with what it asked for.
TEST(PrintSafety, AHotKeyInsideAnyQuestionOfAPrintOnlyBeeps)
{
    using Script = QMap<QString, QString>;
    const struct {
        const char* kind;
        const char* label;
        Script replacements;
        QStringList more;  // further arguments
        int appointments;  // from the demonstration bridge, when there is no fake bridge script
        Script fake;       // the fake bridge's script (type 6 unless given)
        bool otherWindow;  // the hot key of another label is pressed
        int printed;
        int exitCode;
    } cases[] = {
        {"count", "patient.lbl", {{"Labels = 1", "Labels = 0"}}, {}, 0, {}, false, 1, 0},
        {"choice", "appt1.lbl", {}, {}, 2, {}, false, 2, 0},
        {"choice", "appt1.lbl", {}, {}, 2, {}, true, 2, 0},
        {"preview", "patient.lbl", {}, {"--preview", "preview.png", "--preview-print"}, 0, {}, false, 1, 0},
        {"prompt", "prompt.lbl", {{"Labels = 2", "Labels = 1"}}, {"--prompt", "room 2"}, 0, {}, true, 1, 0},
        {"information", "appt1.lbl", {}, {}, 0, {}, false, 0, 0},
        {"warning", "patient.lbl", {{"WarnIfNoPatient = False", "WarnIfNoPatient = True"}}, {}, 0,
         {{"PatientID", "0"}}, false, 0, 3},
        {"error", "patient.lbl", {}, {}, 0, {{"PatientFile", "unreadable.xml"}}, true, 0, 3},
        // A login the bridge refuses: the print shows the login dialog again
        // (a clinical system that takes details, not type 6).
        {"login", "patient.lbl", {}, {}, 0, {{"CSType", "1"}, {"Login", "3"}}, false, 0, 3},
        // Another workstation spoils the printer set-up while the print asks
        // for the patient: the pass asks whether to delete it, then prints.
        {"question", "patient.lbl", {}, {}, 0, {{"Damage", "printersetup1.cfg"}}, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.otherWindow ? " (another window)" : ""));
        PrintRoad road;
        road.setDefaults({}, QStringLiteral("[Promptvar1]\r\nPVAR0=Room 1\r\nPVAR1=Room 2\r\n"));
        if (!c.fake.isEmpty()) {
            Script script{{QStringLiteral("CSType"), QStringLiteral("6")}};
            for (auto it = c.fake.begin(); it != c.fake.end(); ++it)
                script.insert(it.key(), it.value());
            road.useFakeBridge(script, PrintRoad::patientDocument(), {});
            road.writeFile(QStringLiteral("unreadable.xml"), "<Patient><PatientData><Surname>Smith");
        } else {
            QList<ExchangeAppointment> appointments;
            for (int i = 0; i < c.appointments; ++i)
                appointments << ExchangeAppointment{QStringLiteral("0%1/03/2030").arg(i + 7), QStringLiteral("09:30:00"),
                                                    QStringLiteral("Dr %1").arg(i + 1), QStringLiteral("Main")};
            road.useDemoBridge(appointments);
        }
        const QString file = road.label(QLatin1String(c.label), c.replacements);
        QStringList arguments{QStringLiteral("--press-again-in"), QLatin1String(c.kind)};
        for (const QString& a : c.more)
            arguments << (a == QLatin1String("preview.png") ? road.filePath(a) : a);
        if (c.otherWindow)
            arguments << QStringLiteral("--press-file") << road.label(QStringLiteral("codes.lbl"));
        const RoadRun run = road.run(arguments + QStringList{file});

        ASSERT_EQ(run.exitCode, c.exitCode) << qPrintable(run.transcript.join('\n')) << qPrintable(run.errors);
        const qsizetype pressed = run.transcript.indexOf(QStringLiteral("Hot key pressed again"));
        ASSERT_GE(pressed, 0) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(run.transcript.value(pressed + 1), QStringLiteral("Beep")) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(run.printed.size(), c.printed) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(run.loggedCount(QStringLiteral("Printing Label")), 1); // one print, never a second inside it
        EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
    }
}

// A job line whose label is not there, and a barcode that cannot carry the
// patient's data, end in an error box naming the file and the reason, and a
// non-zero exit: what was printed of the job is all the user gets.
TEST(PrintSafety, LessPrintedThanAskedIsReportedWithTheFileAndTheReason)
{
    PrintRoad road;
    road.useDemoBridge({});
    const QString patient = road.label(QStringLiteral("patient.lbl"));
    const QString missing = road.filePath(QStringLiteral("gone.lbl"));
    // UPC-A takes digits only: the surname cannot go in it.
    const QString codes = road.label(QStringLiteral("codes.lbl"), {{QStringLiteral("BarCodeType = bcCode128"), QStringLiteral("BarCodeType = bcUPC_A")},
                                                                  {QStringLiteral("Code = '[NHSNo]'"), QStringLiteral("Code = '[SURNAME]'")}});
    const QString job = road.writeFile(QStringLiteral("job.lbj"), (QStringList{missing, patient, codes}.join(QStringLiteral("\r\n"))
                                                                   + QStringLiteral("\r\nNone\r\n")).toUtf8());
    const RoadRun run = road.run({job});
    EXPECT_EQ(run.exitCode, 3) << qPrintable(run.errors);
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Smith")));

    const QStringList reasons{
        QStringLiteral("The label %1 of the job %2 was not printed: the file does not exist").arg(missing, job),
        QStringLiteral("The label %1 was not printed: Barcode EStBarcode1 cannot encode \"Smith\": ").arg(codes)};
    for (const QString& reason : reasons) {
        EXPECT_TRUE(run.saidStarting(QStringLiteral("Error box (Stavora): ") + reason)) << qPrintable(run.transcript.join('\n'));
        EXPECT_TRUE(run.errors.contains(reason)) << qPrintable(run.errors);
        EXPECT_TRUE(run.loggedContaining(reason))
            << qPrintable(run.log.join('\n'));
    }
    // The page with the refused barcode was never sent.
    EXPECT_TRUE(run.logged(QStringLiteral("Error in Label Print")));
}

// A label printed over several pages whose second page cannot be drawn is
// reported as printed only in part, not as printed.
TEST(PrintSafety, ALabelPrintedOnlyInPartIsReportedSo)
{
    PrintRoad road;
    // The appointment's clinician goes in a UPC-A barcode: digits for the
    // first appointment (a clinic's number), a name for the second.
    road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("6")}}, PrintRoad::patientDocument(),
                       PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "12345678901", "Review"},
                                                        {"Main", "08/03/2030", "09:30", "Dr Two", "Review"}}));
    const QString file = road.label(
        QStringLiteral("codes.lbl"),
        {{QStringLiteral("BarCodeType = bcCode128"), QStringLiteral("BarCodeType = bcUPC_A")},
         {QStringLiteral("Code = '[NHSNo]'"), QStringLiteral("Code = '[APCLINICIAN]'")},
         {QStringLiteral("Text = 'Name: [SURNAME], [FORENAME]'"), QStringLiteral("Text = 'Slip [APDATE]'")}});
    const RoadRun run = road.run({file});
    EXPECT_EQ(run.exitCode, 3) << qPrintable(run.errors);
    ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String("Slip 07/03/2030"))) << qPrintable(PdfText(run.printed[0]));
    EXPECT_EQ(PdfBarcodeOf(run.printed[0], "UPC-A"), "123456789012");
    const QString reason = QStringLiteral("The label %1 was printed only in part: Barcode EStBarcode1 cannot encode \"Dr Two\": ").arg(file);
    EXPECT_TRUE(run.saidStarting(QStringLiteral("Error box (Stavora): ") + reason)) << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(run.errors.contains(reason)) << qPrintable(run.errors);
}

} // namespace
