/*
 * Builds and drives the test harness for stavora-print: PrintRoad sets up a temporary program
 * folder, registers a bridge library in a registry of its own, and runs the tool as a child
 * process. Its standard output is split into the user transcript, the "Printed:" PDF paths and the
 * event-log lines. The free functions read PDF files back through the poppler command-line tools,
 * and barcodes through zxing-cpp. A test constructs PrintRoad, which writes the printer set-up. It
 * then calls one use*Bridge and optionally setDefaults and label(), and only then run(), because
 * run() uses the registry and files these leave in the folder.
 */
#include "print_road.h"

#include "com_test_registry.h"

// Defined before the zxing-cpp header so that Result::text() gives a UTF-8 std::string, which is
// what the barcode readers below return to the tests.
#define ZX_USE_UTF8 1
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// An exitCode of -1 stands for a program that did not start, ran past its time limit, or did not
// exit normally.
struct Output {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Allows 60 s to start and timeoutMs to finish (five minutes by default). On either failure the
// process is killed and given 10 s to go, and the result keeps exitCode -1 with a "did not finish"
// note in err. Output is read only once the process has ended.
Output runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                  const QString& workingDir = {}, int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    Output o;
    if (!p.waitForStarted(60000) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(10000);
        o.err = "did not finish: " + program.toUtf8();
        return o;
    }
    // A crash gives -1 instead of whatever exit code Qt reports for a crashed process.
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// Escapes &, <, > and " so that appointment values can sit inside XML text; for example "A & B"
// becomes "A &amp; B".
QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// True when any transcript line begins with start; said() instead needs the whole line to match.
bool RoadRun::saidStarting(const QString& start) const
{
    return std::any_of(transcript.begin(), transcript.end(), [&](const QString& l) { return l.startsWith(start); });
}

PrintRoad::PrintRoad()
{
    // The registry file lives in the program folder, so each PrintRoad registers bridges apart
    // from every other one.
    registry_ = dir_.filePath(QStringLiteral("registry.ini"));
    dir_.copyFromBin(QStringLiteral("stavora-print"));
    dir_.copyFromBin(QStringLiteral("Barcode.bmp"));
    dir_.copyFromBin(QStringLiteral("pdf417.bmp"));
    // The PDF folder must exist before the set-up below, which gives its path to the PDF printer
    // device.
    QDir().mkpath(pdfFolder());

    setPrinterResolution(300);
}

// Builds a Printer with the PDF device as its only device and gives device 0 a 100 by 50 mm page
// at dpi on both axes. The result is saved as the program folder's set-up file 1, which overwrites
// any earlier one. A failed save is recorded, but the test goes on.
void PrintRoad::setPrinterResolution(int dpi)
{
    // Labels of 100 by 50 mm on the built-in PDF printer, as printer 1.
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(pdfFolder()));
    Printer printer(std::move(devices), 0);
    PrinterSettings settings;
    settings.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
    settings.resolutionX = dpi;
    settings.resolutionY = dpi;
    printer.SetPrinter(0, settings);
    if (!SavePrinterSetup(printer, PrinterSetupFileName(dir_.progDir(), 1)))
        ADD_FAILURE() << "the printer set-up could not be saved";
}

// stavora-regsvr runs with the environment that points at registry_, so the registration lands
// only in this road's registry. A non-zero exit stops the current test.
void PrintRoad::registerBridge(const QString& library)
{
    const Output o = runProgram(TempProgDir::binDir() + QStringLiteral("/stavora-regsvr"), {library},
                                environmentWithComRegistry(registry_));
    ASSERT_EQ(o.exitCode, 0) << o.out.constData() << o.err.constData();
}

// Patient A. The NHS number is stored with spaces; the label and barcode tests expect either this
// form or the digits alone, depending on the field.
ExchangePatient PrintRoad::patient()
{
    ExchangePatient p;
    p.ID = 7;
    p.Title = QStringLiteral("Mrs");
    p.Surname = QStringLiteral("Smith");
    p.Forename = QStringLiteral("Jane");
    p.Address1 = QStringLiteral("1 High Street");
    p.Postcode = QStringLiteral("AB1 2CD");
    p.NHSNo = QStringLiteral("943 476 5919");
    p.DOB = QStringLiteral("01/02/1950");
    p.Sex = QStringLiteral("F");
    return p;
}

// Patient B, with every identifying value different from patient A's, so that a text check can
// tell the two apart.
ExchangePatient PrintRoad::otherPatient()
{
    ExchangePatient p;
    p.ID = 8;
    p.Title = QStringLiteral("Mr");
    p.Surname = QStringLiteral("Brown");
    p.Forename = QStringLiteral("John");
    p.Address1 = QStringLiteral("2 Low Road");
    p.Postcode = QStringLiteral("ZZ9 9ZZ");
    p.NHSNo = QStringLiteral("401 023 2137");
    p.DOB = QStringLiteral("03/04/1960");
    p.Sex = QStringLiteral("M");
    return p;
}

