// The program's printer on the built-in PDF printer: what a document becomes
// is read back with poppler's tools, not with the code that wrote it.

#include "pdf_oracle.h"
#include "platform/canvas.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The printer gets exactly one device, a PDF printer writing into the given folder, so it is
// printer 0 and the default.
std::unique_ptr<Printer> pdfPrinter(const QString& folder)
{
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(folder));
    return std::make_unique<Printer>(std::move(devices));
}

// Hidden files are listed too, so a stray temporary file left in the folder would break the
// file-count checks; the list is sorted by name, which later tests compare with print order.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The mark drawn on the n-th page of a document (0-based), in printer dots.
Rect markOf(int page)
{
    // The mark moves 160 dots right and 40 down per page and is always 130 by 70 dots: page 0
    // covers (120,60)-(250,130) and page 1 (280,100)-(410,170), so no two marks overlap and a page
    // showing the wrong one fails onlyMark.
    return Rect(120 + 160 * page, 60 + 40 * page, 120 + 160 * page + 130, 60 + 40 * page + 70);
}

// The brush is set to solid black before FillRect, so the mark is dark whatever brush the canvas
// held before.
void drawMark(Canvas& canvas, int page)
{
    Brush b;
    b.SetColor(Qt::black);
    canvas.SetBrush(b);
    canvas.FillRect(markOf(page));
}

// Exactly the pixels of `mark` are dark.
::testing::AssertionResult onlyMark(const QImage& img, const Rect& mark)
{
    if (img.isNull())
        return ::testing::AssertionFailure() << "page not rasterised";
    // Counts every pixel whose darkness disagrees with the rectangle and remembers only the first,
    // so one failure message shows both how much and where.
    int wrong = 0;
    QString first;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Right and Bottom are exclusive: a mark from 120 to 250 darkens columns 120 to 249;
            // an empty Rect() makes every pixel outside, so a blank page must have no dark pixel.
            const bool inside = x >= mark.Left && x < mark.Right && y >= mark.Top && y < mark.Bottom;
            // The post-increment is 0 only on the first mismatch, so first is set once.
            if (pdf_oracle::isDark(img.pixel(x, y)) != inside && wrong++ == 0)
                first = QStringLiteral("(%1,%2)").arg(x).arg(y);
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ from the mark, first at "
                                         << first.toStdString();
}

// One print job and what poppler must find in its file; pages and copies go to the printer,
// sheetPoints and pageOrder are the expected result.
struct JobCase {
    const char* name;
    QPageSize pageSize;
    TPrinterOrientation orientation;
    int dpiX, dpiY;
    int pages, copies;
    bool collate;
    QSizeF sheetPoints; // what the file must say, landscape turned
    // Its length is the expected page count in the file, copies times pages, or 1 for the empty
    // document.
    std::vector<int> pageOrder; // which document page each file page shows (-1 blank)
};

// Lets googletest print a case by its name instead of dumping the struct bytes.
void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

class PdfJob : public ::testing::TestWithParam<JobCase> {};

