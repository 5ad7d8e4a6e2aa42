// The printing road of a label window with a scripted shell and user: what
// happens when a printer or an element fails part-way, when the bridge's
// answer cannot be read after a good one, and the preview's Print button.
#include "print_support.h"

#include "label/document/elementaccess.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

// Must be defined before the zxing-cpp header is read to select its UTF-8 std::string interface.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <map>

#include <gtest/gtest.h>

namespace printtest {
namespace {

// A PDF printer whose Nth document cannot be delivered.
class FailingPdfDevice : public PdfPrinterDevice {
public:
    // StartJob calls are counted from 1. Only the `failingJob_`-th job is wrapped: its pages draw
    // normally, but Finish throws EPrinter. With 2, the first document is delivered and the second
    // fails.
    FailingPdfDevice(const QString& folder, int failingJob) : PdfPrinterDevice(folder), failingJob_(failingJob) {}

    std::unique_ptr<PrintJob> StartJob(const PrinterSettings& settings, const QString& title) override
    {
        auto job = PdfPrinterDevice::StartJob(settings, title);
        if (++jobs != failingJob_)
            return job;
        return std::make_unique<FailingJob>(std::move(job));
    }
    int jobs = 0;

private:
    class FailingJob : public PrintJob {
    public:
        explicit FailingJob(std::unique_ptr<PrintJob> job) : job_(std::move(job)) {}
        Canvas& canvas() override { return job_->canvas(); }
        void NewPage() override { job_->NewPage(); }
        // Finish throws instead of delivering. Abort still reaches the wrapped job, so the
        // printing road can discard it; being noexcept, it can run during that cleanup.
        void Finish() override { throw EPrinter(QStringLiteral("The printer went away")); }
        void Abort() noexcept override { job_->Abort(); }

    private:
        std::unique_ptr<PrintJob> job_;
    };
    int failingJob_;
};

TEST(PrintRoadInProcess, APrinterFailingOnTheSecondPageEndsThePrintAndLeavesTheWindowIdle)
{
    PrintFixture f;
    // The failing device replaces the host's printer, and the setup is rebuilt on the new printer
    // object because it is built on a printer.
    auto device = std::make_unique<FailingPdfDevice>(f.labelHost.dir.path(), 2);
    FailingPdfDevice* failing = device.get();
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::move(device));
    f.labelHost.printer = std::make_unique<Printer>(std::move(devices), 0);
    f.labelHost.setup = std::make_unique<PrinterSetup>(*f.labelHost.printer);

    f.host.appointmentsDocument = AppointmentsDocument({"Dr One", "Dr Two", "Dr Three", "Dr Four", "Dr Five"});
    auto window = f.open(QStringLiteral("appt2.lbl"));
    window->PrintWithData();

