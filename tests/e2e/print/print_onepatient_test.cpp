// One patient per print, headless: with the emulator's patient switched as
// fast as a writer can, every PDF stavora-print leaves shows one patient
// throughout (name, NHS number, appointments and the barcode's text) or is
// not there, and the run says why; and labels that would come out half
// filled fail with their reason and leave no PDF.
#include "print_road.h"

#include "platform/printing/printer_setup_file.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Two appointments whose clinicians carry who: "Alpha" gives "Dr AlphaOne" and "Dr AlphaTwo". The
// text check below tells the patients apart by these names, as well as by name and NHS number.
QList<ExchangeAppointment> appointmentsOf(const QString& who)
{
    return {{QStringLiteral("07/03/2030"), QStringLiteral("09:30"), QStringLiteral("Dr %1One").arg(who), QStringLiteral("Main")},
            {QStringLiteral("08/03/2030"), QStringLiteral("10:30"), QStringLiteral("Dr %1Two").arg(who), QStringLiteral("Main")}};
}

// What shows patient A (Mrs Jane Smith) and what shows patient B.
const QStringList MarksOfA{QStringLiteral("Jane Smith"), QStringLiteral("9434765919"), QStringLiteral("Dr AlphaOne"),
                           QStringLiteral("Dr AlphaTwo")};
// B's marks mirror A's: the name, the NHS number in digits only, and the two clinicians of
// appointmentsOf("Beta").
const QStringList MarksOfB{QStringLiteral("John Brown"), QStringLiteral("4010232137"), QStringLiteral("Dr BetaOne"),
                           QStringLiteral("Dr BetaTwo")};

// Counts how many of the marks occur anywhere in the text, each at most once however often it
// repeats. A page with only "Jane Smith" and "Dr AlphaOne" scores 2 against MarksOfA.
int marksIn(const QString& text, const QStringList& marks)
{
    int found = 0;
    for (const QString& mark : marks)
        found += text.contains(mark);
    return found;
}