// One document: one file, with the pages, sheet size and copies asked for,
// each page showing its own mark at the printer-dot position it was drawn.
TEST_P(PdfJob, BecomesOnePdfWithItsPagesWhereTheyWereDrawn)
{
    const JobCase& c = GetParam();
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    PrinterSettings s;
    s.pageSize = c.pageSize;
    s.orientation = c.orientation;
    s.resolutionX = c.dpiX;
    s.resolutionY = c.dpiY;
    s.copies = c.copies;
    s.collate = c.collate;
    printer->SetSettings(s);
    printer->SetTitle(QStringLiteral("Repeat slip"));

    // The page in dots is the sheet at the printer's resolution.
    EXPECT_EQ(printer->PageWidth(), qRound(c.sheetPoints.width() * c.dpiX / 72.0));
    // For the uneven-resolution case, 252 points at 600 dpi give 252*600/72 = 2100 dots across and
    // 102 points at 300 dpi give 102*300/72 = 425 dots down.
    EXPECT_EQ(printer->PageHeight(), qRound(c.sheetPoints.height() * c.dpiY / 72.0));
    EXPECT_EQ(PrinterPixelsPerInchX(*printer), c.dpiX);
    EXPECT_EQ(PrinterPixelsPerInchY(*printer), c.dpiY);

    printer->BeginDoc();
    Canvas& canvas = printer->canvas();
    EXPECT_EQ(canvas.LogPixelsX(), c.dpiX);
    EXPECT_EQ(canvas.LogPixelsY(), c.dpiY);
    EXPECT_EQ(canvas.PhysicalWidth(), printer->PhysicalWidth());
    // NewPage comes before every page but the first, so page p is numbered p+1, and the canvas
    // object stays the same across pages; with zero pages no mark is drawn at all.
    for (int p = 0; p < c.pages; ++p) {
        if (p > 0)
            printer->NewPage();
        EXPECT_EQ(printer->PageNumber(), p + 1);
        EXPECT_EQ(&printer->canvas(), &canvas);
        drawMark(canvas, p);
    }
    // The file is only complete after EndDoc, and Printing must drop back to false.
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    const QStringList files = filesIn(dir.path());
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char('|')).toStdString();
    // The name is an eight-digit date, six-digit time and six-digit counter (as PdfJobFileName
    // builds it), a space and the title.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-\\d{6} Repeat slip\\.pdf$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    const QString file = QDir(dir.path()).filePath(files[0]);
    EXPECT_EQ(printer->LastDocumentFile(), file);

    const pdf_oracle::Info info = pdf_oracle::info(file);
    ASSERT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    EXPECT_EQ(info.title, QStringLiteral("Repeat slip"));
    // Collated copies repeat the whole document (0,1,0,1); uncollated ones repeat each page
    // (0,0,0,1,1,1); an empty document still yields one blank sheet, shown by -1.
    ASSERT_EQ(info.pages, int(c.pageOrder.size()));
    for (int i = 0; i < info.pages; ++i) {
        ASSERT_LT(size_t(i), info.pageSizes.size());
        // The file's sheet must match the whole-point sizes of the case to within 0.01 point, with
        // landscape already turned.
        EXPECT_NEAR(info.pageSizes[size_t(i)].width(), c.sheetPoints.width(), 0.01) << "page " << i + 1;
        EXPECT_NEAR(info.pageSizes[size_t(i)].height(), c.sheetPoints.height(), 0.01) << "page " << i + 1;
        // Rasterised at the printer's resolution, a PDF pixel is a printer dot.
        const QImage img = pdf_oracle::page(file, i + 1, c.dpiX, c.dpiY);
        const int shows = c.pageOrder[size_t(i)];
        EXPECT_TRUE(onlyMark(img, shows < 0 ? Rect() : markOf(shows))) << "page " << i + 1;
    }
}