    // With five appointments on a two-slot label, the second job fails. One PDF, holding Dr Two,
    // and no third StartJob show the print ended there; the window, the choice dialog and the
    // printer are all left idle.
    EXPECT_EQ(failing->jobs, 2) << "nothing more is printed after the failure";
    const QStringList printed = f.printed();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(PdfText(printed[0]).contains(QLatin1String("Dr Two")));
    EXPECT_EQ(f.host.log.count(QStringLiteral("Error in Label Print")), 1);
    EXPECT_EQ(f.host.log.count(QStringLiteral("Finished printing label")), 2);
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(f.state.ChoiceDialog, nullptr) << "the choice serves one print only";
    EXPECT_FALSE(f.labelHost.printer->Printing());
}

TEST(PrintRoadInProcess, AnElementThatCannotDrawLeavesNoPageAndTheElementAsItWas)
{
    PrintFixture f;
    // A surname no PDF417 symbol can hold.
    f.host.patientDocument = PatientDocument(QString(3000, QLatin1Char('X')));
    TMDILabel window(f.labelHost, f.dialogs);
    window.SetPrinting(&f.printing);
    auto* text = qobject_cast<TELabel*>(window.CreateElement(QStringLiteral("TELabel")));
    text->SetText(QStringLiteral("[FORENAME]"));
    Control* code = window.CreateElement(QStringLiteral("TEStPDF417Barcode"));
    ElementAccess::setCode(code, QStringLiteral("[SURNAME]"));

    window.PrintWithData();
    EXPECT_TRUE(f.printed().isEmpty()) << "half a label never reaches the paper";
    EXPECT_TRUE(f.host.log.contains(QStringLiteral("Error in Label Print")));
    EXPECT_FALSE(f.host.log.contains(QStringLiteral("Finished printing label")));
    EXPECT_FALSE(window.Busy());
    // After the failure the code element holds its token again, not the substituted surname, so
    // the next print can fill it afresh.
    EXPECT_EQ(ElementAccess::code(code), QStringLiteral("[SURNAME]"));
    EXPECT_FALSE(f.labelHost.printer->Printing());

    // The next print, with data that fits, goes through.
    f.host.patientDocument = PatientDocument(QStringLiteral("Smith"));
    window.PrintWithData();
    EXPECT_EQ(f.printed().size(), 1);
}

// After a good print, a broken patient document prints nothing, gives the user one report and
// leaves no surname in the shared state. An empty document then counts as no patient: the label
// prints with blank fields.
TEST(PrintRoadInProcess, AnAnswerThatCannotBeReadNeverLeavesTheLastPatientsData)
{
    PrintFixture f;
    auto window = f.open(QStringLiteral("patient.lbl"));
    window->PrintWithData();
    ASSERT_EQ(f.printed().size(), 1);
    EXPECT_TRUE(PdfText(f.printed()[0]).contains(QLatin1String("Name: Smith, Jane")));

    // The next patient's document is broken: nothing is printed, the user
    // is told, and nothing of Mrs Smith is kept for the next print.
    f.host.patientDocument = QStringLiteral("<Patient><PatientData><Surname>Jones");
    window->PrintWithData();
    EXPECT_EQ(f.printed().size(), 1);
    ASSERT_EQ(f.host.reports.size(), 1);
    EXPECT_EQ(f.host.reports[0], QStringLiteral("The data for this label could not be read from the clinical system: "
                                                "the Patient document is not well-formed XML"));
    EXPECT_TRUE(f.state.Patient.Surname().isEmpty());
    EXPECT_TRUE(f.host.log.contains(QStringLiteral("Error in GetData")));

    // An empty answer is no patient: the label prints with empty fields.
    f.host.patientDocument.clear();
    window->PrintWithData();
    ASSERT_EQ(f.printed().size(), 2);
    EXPECT_FALSE(PdfText(f.printed()[1]).contains(QLatin1String("Smith")));
}

// The first print shows the appointment NHS number grouped as "401 023 2137". With an empty
// appointments answer, the label has only that token and no appointment, so nothing prints, the
// user is told on top, and the state's NHS number is blank rather than the earlier one.
TEST(PrintRoadInProcess, AnAppointmentListWithoutADocumentCarriesNoEarlierNHSNumber)
{
    PrintFixture f;
    auto window = f.open(QStringLiteral("apnhsno.lbl"));
    f.host.patientDocument = PatientDocument(QStringLiteral("Smith"), QStringLiteral("4010232137"));
    f.host.appointmentsDocument = AppointmentsDocument({"Dr One"}, QStringLiteral("4010232137"));
    window->PrintWithData();
    ASSERT_EQ(f.printed().size(), 1);
    EXPECT_TRUE(PdfText(f.printed()[0]).contains(QLatin1String("401 023 2137")));

    f.host.appointmentsDocument.clear();
    window->PrintWithData();
    ASSERT_EQ(f.printed().size(), 1) << "only the appointment token, and no appointment: nothing to print";
    EXPECT_TRUE(f.state.Appointments.NHSNo().trimmed().isEmpty()) << qPrintable(f.state.Appointments.NHSNo());
    EXPECT_TRUE(f.ui.shown.contains(QStringLiteral("on top: No appointments found")));
}

TEST(PrintRoadInProcess, PreviewsPrintButtonPrintsTheHeldDataWhileThePreviewStaysBusy)
{
    PrintFixture f;
    f.host.appointmentsDocument = AppointmentsDocument({"Dr One", "Dr Two", "Dr Three"});
    auto window = f.open(QStringLiteral("appt2.lbl"));
    bool busyAfterPrint = false;
    // Inside the preview, each hot key beeps because the window is busy, which makes two beeps.
    // The Print button prints the held appointments without a new fetch, and the window stays busy
    // until the preview closes.
    f.ui.duringPreview = [&](TPreviewfrm& preview) {
        window->DoHotKey(TMDILabel::FromHotkey);
        preview.PrintButtonClick();
        busyAfterPrint = window->Busy();
        window->DoHotKey(TMDILabel::FromHotkey);
    };
    window->PreviewLabel();

    EXPECT_EQ(f.ui.shown.count(QStringLiteral("beep")), 2) << qPrintable(f.ui.shown.join('\n'));
    EXPECT_EQ(f.ui.shown.mid(0, 2), (QStringList{QStringLiteral("to front"),
                                                  QStringLiteral("warning: More than 1 appointment was found for Mrs "
                                                                 "Jane Smith\r\rIn preview mode, only the first "
                                                                 "appointment slip will be shown")}));
    EXPECT_TRUE(busyAfterPrint);
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(f.host.appointmentFetches, 1) << "the Print button fetches nothing";
    EXPECT_FALSE(f.ui.shown.contains(QStringLiteral("Appointments for Mrs Jane Smith")));
    const QStringList printed = f.printed();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(PdfText(printed[1]).contains(QLatin1String("Dr Three")));
    EXPECT_FALSE(f.ui.previewImage.isNull());
}

TEST(PrintRoadInProcess, ThePrologueStopsWithoutAPatientOrWarnsWithoutTheLogin)
{
    {
        PrintFixture f;
        f.host.patientId = 0;
        auto window = f.open(QStringLiteral("patient.lbl"));
        window->SetWarnIfNoPatient(true);
        window->PrintWithData();
        window->PreviewLabel();
        EXPECT_EQ(f.ui.shown.count(QStringLiteral("warning: No patient is selected in the clinical system")), 2);
        EXPECT_TRUE(f.printed().isEmpty());
        EXPECT_EQ(f.host.promptClears, 2);
    }
    {
        // Without the clinical login a label with patient fields still
        // prints, after the report.
        PrintFixture f;
        // Login unused and not logged in: the report is raised once, no patient is fetched, and
        // the label still prints.
        f.host.useLogin = false;
        f.host.loggedIn = false;
        auto window = f.open(QStringLiteral("patient.lbl"));
        window->PrintWithData();
        EXPECT_EQ(f.host.reports, QStringList{QStringLiteral("FDW login disabled and non appointment field found")});
        EXPECT_EQ(f.host.patientFetches, 0);
        EXPECT_EQ(f.printed().size(), 1);
    }
}

TEST(PrintRoadInProcess, ALabelWithoutTextElementsStillPrintsItsCodes)
{
    PrintFixture f;
    TMDILabel window(f.labelHost, f.dialogs);
    window.SetPrinting(&f.printing);
    // A label with no text elements, only a Code barcode of "[SURNAME]" at 200 by 80.
    Control* code = window.CreateElement(QStringLiteral("TEStBarcode"));
    code->SetBounds(40, 40, 200, 80);
    ElementAccess::setCode(code, QStringLiteral("[SURNAME]"));
    window.PrintWithData();
    ASSERT_EQ(f.printed().size(), 1);
    // The bars are on the page: far more dark than the corner dot.
    EXPECT_GT(DarkPixels(f.printed()[0]), 2000);
}

} // namespace
} // namespace printtest

