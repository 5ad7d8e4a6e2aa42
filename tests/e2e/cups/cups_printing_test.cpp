// The program's printer on a real CUPS queue: a private scheduler, a label
// printer whose PPD takes custom sizes, and the file its queue writes after
// CUPS's own filters, read back with poppler's tools.

#include "pdf_oracle.h"
#include "required_environment.h"
#include "private_cupsd.h"
#include "platform/canvas.h"
#include "platform/printing/printer.h"
#include "label/ui/printersetupdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <QtMath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The label printer's PPD (label-printer.ppd): its make and model, default
// label and hardware margins in points. Left and top are below Qt's own
// 10-point margins, so a printable area that is not the device's shows.
const QString LabelPrinterModel = QStringLiteral("Stavora Test Label Printer");
const QSizeF PpdDefaultLabel(252, 102);
constexpr double PpdLeft = 4, PpdTop = 6, PpdRight = 14, PpdBottom = 12;

int dots(double points, int dpi)
{
    return qRound(points * dpi / 72.0);
}

// The mark drawn on the n-th page of a document (0-based), in printer dots:
// sized in 600-dpi units so every resolution gets the same shape.
QRect markOf(int page, int dpi)
{
    auto d = [dpi](int units) { return units * dpi / 600; };
    return QRect(d(40 + 160 * page), d(40), d(120), d(80));
}

QString textOf(int page)
{
    return QStringLiteral("LABEL PAGE %1").arg(page + 1);
}

// Draws the page's mark and text; returns the text's cell in printer dots.
QRect drawPage(Canvas& canvas, int page, int dpi)
{
    Brush solid;
    solid.SetColor(Qt::black);
    canvas.SetBrush(solid);
    canvas.FillRect(Rect::FromQRect(markOf(page, dpi)));
    Font f;
    f.SetName(QStringLiteral("Arial"));
    canvas.SetFont(f);
    canvas.font().SetHeight(-(80 * dpi / 600));
    canvas.brush().SetStyle(Brush::bsClear);
    const QPoint at(40 * dpi / 600, 200 * dpi / 600);
    canvas.TextOut(at.x(), at.y(), textOf(page));
    return QRect(at, canvas.TextExtent(textOf(page)));
}

// The mark is dark and the band around it light, to within `tolerance`
// pixels either way.
::testing::AssertionResult markAt(const QImage& img, const QRect& mark, int tolerance)
{
    if (img.isNull())
        return ::testing::AssertionFailure() << "page not rasterised";
    const QRect inner = mark.adjusted(tolerance, tolerance, -tolerance, -tolerance);
    const QRect outer = mark.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QRect band = outer.adjusted(-4, -4, 4, 4);
    if (!img.rect().contains(band))
        return ::testing::AssertionFailure() << "the mark's place is off the page";
    int lightInside = 0, darkOutside = 0;
    QRect ink;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const bool dark = pdf_oracle::isDark(img.pixel(x, y));
            if (dark)
                ink |= QRect(x, y, 1, 1);
            if (inner.contains(x, y) && !dark)
                ++lightInside;
            else if (!outer.contains(x, y) && dark)
                ++darkOutside;
        }
    if (lightInside == 0 && darkOutside == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << lightInside << " light pixels inside and " << darkOutside
                                         << " dark pixels around the mark expected at (" << mark.x() << ","
                                         << mark.y() << ") " << mark.width() << "x" << mark.height()
                                         << "; ink there at (" << ink.x() << "," << ink.y() << ") " << ink.width()
                                         << "x" << ink.height();
}

// The text's ink lies in its cell (to within `tolerance`) and spans most of
// it: neither moved nor scaled on the way.
::testing::AssertionResult textAt(const QImage& img, const QRect& cell, int tolerance)
{
    if (img.isNull())
        return ::testing::AssertionFailure() << "page not rasterised";
    const QRect allowed = cell.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QRect band = allowed.adjusted(-4, -4, 4, 4).intersected(img.rect());
    QRect ink;
    int stray = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (pdf_oracle::isDark(img.pixel(x, y))) {
                ink |= QRect(x, y, 1, 1);
                stray += allowed.contains(x, y) ? 0 : 1;
            }
    if (stray == 0 && ink.width() > cell.width() * 8 / 10 && ink.height() > cell.height() / 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text cell (" << cell.x() << "," << cell.y() << ") " << cell.width()
                                         << "x" << cell.height() << " but ink at (" << ink.x() << "," << ink.y()
                                         << ") " << ink.width() << "x" << ink.height() << ", " << stray
                                         << " pixels outside";
}

QString pageText(const QString& file, int page)
{
    return pdf_oracle::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                             QStringLiteral("-l"), QString::number(page), file,
                                                             QStringLiteral("-")});
}