// The name lambda makes each case's name the test name, matching PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Documents, PdfJob,
    ::testing::Values(
        JobCase{"LabelOnePage", QPageSize(QSizeF(100, 50), QPageSize::Millimeter), poPortrait, 600, 600, 1, 1, true,
                QSizeF(283, 142), {0}},
        JobCase{"A6LandscapeCollated", QPageSize(QPageSize::A6), poLandscape, 300, 300, 2, 2, true,
                QSizeF(420, 297), {0, 1, 0, 1}},
        JobCase{"PointsLabelUncollatedUnevenDpi", QPageSize(QSizeF(252, 102), QPageSize::Point), poPortrait, 600,
                300, 2, 3, false, QSizeF(252, 102), {0, 0, 0, 1, 1, 1}},
        JobCase{"EmptyDocumentIsOneBlankPage", QPageSize(QPageSize::A7), poPortrait, 200, 200, 0, 1, true,
                QSizeF(210, 297), {-1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text goes through as text, at the size and place it was drawn.
TEST(PdfPrinter, TextKeepsItsSizeAndPlace)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    PrinterSettings s;
    s.pageSize = QPageSize(QSizeF(80, 30), QPageSize::Millimeter);
    printer->SetSettings(s);
    printer->BeginDoc();
    Canvas& canvas = printer->canvas();
    Font f;
    f.SetName(QStringLiteral("Arial"));
    canvas.SetFont(f);
    // Assumes a negative height sets the em size in dots as the existing comment says; 100 dots at
    // 600 dpi is about 12 points.
    canvas.font().SetHeight(-100); // an em of 100 printer dots
    canvas.brush().SetStyle(Brush::bsClear);
    const QPoint at(300, 200);
    canvas.TextOut(at.x(), at.y(), QStringLiteral("HOSP 1234"));
    // The extent is measured while the document is open, because canvas() is refused once printing
    // has ended.
    const QSize extent = canvas.TextExtent(QStringLiteral("HOSP 1234"));
    printer->EndDoc();

    const QString file = printer->LastDocumentFile();
    EXPECT_TRUE(pdf_oracle::text(file).contains(QStringLiteral("HOSP 1234")));
    const QImage img = pdf_oracle::page(file, 1, 600, 600);
    ASSERT_FALSE(img.isNull());
    // Grows one rectangle over every dark pixel, giving the bounding box of all ink on the page.
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pdf_oracle::isDark(img.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // The ink lies in the text's cell and fills most of its width: neither
    // shifted nor scaled on the way into the file.
    EXPECT_TRUE(QRect(at, extent).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                << ink.height();
    // Ink narrower than 80 per cent of the measured width would mean the text was shrunk or
    // clipped on the way into the file.
    EXPECT_GT(ink.width(), extent.width() * 8 / 10);
    EXPECT_GT(ink.height(), 60); // the capitals of a 100-dot em
}

// Documents are files in printing order; an aborted one leaves nothing.
TEST(PdfPrinter, DocumentsAreOrderedFilesAndAbortLeavesNone)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    // A path-like title and an empty one check that titles never escape the folder and that a
    // missing title leaves a bare timestamp name.
    const QStringList titles = {QStringLiteral("first"), QStringLiteral("../../etc/passwd"), QString()};
    QStringList written;
    for (const QString& title : titles) {
        printer->SetTitle(title);
        printer->BeginDoc();
        drawMark(printer->canvas(), 0);
        printer->EndDoc();
        written << QFileInfo(printer->LastDocumentFile()).fileName();
    }
    printer->BeginDoc();
    drawMark(printer->canvas(), 0);
    // The fourth document is aborted after drawing, so it must leave no file behind.
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());

    // Every file is in the folder itself, whatever the title said.
    EXPECT_EQ(filesIn(dir.path()), written);
    // Because filesIn sorts by name and must equal the written list, names sort in printing order
    // through their timestamp and counter.
    ASSERT_EQ(written.size(), 3);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(" first.pdf")));
    // Leading dots are dropped and each slash becomes an underscore: "../../etc/passwd" turns into
    // "/../etc/passwd" and then "_.._etc_passwd".
    EXPECT_TRUE(written[1].endsWith(QStringLiteral(" _.._etc_passwd.pdf"))) << written[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-\\d{6}\\.pdf$")).match(written[2]).hasMatch());

    // Aborted is cleared by the next BeginDoc, and an empty document still ends normally.
    printer->BeginDoc();
    EXPECT_FALSE(printer->Aborted());
    printer->EndDoc();
}

// A batch (a label job): consecutive documents on the same printer with the
// same settings become one file under the batch's title, page after page;
// other settings start the next file; an aborted document leaves only its
// own pages out; nothing is written before the batch ends.
TEST(PdfPrinter, DocumentsOfABatchBecomeOneFilePerPrinterAndSettings)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    // Starts from the printer's current settings so the two variants differ only in sheet width.
    PrinterSettings label = printer->Settings();
    label.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
    PrinterSettings wide = label;
    wide.pageSize = QPageSize(QSizeF(150, 50), QPageSize::Millimeter);
    // Every document sets its settings and the title "label" again; inside a batch the title is
    // ignored and the file takes the batch title.
    const auto document = [&](const PrinterSettings& settings, const QStringList& pages, bool abort = false) {
        printer->SetSettings(settings);
        printer->SetTitle(QStringLiteral("label"));
        printer->BeginDoc();
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                printer->NewPage();
            printer->canvas().TextOut(100, 100, pages[i]);
        }
        // Both calls return void, so the conditional expression only chooses which one ends the
        // document.
        abort ? printer->Abort() : printer->EndDoc();
    };
    printer->BeginBatch(QStringLiteral("morning job"));
    document(label, {QStringLiteral("one")});
    document(label, {QStringLiteral("twoA"), QStringLiteral("twoB")});
    // The aborted document's one page is dropped, yet the batch and its open file go on.
    document(label, {QStringLiteral("dropped")}, true);
    EXPECT_TRUE(printer->Aborted());
    // New settings close the file holding "one", "twoA" and "twoB" and start another.
    document(wide, {QStringLiteral("wide")});
    // Returning to the label settings closes the wide file and opens a third; it does not reopen
    // the first.
    document(label, {QStringLiteral("last")});
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2)
        << "the first two, each delivered when the settings changed";
    // Only EndBatch writes the third file, which is why two files existed a line earlier.
    printer->EndBatch();

    const QStringList files = filesIn(dir.path());
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    const struct {
        std::vector<const char*> pages;
        double widthPoints;
    } expected[] = {{{"one", "twoA", "twoB"}, 283.0}, {{"wide"}, 425.0}, {{"last"}, 283.0}};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const QString file = dir.filePath(files[f]);
        EXPECT_TRUE(files[f].endsWith(QStringLiteral(" morning job.pdf"))) << files[f].toStdString();
        const pdf_oracle::Info info = pdf_oracle::info(file);
        ASSERT_EQ(info.pages, int(expected[f].pages.size())) << info.error.toStdString();
        EXPECT_NEAR(info.pageSizes.at(0).width(), expected[f].widthPoints, 1.5);
        // pdftotext ends each page with a form feed, so splitting on it gives one part per page
        // plus empty leftovers, which the loop below drops.
        QStringList texts = pdf_oracle::text(file).split(QLatin1Char('\f'));
        QStringList words;
        for (const QString& t : texts)
            if (!t.trimmed().isEmpty())
                words << t.trimmed();
        QStringList want;
        for (const char* w : expected[f].pages)
            want << QLatin1String(w);
        EXPECT_EQ(words, want);
    }
    // Within a batch LastDocumentFile names the batch file written last.
    EXPECT_EQ(printer->LastDocumentFile(), dir.filePath(files[2]));

    // Outside a batch every document is a file of its own again.
    document(label, {QStringLiteral("alone")});
    EXPECT_EQ(filesIn(dir.path()).size(), 4);
}