namespace printtest {
namespace {

// What `pdfimages -list` says of how each picture in the file is encoded.
QStringList PictureEncodings(const QString& file)
{
    // `pdfimages -list` prints two header lines, which are skipped; the ninth column is the
    // encoding. Lines with fewer fields, such as the trailing blank line, are skipped.
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    QStringList encodings;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 8)
            encodings << f[8];
    }
    return encodings;
}

// A picture read from a lossless file reaches the PDF without lossy
// compression; a JPEG may stay one.
TEST(PrintRoadInProcess, PicturesFromLosslessFilesStayLosslessInThePdf)
{
    // A photograph-like picture: many colours, so no shortcut for
    // two-colour pictures applies.
    QImage photo(120, 80, QImage::Format_RGB32);
    // Red is x*2 (up to 238), green is y*3 (up to 237) and blue is x*y mod 256, giving thousands
    // of colours.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, format));
        TPicture picture;
        // The picture is loaded from the encoded bytes, so it carries its source format into the
        // print.
        picture.LoadFromData(bytes);

        PrintFixture f;
        TMDILabel window(f.labelHost, f.dialogs);
        window.SetPrinting(&f.printing);
        auto* image = qobject_cast<TEImage*>(window.CreateElement(QStringLiteral("TEImage")));
        ASSERT_NE(image, nullptr);
        image->SetPicture(picture);
        image->SetBounds(20, 20, 120, 80);
        window.PrintWithData();
        ASSERT_EQ(f.printed().size(), 1);
        const QStringList encodings = PictureEncodings(f.printed()[0]);
        ASSERT_FALSE(encodings.isEmpty());
        // A JPEG source must appear as a jpeg image, while PNG and BMP sources must not.
        if (QByteArray(format) == "JPEG")
            EXPECT_TRUE(encodings.contains(QStringLiteral("jpeg"))) << qPrintable(encodings.join(' '));
        else
            EXPECT_FALSE(encodings.contains(QStringLiteral("jpeg"))) << qPrintable(encodings.join(' '));
    }
}