bool near(const QSizeF& a, const QSizeF& b, double tolerance)
{
    return qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

// One scheduler for the whole run: the CUPS library keeps the first server
// it was pointed at, so every test meets the same one, each on queues of its
// own.
class CupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        unavailable_ = PrivateCupsd::unavailableReason();
        if (!unavailable_.isEmpty())
            return;
        cupsd_ = std::make_unique<PrivateCupsd>();
        if (!cupsd_->start())
            return;
        // Before anything in this process asks CUPS anything. The user's own
        // printer choices (lpoptions in the home folder, PRINTER, LPDEST)
        // would pick another default queue.
        qputenv("CUPS_SERVER", cupsd_->server().toLocal8Bit());
        qputenv("HOME", cupsd_->folder().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }

    void TearDown() override { cupsd_.reset(); }

    static QString unavailable_;
    static std::unique_ptr<PrivateCupsd> cupsd_;
};

QString CupsEnvironment::unavailable_;
std::unique_ptr<PrivateCupsd> CupsEnvironment::cupsd_;

[[maybe_unused]] ::testing::Environment* const cupsEnvironment =
    ::testing::AddGlobalTestEnvironment(new CupsEnvironment);

class CupsQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CupsEnvironment::unavailable_.isEmpty())
            STAVORA_UNAVAILABLE() << "no private CUPS scheduler can run here: "
                         << CupsEnvironment::unavailable_.toStdString();
        ASSERT_TRUE(CupsEnvironment::cupsd_ && CupsEnvironment::cupsd_->isRunning())
            << (CupsEnvironment::cupsd_ ? (CupsEnvironment::cupsd_->error() + QLatin1Char('\n') +
                                           CupsEnvironment::cupsd_->log())
                                              .toStdString()
                                        : std::string());
    }

    static PrivateCupsd& cupsd() { return *CupsEnvironment::cupsd_; }

    // Adds a label printer queue of this test's own; returns the file its
    // jobs become.
    static QString addQueue(const QString& name, const QStringList& lpadminArgs = {})
    {
        const QString out = QDir(cupsd().folder()).filePath(QStringLiteral("out/%1.pdf").arg(name));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(out).path()));
        EXPECT_TRUE(cupsd().addFileQueue(name, QStringLiteral(STAVORA_LABEL_PPD), out, lpadminArgs))
            << cupsd().error().toStdString();
        return out;
    }

    // The program's printer over the desktop's queues alone, `queue` current.
    static std::unique_ptr<Printer> printerOn(const QString& queue)
    {
        PrinterOptions options;
        options.pdfPrinter = false;
        auto printer = std::make_unique<Printer>(options);
        const int index = printer->IndexOf(queue);
        if (index < 0)
            return nullptr;
        printer->SetPrinterIndex(index);
        return printer;
    }

    // Waits for the queue to finish and says whether the job became a file.
    static ::testing::AssertionResult printed(const QString& out)
    {
        if (!cupsd().waitUntilIdle())
            return ::testing::AssertionFailure() << cupsd().error().toStdString() << "\n"
                                                 << cupsd().log().toStdString();
        if (!QFile::exists(out))
            return ::testing::AssertionFailure() << "the queue wrote no file\n" << cupsd().log().toStdString();
        return ::testing::AssertionSuccess();
    }
};

// ---- label documents through the queue -------------------------------------------