// Titles lose leading dots and surrounding spaces, path separators and characters not allowed in
// file names become underscores, accented letters stay, and the result is cut to 60 characters; a
// title of only dots becomes empty.
TEST(PdfPrinter, JobTitleBecomesSafeFileNamePart)
{
    const struct {
        QString title, expected;
    } cases[] = {
        {QStringLiteral("Repeat prescription"), QStringLiteral("Repeat prescription")},
        {QStringLiteral("C:\\Labels\\flu.lbl"), QStringLiteral("C__Labels_flu.lbl")},
        {QStringLiteral("../x/..//y"), QStringLiteral("_x_..__y")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("  spaced out  "), QStringLiteral("spaced out")},
        {QStringLiteral("tab\tnew\nline*?<>|\""), QStringLiteral("tab_new_line______")},
        {QStringLiteral("Crème brûlée (2)"), QStringLiteral("Crème brûlée (2)")},
        {QString(70, QLatin1Char('a')), QString(60, QLatin1Char('a'))},
        {QStringLiteral("..."), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitiseJobTitle(c.title), c.expected) << c.title.toStdString();
    // The counter 7 is zero-padded to six digits after the date and time, and the title follows a
    // single space.
    EXPECT_EQ(PdfJobFileName(QDateTime(QDate(2024, 1, 31), QTime(14, 25, 1)), 7, QStringLiteral("x")),
              QStringLiteral("20240131-142501-000007 x.pdf"));
}

// Calls out of turn are refused with the printer's messages and spoil nothing.
TEST(PdfPrinter, OutOfTurnCallsAreRefused)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    // Returns the EPrinter message, or "no error" when the call succeeds; any other exception type
    // escapes and fails the test.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const EPrinter& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    const QString notPrinting = QStringLiteral("Printer is not currently printing");
    EXPECT_EQ(message([&] { printer->EndDoc(); }), notPrinting);
    EXPECT_EQ(message([&] { printer->NewPage(); }), notPrinting);
    EXPECT_EQ(message([&] { printer->Abort(); }), notPrinting);
    EXPECT_EQ(message([&] { printer->canvas(); }), notPrinting);
    EXPECT_EQ(message([&] { printer->SetPrinterIndex(5); }), QStringLiteral("Printer index out of range"));
    // A zero resolution must be refused and leave the earlier 600 dpi in force, as the check two
    // lines below shows.
    PrinterSettings bad;
    bad.resolutionX = 0;
    EXPECT_NE(message([&] { printer->SetSettings(bad); }), QStringLiteral("no error"));
    EXPECT_EQ(printer->PixelsPerInchX(), 600);

    printer->BeginDoc();
    const QString inProgress = QStringLiteral("Printing in progress");
    // A second BeginDoc, a printer change and a copies change are all refused mid-document, yet
    // the document still ends with exactly one page.
    EXPECT_EQ(message([&] { printer->BeginDoc(); }), inProgress);
    EXPECT_EQ(message([&] { printer->SetPrinterIndex(0); }), inProgress);
    EXPECT_EQ(message([&] { printer->SetCopies(2); }), inProgress);
    drawMark(printer->canvas(), 0);
    printer->EndDoc();
    const pdf_oracle::Info info = pdf_oracle::info(printer->LastDocumentFile());
    EXPECT_EQ(info.pages, 1) << info.error.toStdString();
}