// Opens patient A for clinician "clin01" in the emulator's exchange file in the program folder,
// then registers the demonstration bridge library.
void PrintRoad::useDemoBridge(const QList<ExchangeAppointment>& appointments)
{
    ExchangeFile::inFolder(dir_.path()).writeOpenPatient(patient(), QStringLiteral("clin01"), appointments);
    registerBridge(builtServerLibrary(QStringLiteral("libDemoBridge.so")));
}

// Writes fakebridge.ini: PatientFile and ApptsFile default to patient.xml and appts.xml unless the
// script names them, then each script entry follows as key=value. For example, {CSType: 7} gives
// "[bridge]\nApptsFile=appts.xml\nCSType=7\nPatientFile=patient.xml\n". Both documents are always
// written under the default names.
void PrintRoad::useFakeBridge(const QMap<QString, QString>& script, const QByteArray& patientDocument,
                              const QByteArray& appointmentsDocument)
{
    QByteArray ini = "[bridge]\n";
    if (!script.contains(QStringLiteral("PatientFile")))
        ini += "PatientFile=patient.xml\n";
    if (!script.contains(QStringLiteral("ApptsFile")))
        ini += "ApptsFile=appts.xml\n";
    for (auto it = script.begin(); it != script.end(); ++it)
        ini += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    dir_.writeFile(QStringLiteral("fakebridge.ini"), ini);
    dir_.writeFile(QStringLiteral("patient.xml"), patientDocument);
    dir_.writeFile(QStringLiteral("appts.xml"), appointmentsDocument);
    registerBridge(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/libFakePrintBridge.so"));
}

// Registers a copy of the fake bridge and then deletes it, so the registry names a library file
// that is no longer there.
void PrintRoad::useMissingBridge()
{
    const QString copy = dir_.filePath(QStringLiteral("libGone.so"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("STAVORA_TEST_BIN_DIR") + QStringLiteral("/libFakePrintBridge.so"), copy));
    registerBridge(copy);
    ASSERT_TRUE(QFile::remove(copy));
}

// Uses CRLF line ends: lines {"a=1"} give "[Defaults]\r\na=1\r\n" followed by moreSections
// unchanged; an empty list gives "[Defaults]\r\n\r\n".
void PrintRoad::setDefaults(const QStringList& lines, const QString& moreSections)
{
    dir_.writeFile(QStringLiteral("Stavora.ini"),
                   ("[Defaults]\r\n" + lines.join(QStringLiteral("\r\n")) + "\r\n" + moreSections).toUtf8());
}

// Each replacement key must occur in the fixture, otherwise the test records a failure. Every
// occurrence of the key is replaced, and the result is written under the fixture's own name. The
// returned path is the copy in the program folder.
QString PrintRoad::label(const QString& fixture, const QMap<QString, QString>& replacements)
{
    QFile in(TempProgDir::fixturesDir() + QStringLiteral("/print/") + fixture);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(fixture);
    QString text = QString::fromUtf8(in.readAll());
    for (auto it = replacements.begin(); it != replacements.end(); ++it) {
        EXPECT_TRUE(text.contains(it.key())) << qPrintable(it.key());
        text.replace(it.key(), it.value());
    }
    return dir_.writeFile(fixture, text.toUtf8());
}

RoadRun PrintRoad::run(const QStringList& arguments, int timeoutMs)
{
    QProcessEnvironment env = environmentWithComRegistry(registry_);
    // The offscreen platform lets the tool's windows and previews run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Output o = runProgram(dir_.filePath(QStringLiteral("stavora-print")),
                                QStringList{QStringLiteral("--pdf-folder"), pdfFolder()} + arguments, env, dir_.path(),
                                timeoutMs);
    RoadRun r;
    r.exitCode = o.exitCode;
    r.errors = QString::fromUtf8(o.err);
    // Lines before "--- Event log ---" are either "Printed: <path>" or transcript lines, and blank
    // lines are dropped. After the marker, only the text after the first " - " is kept, so
    // "01/01/2030 09:00:00 - Printing Label" is logged as "Printing Label". A log line without " -
    // " is dropped.
    bool inLog = false;
    for (const QString& line : QString::fromUtf8(o.out).split(QLatin1Char('\n'))) {
        if (line == QLatin1String("--- Event log ---")) {
            inLog = true;
        } else if (inLog) {
            const qsizetype dash = line.indexOf(QLatin1String(" - "));
            if (dash >= 0)
                r.log << line.mid(dash + 3);
        } else if (line.startsWith(QLatin1String("Printed: "))) {
            // Nine characters is the length of "Printed: ".
            r.printed << line.mid(9);
        } else if (!line.isEmpty()) {
            r.transcript << line;
        }
    }
    return r;
}

