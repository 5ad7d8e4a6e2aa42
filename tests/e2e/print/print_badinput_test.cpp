// Bad input on the printing road: bridges that answer garbage or are not
// there, and a printer that cannot print. The road logs, tells the user what
// they must know, never prints a label half filled or with another
// patient's data, leaves the window not busy, and never crashes.
#include "print_road.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QByteArray Referral = "<?xml version=\"1.0\"?><Referrals></Referrals>";

QByteArray hugePatientDocument()
{
    QByteArray doc = PrintRoad::patientDocument();
    doc.replace("<Surname>Smith</Surname>", "<Surname>" + QByteArray(2 * 1024 * 1024, 'S') + "</Surname>");
    return doc;
}

QByteArray patientWithId(const QByteArray& id)
{
    return PrintRoad::patientDocument().replace("<ID>7</ID>", "<ID>" + id + "</ID>");
}

QByteArray oneAppointment()
{
    return PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr One", "Review"}});
}

struct BadInput {
    const char* name;
    QMap<QString, QString> script; // of the fake bridge (CSType 6 unless given)
    QByteArray patient;
    QByteArray appointments;
    const char* label;
    int printed;
    const char* reported;  // the start of the error box's text, or null for none
    QStringList logged;    // lines the event log must hold
    const char* why = nullptr; // the reason the label was not printed (standard error and the log), or null when it was
    bool bridgeAskedForThePatient = true;
};

TEST(PrintRoadBadInput, GarbageFromTheBridgeNeverPrintsAHalfFilledLabel)
{
    const QString unreadable = QStringLiteral("Error box (Stavora): The data for this label could not be read from the clinical system: ");
    const BadInput cases[] = {
        {"a patient document that is not XML", {}, "<Patient><PatientData><Surname>Smith", oneAppointment(),
         "patient.lbl", 0, "the Patient document is not well-formed XML", {"Error in GetData"},
         "its data could not be read from the clinical system"},
        {"a huge patient document", {}, hugePatientDocument(), oneAppointment(), "patient.lbl", 0,
         "the Patient document is too long", {"Error in GetData"}, "its data could not be read from the clinical system"},
        {"another document in place of the patient", {}, Referral, oneAppointment(), "patient.lbl", 0,
         "the Patient document has the root element", {"Error in GetData"},
         "its data could not be read from the clinical system"},
        {"an appointments document that is not XML", {}, PrintRoad::patientDocument(), "<Appointments><Appoint",
         "appt1.lbl", 0, "the Appointments document is not well-formed XML", {"Error in GetData"},
         "its data could not be read from the clinical system"},
        // The label does not show appointments, so it does not need them.
        {"broken appointments a patient label does not need", {}, PrintRoad::patientDocument(), "<Appointments><Appoint",
         "patient.lbl", 1, nullptr, {"Error in GetData"}},
        {"an appointment book that raises", {{"ApptsThrows", "1"}}, PrintRoad::patientDocument(), oneAppointment(),
         "appt2.lbl", 0, "the appointment book is not answering", {"Error in GetData"},
         "its data could not be read from the clinical system"},
        // The bridge's own way of ending a print: silent, and nothing failed.
        {"the identifier that stops the print", {{"PatientID", "-1"}}, PrintRoad::patientDocument(), oneAppointment(),
         "patient.lbl", 0, nullptr, {"patientID = -1"}, nullptr, false},
        {"a negative identifier", {{"PatientID", "-5"}}, patientWithId("-5"), oneAppointment(), "patient.lbl", 1,
         nullptr, {"patientID = -5", "Got data for -5 Mrs Jane Smith"}},
        {"the largest identifier", {{"PatientID", "2147483647"}}, patientWithId("2147483647"), oneAppointment(),
         "patient.lbl", 1, nullptr, {"patientID = 2147483647"}},
        // The document is another patient's: nothing of it is printed.
        {"a document for another identifier", {{"PatientID", "8"}}, PrintRoad::patientDocument(), oneAppointment(),
         "patient.lbl", 0, nullptr,
         {"Patient changed while printing: the print began for patient ID 8, the Patient document is for patient ID 7"},
         "the patient changed in the clinical system while printing"},
        // A bridge whose binding or login failed is never asked for a patient.
        {"an Initialise that fails", {{"Initialise", "1"}}, PrintRoad::patientDocument(), oneAppointment(),
         "patient.lbl", 0, nullptr, {"Re-attempting DTUI initialisation", "DTUI initialisation failed"},
         "the clinical system is not logged in", false},
        {"a login that fails", {{"Login", "3"}}, PrintRoad::patientDocument(), oneAppointment(), "patient.lbl", 0,
         nullptr, {"### Exception ###  Fake login refused Code = 3"}, "the clinical system is not logged in", false},
        // Refused while the print fetches the patient, accepted when it asks
        // again: there is still no patient to print.
        {"a login that comes too late", {{"Login", "3,3,0"}}, PrintRoad::patientDocument(), oneAppointment(),
         "patient.lbl", 0, "the clinical system is not logged in", {"GetData - the clinical system is not logged in"},
         "its data could not be read from the clinical system", false},
        // A system that takes login details: the user cancels the login dialog.
        {"a login cancelled", {{"CSType", "1"}, {"Login", "3"}}, PrintRoad::patientDocument(), oneAppointment(),
         "patient.lbl", 0, nullptr, {"### Exception ###  Fake login refused Code = 3"},
         "the clinical system is not logged in", false},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        PrintRoad road;
        QMap<QString, QString> script = c.script;
        if (!script.contains(QStringLiteral("CSType")))
            script.insert(QStringLiteral("CSType"), QStringLiteral("6"));
        road.useFakeBridge(script, c.patient, c.appointments);
        const QString file = road.label(QLatin1String(c.label));
        const RoadRun run = road.run({file});
        ASSERT_EQ(run.exitCode, c.why ? 3 : 0) << qPrintable(run.errors);
        if (c.why) {
            const QString notPrinted = QStringLiteral("The label %1 was not printed: %2").arg(file, QLatin1String(c.why));
            EXPECT_TRUE(run.errors.contains(notPrinted)) << qPrintable(run.errors);
            EXPECT_TRUE(run.loggedContaining(notPrinted))
                << qPrintable(run.log.join('\n'));
        }
        EXPECT_EQ(road.bridgeCalls().filter(QStringLiteral("GetPatientfromID")).isEmpty(), !c.bridgeAskedForThePatient)
            << qPrintable(road.bridgeCalls().join('\n'));
        EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no"))) << qPrintable(run.transcript.join('\n'));
        EXPECT_EQ(run.printed.size(), c.printed) << qPrintable(run.transcript.join('\n'));
        for (const QString& line : c.logged)
            EXPECT_TRUE(run.logged(line)) << qPrintable(line) << "\n" << qPrintable(run.log.join('\n'));
        EXPECT_FALSE(run.logged(QStringLiteral("Error in Label Print")));
        if (c.reported) {
            EXPECT_TRUE(run.saidStarting(unreadable + QLatin1String(c.reported))) << qPrintable(run.transcript.join('\n'));
            EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [](const QString& l) {
                return l.startsWith(QLatin1String("### Exception ###  The data for this label could not be read"));
            }));
        } else {
            EXPECT_FALSE(run.saidStarting(unreadable)) << qPrintable(run.transcript.join('\n'));
        }
    }
}