struct LabelCase {
    const char* name;
    QPageSize pageSize;
    TPrinterOrientation orientation;
    int dpi;
    int pages, copies;
    bool collate;
    std::vector<int> pageOrder; // which document page each sheet shows
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class CupsLabelJob : public CupsQueue, public ::testing::WithParamInterface<LabelCase> {};

// A document becomes the sheets the queue writes: its label size (to the
// whole point Qt and CUPS round to), the copies in the order asked, each page
// with its text and its mark where it was drawn, measured from the corner of
// the printer's printable area.
TEST_P(CupsLabelJob, ComesOutOfTheQueueAtItsSizeWithItsMarksWhereDrawn)
{
    const LabelCase& c = GetParam();
    const QString queue = QStringLiteral("Job%1").arg(QLatin1String(c.name));
    const QString out = addQueue(queue);
    auto printer = printerOn(queue);
    ASSERT_TRUE(printer) << "the queue is not among the printers";

    PrinterSettings s;
    s.pageSize = c.pageSize;
    s.orientation = c.orientation;
    s.resolutionX = s.resolutionY = c.dpi;
    s.copies = c.copies;
    s.collate = c.collate;
    printer->SetSettings(s);
    const PageMetrics m = printer->Metrics();
    EXPECT_EQ(PrinterPixelsPerInchX(*printer), c.dpi);
    if (c.orientation == poPortrait) {
        // The printable area is the one the PPD gives, not Qt's own margins.
        EXPECT_EQ(m.offsetX, dots(PpdLeft, c.dpi));
        EXPECT_EQ(m.offsetY, dots(PpdTop, c.dpi));
        EXPECT_NEAR(m.pageWidth, m.physicalWidth - dots(PpdLeft + PpdRight, c.dpi), 1);
        EXPECT_NEAR(m.pageHeight, m.physicalHeight - dots(PpdTop + PpdBottom, c.dpi), 1);
    }

    printer->SetTitle(QStringLiteral("Label %1").arg(QLatin1String(c.name)));
    printer->BeginDoc();
    std::vector<QRect> cells;
    for (int p = 0; p < c.pages; ++p) {
        if (p > 0)
            printer->NewPage();
        cells.push_back(drawPage(printer->canvas(), p, c.dpi));
    }
    printer->EndDoc();
    ASSERT_TRUE(printed(out));

    const pdf_oracle::Info info = pdf_oracle::info(out);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    ASSERT_EQ(info.pages, int(c.pageOrder.size()));
    QSizeF document = QSizeF(c.pageSize.sizePoints());
    if (c.orientation == poLandscape)
        document.transpose();
    for (int i = 0; i < info.pages; ++i) {
        SCOPED_TRACE(QStringLiteral("sheet %1").arg(i + 1).toStdString());
        ASSERT_LT(size_t(i), info.pageSizes.size());
        const QSizeF sheet = info.pageSizes[size_t(i)];
        // A landscape label may come out on a sheet fed the other way, the
        // page turned onto it with its top on the sheet's left (Plus90).
        const bool turned = c.orientation == poLandscape && sheet.width() < sheet.height();
        EXPECT_TRUE(near(turned ? sheet.transposed() : sheet, document, 1.0))
            << sheet.width() << " x " << sheet.height() << " pt for a " << document.width() << " x "
            << document.height() << " pt label";
        // CUPS makes a custom sheet of its own rounding, up to a point short
        // of the document, and centres the document on it: that much room,
        // and a pixel, for where things land.
        const QSizeF shortfall = document - (turned ? sheet.transposed() : sheet);
        const int tolerance =
            1 + qCeil(qMax(qAbs(shortfall.width()), qAbs(shortfall.height())) / 2 * c.dpi / 72.0);
        QImage img = pdf_oracle::page(out, i + 1, c.dpi, c.dpi);
        if (turned)
            img = img.transformed(QTransform().rotate(90));
        const int shows = c.pageOrder[size_t(i)];
        const QPoint corner(m.offsetX, m.offsetY);
        EXPECT_TRUE(markAt(img, markOf(shows, c.dpi).translated(corner), tolerance));
        EXPECT_TRUE(textAt(img, cells[size_t(shows)].translated(corner), tolerance));
        const QString text = pageText(out, i + 1);
        EXPECT_TRUE(text.contains(textOf(shows))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, CupsLabelJob,
    ::testing::Values(
        // 89 x 36 mm is the PPD's own label: Qt names it to CUPS by its PPD name.
        LabelCase{"PpdLabel", QPageSize(QSizeF(89, 36), QPageSize::Millimeter), poPortrait, 600, 2, 1, true, {0, 1}},
        LabelCase{"CustomLabelCollated", QPageSize(QSizeF(62, 29), QPageSize::Millimeter), poPortrait, 600, 2, 2,
                  true, {0, 1, 0, 1}},
        LabelCase{"CustomLabelUncollated", QPageSize(QSizeF(62, 29), QPageSize::Millimeter), poPortrait, 300, 2,
                  2, false, {0, 0, 1, 1}},
        LabelCase{"LandscapeLabel", QPageSize(QSizeF(54, 101), QPageSize::Millimeter), poLandscape, 600, 1, 1,
                  true, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the queue as the program sees it --------------------------------------------------

// The desktop's default queue is current at start, with the queue's own label
// and the printable area its PPD gives; what it prints with those is that label.
TEST_F(CupsQueue, DefaultQueueStartsOnItsOwnLabel)
{
    const QString out = addQueue(QStringLiteral("FrontDesk"), {QStringLiteral("-L"), QStringLiteral("Reception")});
    addQueue(QStringLiteral("BackOffice"));
    int code = -1;
    QString err;
    cupsd().runClient(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("FrontDesk")}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();

    PrinterOptions options;
    options.pdfPrinter = false;
    Printer printer(options);
    EXPECT_TRUE(printer.Printers().contains(QStringLiteral("BackOffice")));
    ASSERT_EQ(printer.DeviceName(), QStringLiteral("FrontDesk"));
    EXPECT_EQ(printer.DriverName(), LabelPrinterModel);
    EXPECT_EQ(printer.PortName(), QStringLiteral("Reception"));
    EXPECT_EQ(QSizeF(printer.Settings().pageSize.sizePoints()), PpdDefaultLabel);
    EXPECT_EQ(printer.Settings().orientation, poPortrait);
    EXPECT_EQ(printer.Settings().copies, 1);

    const int dpi = PrinterPixelsPerInchX(printer);
    const PageMetrics m = printer.Metrics();
    EXPECT_EQ(m.physicalWidth, dots(PpdDefaultLabel.width(), dpi));
    EXPECT_EQ(m.physicalHeight, dots(PpdDefaultLabel.height(), dpi));
    EXPECT_EQ(m.offsetX, dots(PpdLeft, dpi));
    EXPECT_EQ(m.offsetY, dots(PpdTop, dpi));

    printer.BeginDoc();
    const QRect cell = drawPage(printer.canvas(), 0, dpi);
    printer.EndDoc();
    ASSERT_TRUE(printed(out));
    const pdf_oracle::Info info = pdf_oracle::info(out);
    ASSERT_EQ(info.pages, 1) << info.error.toStdString();
    // A size the PPD names goes through unrounded, and so does every place.
    EXPECT_TRUE(near(info.pageSizes.at(0), PpdDefaultLabel, 0.01));
    const QImage img = pdf_oracle::page(out, 1, dpi, dpi);
    const QPoint corner(m.offsetX, m.offsetY);
    EXPECT_TRUE(markAt(img, markOf(0, dpi).translated(corner), 1));
    EXPECT_TRUE(textAt(img, cell.translated(corner), 1));
}

// The set-up dialog on a queue: the queue's own labels, and a label size of
// the user's in millimetres that the queue prints at.
TEST_F(CupsQueue, TheSetUpDialogOffersTheQueuesLabelsAndACustomSize)
{
    const QString out = addQueue(QStringLiteral("Labels"), {QStringLiteral("-L"), QStringLiteral("Room 4")});
    std::unique_ptr<Printer> printer = printerOn(QStringLiteral("Labels"));
    ASSERT_TRUE(printer);
    QtPrinterSetupDialog dialog;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<PrinterSetupForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        shown = true;
        auto* paper = form->findChild<QComboBox*>(QStringLiteral("paperCombo"));
        ASSERT_TRUE(paper);
        QStringList sizes;
        for (int i = 0; i < paper->count(); ++i)
            sizes << paper->itemText(i);
        EXPECT_TRUE(sizes.contains(QStringLiteral("Address 89 x 36 mm"))) << sizes.join(',').toStdString();
        EXPECT_EQ(sizes.last(), QStringLiteral("Custom (label size)"));
        EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("printerWhere"))->text().contains(QStringLiteral("Room 4")));
        paper->setCurrentIndex(paper->count() - 1);
        form->findChild<QDoubleSpinBox*>(QStringLiteral("paperWidth"))->setValue(62);
        form->findChild<QDoubleSpinBox*>(QStringLiteral("paperHeight"))->setValue(29);
        form->accept();
    });
    ASSERT_TRUE(dialog.Execute(*printer));
    ASSERT_TRUE(shown);
    EXPECT_EQ(PaperMicrometres(printer->Settings().pageSize), QSize(62000, 29000));

    printer->BeginDoc();
    drawPage(printer->canvas(), 0, PrinterPixelsPerInchX(*printer));
    printer->EndDoc();
    ASSERT_TRUE(printed(out));
    const pdf_oracle::Info info = pdf_oracle::info(out);
    ASSERT_EQ(info.pages, 1) << info.error.toStdString();
    EXPECT_TRUE(near(info.pageSizes.at(0), QSizeF(62 / 25.4 * 72, 29 / 25.4 * 72), 1.0))
        << info.pageSizes.at(0).width() << " x " << info.pageSizes.at(0).height();
}

// An aborted document never reaches the queue: the next document is the
// queue's only job, and its file holds that document alone.
TEST_F(CupsQueue, AbortedDocumentNeverReachesTheQueue)
{
    const QString queue = QStringLiteral("AbortQueue");
    const QString out = addQueue(queue);
    auto printer = printerOn(queue);
    ASSERT_TRUE(printer);
    const int dpi = PrinterPixelsPerInchX(*printer);

    printer->BeginDoc();
    drawPage(printer->canvas(), 0, dpi);
    printer->NewPage();
    drawPage(printer->canvas(), 1, dpi);
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());

    printer->BeginDoc();
    drawPage(printer->canvas(), 2, dpi);
    printer->EndDoc();
    ASSERT_TRUE(printed(out));

    const QString jobs = cupsd().runClient(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                                      QStringLiteral("-o"), queue});
    EXPECT_EQ(jobs.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1) << jobs.toStdString();
    const pdf_oracle::Info info = pdf_oracle::info(out);
    ASSERT_EQ(info.pages, 1) << info.error.toStdString();
    const QString text = pageText(out, 1);
    EXPECT_TRUE(text.contains(textOf(2))) << text.toStdString();
    EXPECT_FALSE(text.contains(textOf(0)));
}