TEST(OnePatientPerPrint, APatientSwitchedAsFastAsPossibleNeverMixesTwoOnALabel)
{
    PrintRoad road;
    road.useDemoBridge(appointmentsOf(QStringLiteral("Alpha")));
    const QString label = road.label(QStringLiteral("onepatient.lbl"));
    // The emulator's exchange file sits in the same folder as ZIDA.ini, the program folder. The
    // writer thread below rewrites it while the prints run.
    ExchangeFile exchange = ExchangeFile::inFolder(QFileInfo(road.filePath(QStringLiteral("ZIDA.ini"))).path());

    constexpr int Prints = 300;
    // One run holds 300 prints: the first comes from --tick all --count 1, and each of the 299
    // "--then print" pairs adds one more. The label comes last.
    QStringList arguments{QStringLiteral("--tick"), QStringLiteral("all"), QStringLiteral("--count"), QStringLiteral("1")};
    for (int i = 1; i < Prints; ++i)
        arguments << QStringLiteral("--then") << QStringLiteral("print");
    arguments << label;

    // Shared with the writer thread, hence atomic. stop is set only after run() returns, so the
    // patient keeps switching for the whole run.
    std::atomic<bool> stop{false};
    std::atomic<int> switches{0};
    std::thread writer([&] {
        // Writes B first (a starts false), then A, and so on, with no pause between writes.
        for (bool a = false; !stop; a = !a) {
            exchange.writeOpenPatient(a ? PrintRoad::patient() : PrintRoad::otherPatient(), QStringLiteral("clin01"),
                                                    appointmentsOf(a ? QStringLiteral("Alpha") : QStringLiteral("Beta")));
            ++switches;
        }
    });
    const RoadRun run = road.run(arguments);
    stop = true;
    writer.join();

    // More switches than prints shows the patient really changed while the prints ran, not just
    // before or after them.
    ASSERT_GT(switches.load(), Prints) << "the writer must switch the patient during the prints";
    ASSERT_FALSE(run.printed.isEmpty()) << qPrintable(run.errors);
    int ofA = 0, ofB = 0;
    for (const QString& pdf : run.printed) {
        const QString text = PdfText(pdf);
        const int a = marksIn(text, MarksOfA);
        const int b = marksIn(text, MarksOfB);
        // Each PDF must show all four of A's marks and none of B's, or the reverse. Any partial or
        // mixed set fails, with the file's path and text.
        ASSERT_TRUE((a == MarksOfA.size() && b == 0) || (b == MarksOfB.size() && a == 0))
            << qPrintable(pdf) << "\n" << qPrintable(text);
        // These per-patient counts are only recorded at the end, since how the prints split
        // between A and B depends on timing.
        ofA += a > 0;
        ofB += b > 0;
    }
    // A print either reached paper or said why not: the patient changed.
    const QStringList changed = run.errors.split(QLatin1Char('\n')).filter(QStringLiteral("the patient changed"));
    // Each of the 300 prints is accounted for exactly once, either as a PDF or as a refusal.
    EXPECT_EQ(run.printed.size() + changed.size(), Prints) << qPrintable(run.errors.left(4000));
    // Exit code 3 is expected exactly when some print was refused; a run in which no switch landed
    // inside a print must exit with 0.
    EXPECT_EQ(run.exitCode, changed.isEmpty() ? 0 : 3);
    if (!changed.isEmpty()) {
        EXPECT_TRUE(std::any_of(run.log.begin(), run.log.end(), [](const QString& line) {
            return line.startsWith(QLatin1String("Patient changed while printing: the print began for patient ID"))
                || line.startsWith(QLatin1String("Patient changed while printing: the Appointments document"));
        })) << qPrintable(run.log.join('\n').left(4000));
    }
    // The barcode holds the same patient's NHS number as the text.
    for (qsizetype i = 0; i < run.printed.size(); i += 25) {
        const std::string code = PdfBarcodeOf(run.printed[i], "Code128");
        const QString text = PdfText(run.printed[i]);
        // The barcode's text must occur in the same page's text and be one of the two NHS numbers,
        // which ties the symbol to the patient the words show.
        EXPECT_TRUE(text.contains(QString::fromStdString(code)) && (code == "9434765919" || code == "4010232137"))
            << code << "\n" << qPrintable(text);
    }
    RecordProperty("printed_for_A", ofA);
    RecordProperty("printed_for_B", ofB);
}

// The emulator opens a patient without appointments after one with two:
// the second label's barcode shows the second patient's NHS number, never
// the first one's.
TEST(OnePatientPerPrint, AnEmptyAppointmentListKeepsNoEarlierNHSNumber)
{
    PrintRoad road;
    road.useDemoBridge(appointmentsOf(QStringLiteral("Alpha")));
    // The first slot's caption is swapped for one showing the appointment NHS number token.
    // label() fails the test if the fixture lacks that caption.
    const QString label = road.label(QStringLiteral("onepatient.lbl"),
                                     {{QStringLiteral("Caption = 'First: [APCLINICIAN] on [APDATE]'"),
                                       QStringLiteral("Caption = 'Appointment NHS [APNHSNO]'")}});
    const RoadRun first = road.run({QStringLiteral("--tick"), QStringLiteral("all"), label});
    ASSERT_EQ(first.printed.size(), 1) << qPrintable(first.errors);
    EXPECT_EQ(PdfBarcodeOf(first.printed[0], "Code128"), "9434765919");

    // Patient B is opened with no appointments at all, and the second run passes only the label.
    ExchangeFile::inFolder(QFileInfo(road.filePath(QStringLiteral("ZIDA.ini"))).path())
        .writeOpenPatient(PrintRoad::otherPatient(), QStringLiteral("clin01"), {});
    const RoadRun second = road.run({label});
    // Zero PDFs also passes. Each PDF that is printed must carry no mark of A, and a barcode that
    // is B's number or none.
    for (const QString& pdf : second.printed) {
        const QString text = PdfText(pdf);
        EXPECT_EQ(marksIn(text, MarksOfA), 0) << qPrintable(text);
        const std::string code = PdfBarcodeOf(pdf, "Code128");
        EXPECT_TRUE(code == "4010232137" || code == "(none)") << code;
    }
}