TEST(PrintRoadBadInput, AMissingBridgeLibraryPrintsNothing)
{
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        PrintRoad road;
        road.useMissingBridge();
        const QString file = road.label(QStringLiteral("patient.lbl"));
        const QString picture = road.filePath(QStringLiteral("preview.png"));
        const RoadRun run = road.run(preview ? QStringList{QStringLiteral("--preview"), picture, file} : QStringList{file});
        ASSERT_EQ(run.exitCode, 3) << qPrintable(run.errors);
        const QString notDone = QStringLiteral("The label %1 was not %2: the clinical system is not logged in")
                                    .arg(file, preview ? QStringLiteral("previewed") : QStringLiteral("printed"));
        EXPECT_TRUE(run.said(QStringLiteral("Error box (Stavora): ") + notDone)) << qPrintable(run.transcript.join('\n'));
        EXPECT_TRUE(run.errors.contains(notDone)) << qPrintable(run.errors);
        EXPECT_TRUE(run.printed.isEmpty());
        EXPECT_FALSE(run.saidStarting(QStringLiteral("Preview:")));
        EXPECT_TRUE(run.logged(QStringLiteral("DTUI initialisation failed")));
        EXPECT_EQ(run.logged(QStringLiteral("Printing Label")), !preview);
        EXPECT_FALSE(run.logged(QStringLiteral("Printing copies: 1")));
        EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
    }
}

TEST(PrintRoadBadInput, APrinterThatCannotPrintEndsThePrintWithItsLogLine)
{
    PrintRoad road;
    road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("6")}}, PrintRoad::patientDocument(), oneAppointment());
    // The PDF printer's folder lies under a file, so no document can be made.
    const QString blocked = road.filePath(QStringLiteral("patient.xml")) + QStringLiteral("/pdf");
    const QString file = road.label(QStringLiteral("patient.lbl"));
    const RoadRun run = road.run({QStringLiteral("--pdf-folder"), blocked, file});
    ASSERT_EQ(run.exitCode, 3) << qPrintable(run.errors);
    // The user learns that nothing was printed, and why.
    const QString notPrinted = QStringLiteral("The label %1 was not printed: ").arg(file);
    EXPECT_TRUE(run.saidStarting(QStringLiteral("Error box (Stavora): ") + notPrinted)) << qPrintable(run.transcript.join('\n'));
    EXPECT_TRUE(run.errors.contains(notPrinted)) << qPrintable(run.errors);
    EXPECT_TRUE(run.logged(QStringLiteral("Printing copies: 1"))) << qPrintable(run.log.join('\n'));
    EXPECT_TRUE(run.logged(QStringLiteral("Error in Label Print")));
    EXPECT_FALSE(run.logged(QStringLiteral("Finished printing label")));
    EXPECT_TRUE(run.said(QStringLiteral("Busy afterwards: no")));
    EXPECT_TRUE(QDir(road.pdfFolder()).entryList(QDir::Files).isEmpty());
}

} // namespace