TEST(PdfPrinter, UnwritableFolderFailsAtBeginDoc)
{
    QTemporaryDir dir;
    // A plain file sits where a parent folder is needed, so the PDF folder can never be created
    // under it.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto printer = pdfPrinter(blocker + QStringLiteral("/pdf"));
    // The folder is checked at BeginDoc with an EInOutError, before anything is drawn, and the
    // printer is left not printing.
    EXPECT_THROW(printer->BeginDoc(), EInOutError);
    EXPECT_FALSE(printer->Printing());

    // Pointed somewhere sound, the same printer prints.
    printer->SetPdfFolder(dir.filePath(QStringLiteral("made/on/demand")));
    printer->BeginDoc();
    printer->EndDoc();
    EXPECT_TRUE(QFile::exists(printer->LastDocumentFile()));
}

TEST(PrinterObject, WithoutPrintersNothingPrintsAndResolutionStaysUsable)
{
    // With no devices the index is -1 and the page size is 0, but the helper resolution functions
    // still give 600 so callers can scale without a printer.
    Printer printer(std::vector<std::unique_ptr<PrinterDevice>>{});
    EXPECT_FALSE(printer.HasPrinters());
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_EQ(printer.PageWidth(), 0);
    EXPECT_EQ(printer.DeviceName(), QString());
    EXPECT_EQ(PrinterPixelsPerInchX(printer), 600);
    EXPECT_EQ(PrinterPixelsPerInchY(printer), 600);
    // Starting a document or setting copies without a printer is an EPrinter error.
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_THROW(printer.SetCopies(2), EPrinter);
}

TEST(PrinterObject, InstalledListEndsWithThePdfPrinterUnlessSwitchedOff)
{
    QTemporaryDir dir;
    PrinterOptions on;
    // With system printers off, the list holds only the PDF printer, which becomes current with
    // default settings.
    on.systemPrinters = false;
    on.pdfFolder = dir.path();
    Printer withPdf(on);
    EXPECT_EQ(withPdf.Printers(), QStringList{QStringLiteral("PDF")});
    EXPECT_EQ(withPdf.PrinterIndex(), 0);
    EXPECT_EQ(withPdf.PdfFolder(), dir.path());
    EXPECT_EQ(withPdf.Settings(), PrinterSettings{});

    PrinterOptions off = on;
    off.pdfPrinter = false;
    Printer without(off);
    EXPECT_FALSE(without.HasPrinters());

    // The environment variable overrides the default PDF folder; once removed the default is a
    // folder under the home directory.
    qputenv("STAVORA_PDF_FOLDER", dir.filePath(QStringLiteral("env")).toUtf8());
    EXPECT_EQ(DefaultPdfFolder(), dir.filePath(QStringLiteral("env")));
    qunsetenv("STAVORA_PDF_FOLDER");
    EXPECT_EQ(DefaultPdfFolder(), QDir::home().filePath(QStringLiteral("Stavora PDF")));
}

} // namespace