// One failing set-up. name chooses, by substring, how the road is prepared; label is a fixture
// file (.lbl) or a job kind (folder, fifo, device, itself); arguments go before the document; why
// must appear on standard error.
struct HalfFilled {
    const char* name;
    const char* label;
    QStringList arguments;
    const char* why; // in the reason on standard error
};

TEST(OnePatientPerPrint, HalfFilledLabelsFailWithTheirReasonAndLeaveNoPDF)
{
    const QByteArray patient = PrintRoad::patientDocument();
    // Every case starts from patient A's document and one appointment on 07/03/2030 at 09:30.
    const QByteArray oneAppointment = PrintRoad::appointmentsDocument({{"Main", "07/03/2030", "09:30", "Dr One", ""}});
    const HalfFilled cases[] = {
        {"a prompt closed without a choice", "prompt.lbl", {"--prompt", "-"}, "no value was chosen for a prompt"},
        {"an appointment date that does not read", "appt1.lbl", {}, "an appointment's date or time cannot be read"},
        {"a clinical system that gives no patient", "patient.lbl", {}, "the clinical system gave no patient"},
        {"a set-up naming a printer that is not installed", "patient.lbl", {}, "which is not installed"},
        {"a picture whose data in the label is not a picture", "patient.lbl", {},
         "Picture Logo cannot be drawn: its picture data in the label file is not a picture"},
        {"a job line naming a folder", "folder", {}, "it is not a regular file"},
        {"a job line naming a FIFO", "fifo", {}, "it is not a regular file"},
        {"a job line naming a device", "device", {}, "it is not a regular file"},
        {"a job line naming the job itself", "itself", {}, "a job that is printing already"},
    };
    for (const HalfFilled& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh road for each case, so files that one case creates never reach another.
        PrintRoad road;
        const QString name = QLatin1String(c.name);
        QByteArray appointments = oneAppointment;
        QMap<QString, QString> script{{QStringLiteral("CSType"), QStringLiteral("7")}};
        // The substrings of the case name drive the set-up: "date" makes the date unreadable, "no
        // patient" scripts PatientID 0, and "not installed" replaces printer set-up 1.
        if (name.contains(QLatin1String("date")))
            appointments.replace("07/03/2030", "someday");
        if (name.contains(QLatin1String("no patient")))
            script.insert(QStringLiteral("PatientID"), QStringLiteral("0"));
        road.useFakeBridge(script, patient, appointments);
        // Prompt variable 1 offers two rooms. The prompt case's "--prompt -" answers with no
        // choice.
        road.setDefaults({}, QStringLiteral("[Promptvar1]\r\nPVAR0=Room 1\r\nPVAR1=Room 2\r\n"));
        if (name.contains(QLatin1String("not installed"))) {
            // Only the device is set in this record, naming a printer that the test expects to be
            // reported as not installed.
            PrinterSetupRecord record;
            record.device = QStringLiteral("Ghost Label Printer");
            QByteArray bytes = EncodePrinterSetupRecord(record);
            road.writeFile(QStringLiteral("printersetup1.cfg"), bytes);
        }

        QString document;
        const QString kind = QLatin1String(c.label);
        if (name.contains(QLatin1String("picture"))) {
            // The label opens without its picture; the print must not go
            // out with a blank in its place.
            document = road.label(kind, {{QStringLiteral("  object ELabel2: TELabel"),
                                          QStringLiteral("  object Logo: TEImage\r\n"
                                                         "    Left = 300\r\n"
                                                         "    Top = 100\r\n"
                                                         "    Picture.Data = {0A54504E47496D616765FFFFFFFF}\r\n"
                                                         "  end\r\n"
                                                         "  object ELabel2: TELabel")}});
        } else if (kind.endsWith(QLatin1String(".lbl"))) {
            document = road.label(kind);
        } else {
            // A label job whose one line names what is no label file.
            const QString job = road.filePath(QStringLiteral("job.lbj"));
            QString line;
            if (kind == QLatin1String("folder")) {
                line = road.filePath(QStringLiteral("folder.lbl"));
                ASSERT_TRUE(QDir().mkpath(line));
            } else if (kind == QLatin1String("fifo")) {
                line = road.filePath(QStringLiteral("fifo.lbl"));
                ASSERT_EQ(::mkfifo(QFile::encodeName(line).constData(), 0600), 0);
            } else if (kind == QLatin1String("device")) {
                line = QStringLiteral("/dev/zero");
            } else {
                // In the "itself" case the job names its own path.
                line = job;
            }
            // The job text is the named path, then "None", each followed by CRLF.
            road.writeFile(QStringLiteral("job.lbj"), (line + QStringLiteral("\r\nNone\r\n")).toUtf8());
            document = job;
        }
        const RoadRun run = road.run(QStringList(c.arguments) << document);
        // Besides exit code 3 and the reason, no "Printed:" line may appear and the PDF folder
        // must hold no file at all, so nothing was left half written.
        EXPECT_EQ(run.exitCode, 3) << qPrintable(run.errors) << qPrintable(run.transcript.join('\n'));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.why))) << qPrintable(run.errors);
        EXPECT_TRUE(run.printed.isEmpty()) << qPrintable(run.printed.join('\n'));
        EXPECT_TRUE(QDir(road.pdfFolder()).entryList(QDir::Files).isEmpty());
    }
}