QStringList PrintRoad::bridgeCalls() const
{
    // Each call the fake bridge recorded, one per non-blank line of fakebridge-calls.txt.
    return QString::fromUtf8(dir_.readFile(QStringLiteral("fakebridge-calls.txt"))).split('\n', Qt::SkipEmptyParts);
}

// The same person as patient(), as the fake bridge's patient document, with the NHS number in
// digits only.
QByteArray PrintRoad::patientDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Patient><PatientData><ID>7</ID><Title>Mrs</Title>"
           "<Surname>Smith</Surname><Forename>Jane</Forename><PreviousName></PreviousName><Sex>F</Sex>"
           "<TelNo></TelNo><MobTelNo></MobTelNo><DOB>01/02/1950</DOB><NHSNo>9434765919</NHSNo>"
           "<Address1>1 High Street</Address1><Address2></Address2><Address3></Address3><Address4></Address4>"
           "<Address5></Address5><Postcode>AB1 2CD</Postcode><RegisteredGP></RegisteredGP><UsualGP></UsualGP>"
           "</PatientData></Patient>\r\n";
}

// The document's patient header is always patient A's, whatever the appointments. Each appointment
// becomes one Appointment element with its five fields escaped.
QByteArray PrintRoad::appointmentsDocument(const QList<Appointment>& appointments)
{
    QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Appointments><Patient>"
                                 "<PatientName>Mrs Jane Smith</PatientName><NHSNo>9434765919</NHSNo></Patient>");
    for (const Appointment& a : appointments)
        doc += QStringLiteral("<Appointment><Site>%1</Site><Date>%2</Date><Time>%3</Time><Clinician>%4</Clinician>"
                              "<Reason>%5</Reason></Appointment>")
                   .arg(xmlText(a.site), xmlText(a.date), xmlText(a.time), xmlText(a.clinician), xmlText(a.reason));
    doc += QStringLiteral("</Appointments>\r\n");
    return doc.toUtf8();
}

QString PdfText(const QString& file)
{
    // Passing "-" as the output file makes pdftotext write the text to standard output; -layout
    // keeps the text's placement on the page.
    const Output o = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(o.exitCode, 0) << o.err.constData();
    return QString::fromUtf8(o.out);
}

int PdfPages(const QString& file)
{
    const Output o = runProgram(QStringLiteral("pdfinfo"), {file}, QProcessEnvironment::systemEnvironment());
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
              .match(QString::fromUtf8(o.out));
    // Returns the number from pdfinfo's "Pages:" line, or -1 when there is no such line, for
    // instance when pdfinfo failed.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

namespace {

QImage firstPage(const QString& file)
{
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("page"));
    // Renders page 1 only at 300 dpi. -singlefile names the output prefix.png without a page
    // suffix, and the image is loaded before the temporary folder goes away on return.
    const Output o = runProgram(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), file, prefix},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(o.exitCode, 0) << o.err.constData();
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

std::string PdfBarcodeOf(const QString& file, const char* format)
{
    // An empty image from a failed render is reported as "(no page)", which is different from
    // "(none)" for a page without a symbol.
    const QImage gray = firstPage(file).convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return "(no page)";
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Searches for the named format only, at full size (no downscaling), with the slower and more
    // thorough search. Only the first symbol is kept.
    hints.setFormats(ZXing::BarcodeFormatFromString(format));
    hints.setTryHarder(true);
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? r.text() : std::string("(none)");
}

std::vector<std::string> PdfBarcodes(const QString& file)
{
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("page"));
    const Output o = runProgram(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), file, prefix},
                                QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(o.exitCode, 0) << o.err.constData();
    // Renders the same way as firstPage and hands the picture to ImageBarcodes, so it gives at
    // most one Code 128 and one PDF417 text.
    return ImageBarcodes(QImage(prefix + QStringLiteral(".png")));
}

std::vector<std::string> ImageBarcodes(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    std::vector<std::string> texts;
    // One symbology at a time: a linear code found on several scan lines
    // must not be compared with a stacked one.
    for (const ZXing::BarcodeFormat format : {ZXing::BarcodeFormat::Code128, ZXing::BarcodeFormat::PDF417}) {
        ZXing::DecodeHints hints;
        hints.setFormats(format);
        hints.setTryHarder(true);
        hints.setTryDownscale(false);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);
        if (r.isValid())
            texts.push_back(r.text());
    }
    // Sorting makes the result independent of the order in which formats are tried; for example
    // {"Smith|Jane|943 476 5919", "943 476 5919"} comes back with the shorter text first.
    std::sort(texts.begin(), texts.end());
    return texts;
}