// A barcode picture reaches the queue's file losslessly at one bit a dot,
// once for all copies, exactly as drawn.
TEST_F(CupsQueue, BarcodePictureReachesTheQueueDotForDot)
{
    const QString queue = QStringLiteral("BarcodeQueue");
    const QString out = addQueue(queue);
    auto printer = printerOn(queue);
    ASSERT_TRUE(printer);
    PrinterSettings s = printer->Settings();
    s.copies = 2;
    printer->SetSettings(s);
    const int dpi = PrinterPixelsPerInchX(*printer);
    QImage symbol(90, 30, QImage::Format_RGB32);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            symbol.setPixel(x, y, ((x / 3) * 7 + (y / 3) * 5) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));

    printer->BeginDoc();
    printer->canvas().Draw(20, 20, symbol);
    printer->EndDoc();
    ASSERT_TRUE(printed(out));

    QString error;
    const auto images = pdf_oracle::storedImages(out, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(images.empty());
    for (const auto& image : images) {
        EXPECT_NE(image.encoding.toStdString(), "jpeg");
        EXPECT_EQ(image.bitsPerComponent, 1);
        EXPECT_EQ(image.size, symbol.size());
        EXPECT_EQ(image.ppiX, dpi);
    }
    const std::vector<QImage> stored = pdf_oracle::pagePictures(out, 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0] == symbol) << "the picture changed on its way through the queue";
}