// A FIFO given as the label, the job, the printer set-up or the event log is
// never waited on: the run ends, and says why.
TEST(OnePatientPerPrint, AFIFOInPlaceOfAFileIsNeverWaitedOn)
{
    PrintRoad road;
    road.useFakeBridge({{QStringLiteral("CSType"), QStringLiteral("7")}}, PrintRoad::patientDocument(), {});
    // Anything already at the path is removed first, since mkfifo fails on an existing name and
    // the same names are reused within this one folder.
    const auto fifoAt = [&](const QString& name) {
        const QString path = road.filePath(name);
        QFile::remove(path);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << qPrintable(path);
        return path;
    };
    // A FIFO given as the label or the job ends the run with exit code 1, the code this test
    // expects when the document cannot be opened.
    for (const char* name : {"fifo.lbl", "fifo.lbj"}) {
        const RoadRun run = road.run({fifoAt(QLatin1String(name))});
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(QLatin1String("it is not a regular file"))) << qPrintable(run.errors);
        EXPECT_TRUE(run.printed.isEmpty());
    }
    {
        // The label's set-up is read as the label opens: a set-up that
        // cannot be read leaves the label openable and is asked about at
        // print, as any damaged set-up is.
        fifoAt(QStringLiteral("printersetup1.cfg"));
        const RoadRun run = road.run({road.label(QStringLiteral("patient.lbl"))});
        EXPECT_NE(run.exitCode, 1) << "the label opened: " << qPrintable(run.errors);
        EXPECT_TRUE(run.saidStarting(QStringLiteral("Error question: Error loading printer configuration file ")
                                     + road.filePath(QStringLiteral("printersetup1.cfg"))))
            << qPrintable(run.transcript.join('\n'));
        EXPECT_TRUE(run.loggedContaining(QStringLiteral("cannot be read: it is not a regular file")))
            << qPrintable(run.log.join('\n'));
        // After this, printer set-up 1 no longer exists for the event-log case below.
        QFile::remove(road.filePath(QStringLiteral("printersetup1.cfg")));
    }
    {
        // The run writes its event log, so a FIFO in its place ends the run with 3 and no PDF.
        fifoAt(QStringLiteral("Eventlog.ELG"));
        const RoadRun run = road.run({road.label(QStringLiteral("patient.lbl"))});
        EXPECT_EQ(run.exitCode, 3) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(QLatin1String("is not a regular file"))) << qPrintable(run.errors);
        EXPECT_TRUE(run.printed.isEmpty());
    }
}

} // namespace