// Where zxing-cpp finds each symbol of a picture: its format's name and the
// bounding box of its corners.
std::map<std::string, QRect> SymbolBoxes(const QImage& image)
{
    // The image is converted to 8-bit grey and viewed with its own bytes-per-line, since scan
    // lines may be padded. Downscaling is off so that corner positions stay in the image's pixels.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    hints.setTryDownscale(false);
    std::map<std::string, QRect> boxes;
    // Each symbol's box is the union of 1-by-1 rectangles at its corner points. The map is keyed
    // by format, so a second symbol of one format replaces the first; the test needs exactly two
    // entries.
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        QRect box;
        for (const auto& p : r.position())
            box |= QRect(p.x, p.y, 1, 1);
        boxes[ZXing::ToString(r.format())] = box;
    }
    return boxes;
}

// The preview draws the page as the printer does: at the printer's
// resolution its symbols lie where the printed page's do, within a module.
TEST(PrintRoadInProcess, PreviewAndPrintedPageAgreeWithinAModule)
{
    PrintFixture f;
    f.labelHost.saveSetup(1, 0, PageSettings(100, 50, 300, 300));
    auto window = f.open(QStringLiteral("codes.lbl"));
    // The saved setup is applied before the preview, so preview and print use the same page
    // settings.
    window->ApplyPrinterSetup();
    window->PreviewLabel();
    const QImage preview = f.ui.previewPage;
    ASSERT_FALSE(preview.isNull()) << qPrintable(f.ui.shown.join('\n')) << f.ui.previewImage.width();
    // Dots per metre are converted to dots per inch using 0.0254 metres per inch: 11811 gives 300.
    const int dpi = qRound(preview.dotsPerMeterX() * 0.0254);
    window->PrintWithData();
    ASSERT_EQ(f.printed().size(), 1);

    QTemporaryDir out;
    QProcess p;
    // Anti-aliasing is turned off for text and vectors so module edges are hard, like the
    // preview's.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
                                         QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), f.printed()[0],
                                         out.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage printed(out.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(printed.isNull());

    const auto previewBoxes = SymbolBoxes(preview);
    const auto printedBoxes = SymbolBoxes(printed);
    ASSERT_EQ(printedBoxes.size(), 2u);
    ASSERT_EQ(previewBoxes.size(), 2u);
    // A module: the larger of the PDF417's (one dot at the screen's 96 dpi)
    // and Code 128's smallest (a hundredth of an inch).
    const int module = std::max(dpi / 96, dpi / 100);
    // Every edge of each printed symbol's box must lie within one module of the same symbol's box
    // in the preview.
    for (const auto& [format, box] : printedBoxes) {
        SCOPED_TRACE(format);
        const QRect seen = previewBoxes.at(format);
        EXPECT_LE(std::abs(seen.left() - box.left()), module);
        EXPECT_LE(std::abs(seen.top() - box.top()), module);
        EXPECT_LE(std::abs(seen.right() - box.right()), module);
        EXPECT_LE(std::abs(seen.bottom() - box.bottom()), module);
    }
}

} // namespace
} // namespace printtest