// A queue that refuses the document, or is gone, is a failure the program
// hears of, not a label silently lost; the printer object stays usable.
TEST_F(CupsQueue, RefusedOrVanishedQueueIsReportedNotSwallowed)
{
    const QString queue = QStringLiteral("Refusing");
    const QString out = addQueue(queue);
    auto printer = printerOn(queue);
    ASSERT_TRUE(printer);
    const int dpi = PrinterPixelsPerInchX(*printer);
    int code = -1;
    QString err;

    cupsd().runClient(QStringLiteral("cupsreject"), {queue}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    printer->BeginDoc();
    drawPage(printer->canvas(), 0, dpi);
    try {
        printer->EndDoc();
        ADD_FAILURE() << "a refused document was reported as printed";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.message().contains(queue)) << e.message().toStdString();
    }
    EXPECT_FALSE(printer->Printing());

    cupsd().runClient(QStringLiteral("cupsaccept"), {queue}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    printer->BeginDoc();
    drawPage(printer->canvas(), 1, dpi);
    printer->EndDoc();
    ASSERT_TRUE(printed(out));
    EXPECT_TRUE(pageText(out, 1).contains(textOf(1)));

    // Removed after the printer list was read.
    cupsd().runClient(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_FALSE(printer->Printing());
}

} // namespace
