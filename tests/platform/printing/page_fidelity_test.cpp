// What a page's pictures become in the built-in PDF printer's file: a
// picture of two colours (a barcode) is stored losslessly, once for all
// copies (black and white at one bit a dot), and comes back dot for dot at
// the printer's resolution; a photograph stays a picture of its own colours.
// Read back with poppler's pdfimages and pdftoppm.

#include "pdf_oracle.h"

#include "platform/canvas.h"
#include "platform/printing/pdf_printer.h"
#include "platform/printing/printer.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

std::unique_ptr<Printer> pdfPrinter(const QString& folder)
{
    std::vector<std::unique_ptr<PrinterDevice>> devices;
    devices.push_back(std::make_unique<PdfPrinterDevice>(folder));
    return std::make_unique<Printer>(std::move(devices));
}

// Random modules of ink on a background, `module` pixels square: a stand-in
// for a 2-D symbol with no regularity a lossy coder could get right by luck.
QImage twoColourPicture(int modulesX, int modulesY, int module, QRgb ink, QRgb background)
{
    QImage img(modulesX * module, modulesY * module, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int my = 0; my < modulesY; ++my)
        for (int mx = 0; mx < modulesX; ++mx) {
            const QRgb c = random.bounded(2) ? ink : background;
            for (int y = 0; y < module; ++y)
                for (int x = 0; x < module; ++x)
                    img.setPixel(mx * module + x, my * module + y, c);
        }
    return img;
}

TEST(PageFidelity, TwoColourPicturesComeBackDotForDotStoredOnceWithoutLoss)
{
    const struct {
        const char* name;
        int dpi;
        QRgb ink, background;
        int scale; // the picture stretched this many times onto the page
        int bitsPerComponent;
    } cases[] = {
        {"black on white at 600 dpi", 600, qRgb(0, 0, 0), qRgb(255, 255, 255), 1, 1},
        {"navy on yellow at 300 dpi", 300, qRgb(0, 0, 128), qRgb(255, 255, 0), 1, 8},
        {"stretched three times at 203 dpi", 203, qRgb(0, 0, 0), qRgb(255, 255, 255), 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto printer = pdfPrinter(dir.path());
        PrinterSettings s;
        s.pageSize = QPageSize(QSizeF(100, 50), QPageSize::Millimeter);
        s.resolutionX = s.resolutionY = c.dpi;
        s.copies = 3;
        printer->SetSettings(s);
        const QImage picture = twoColourPicture(40, 12, 3, c.ink, c.background);
        const QRect area(37, 21, picture.width() * c.scale, picture.height() * c.scale);
        printer->BeginDoc();
        Canvas& canvas = printer->canvas();
        canvas.StretchDraw(Rect::FromQRect(area), picture);
        canvas.brush().SetStyle(Brush::bsClear);
        canvas.TextOut(10, area.bottom() + 20, QStringLiteral("drawn after"));
        printer->EndDoc();
        const QString file = printer->LastDocumentFile();

        QString error;
        const auto images = pdf_oracle::storedImages(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        std::set<int> objects;
        for (const auto& image : images) {
            EXPECT_EQ(image.bitsPerComponent, c.bitsPerComponent) << image.type.toStdString();
            EXPECT_EQ(image.encoding.toStdString(), "image") << "stored without loss";
            objects.insert(image.object);
        }
        EXPECT_EQ(images.size(), 3u) << "one placement per copy";
        EXPECT_EQ(objects.size(), 1u) << "one picture for all copies";

        // Placed at one picture pixel a printer dot, and stored as drawn.
        const QImage drawn = picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (const auto& image : images) {
            EXPECT_EQ(image.size, area.size());
            EXPECT_EQ(image.ppiX, c.dpi);
            EXPECT_EQ(image.ppiY, c.dpi);
        }
        const std::vector<QImage> stored = pdf_oracle::pagePictures(file, 2);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_TRUE(stored[0] == drawn) << "the picture changed on the way into the file";
        // Rasterised at the printer's resolution it lies where it was drawn.
        const QImage page = pdf_oracle::page(file, 3, c.dpi, c.dpi);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.pixel(area.topLeft()), drawn.pixel(0, 0));
        EXPECT_EQ(page.pixel(area.bottomRight() - QPoint(1, 1)), drawn.pixel(drawn.width() - 2, drawn.height() - 2));
        EXPECT_TRUE(pdf_oracle::text(file).contains(QStringLiteral("drawn after")));
    }
}

// A picture the page cannot hold (a one-bit strip too wide for any 32-bit
// picture) makes the document fail: nothing is written, and the printer
// prints the next document.
TEST(PageFidelity, APageThatCannotBeReproducedWholeFailsTheDocument)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    QImage strip(70'000'000, 1, QImage::Format_Mono);
    ASSERT_FALSE(strip.isNull());
    strip.fill(0);
    printer->BeginDoc();
    printer->canvas().TextOut(10, 10, QStringLiteral("before"));
    printer->canvas().Painter()->drawImage(QPoint(0, 100), strip);
    printer->canvas().TextOut(10, 200, QStringLiteral("after"));
    try {
        printer->EndDoc();
        ADD_FAILURE() << "a page missing a picture was reported as printed";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cannot be printed whole"))) << e.message().toStdString();
    }
    EXPECT_FALSE(printer->Printing());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    printer->BeginDoc();
    printer->canvas().TextOut(10, 10, QStringLiteral("next"));
    printer->EndDoc();
    EXPECT_TRUE(pdf_oracle::text(printer->LastDocumentFile()).contains(QStringLiteral("next")));
}

// Drawn through the canvas, such a picture is an error at the drawing call
// (the element that drew it fails), never a gap on a page reported printed.
TEST(PageFidelity, APictureTooLargeToHoldIsAnErrorWhereItIsDrawn)
{
    QImage strip(70'000'000, 1, QImage::Format_Mono);
    ASSERT_FALSE(strip.isNull());
    strip.fill(0);
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    printer->BeginDoc();
    for (const bool stretched : {false, true}) {
        SCOPED_TRACE(stretched ? "stretched" : "as it is");
        try {
            if (stretched)
                printer->canvas().StretchDraw(Rect(0, 0, 100, 10), strip);
            else
                printer->canvas().Draw(0, 0, strip);
            ADD_FAILURE() << "drawn without a word";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Not enough memory"))) << e.message().toStdString();
        }
    }
    printer->Abort();
}

TEST(PageFidelity, APhotographKeepsItsColours)
{
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.path());
    PrinterSettings s;
    s.pageSize = QPageSize(QSizeF(60, 30), QPageSize::Millimeter);
    s.resolutionX = s.resolutionY = 300;
    printer->SetSettings(s);
    QImage photo(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 4, 200));
    printer->BeginDoc();
    printer->canvas().Draw(50, 40, photo);
    printer->EndDoc();

    const auto images = pdf_oracle::storedImages(printer->LastDocumentFile());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bitsPerComponent, 8);
    const QImage img = pdf_oracle::page(printer->LastDocumentFile(), 1, 300, 300);
    ASSERT_FALSE(img.isNull());
    // Within a lossy coder's reach of the colours drawn.
    for (const QPoint p : {QPoint(10, 10), QPoint(100, 50), QPoint(60, 30)}) {
        const QRgb got = img.pixel(50 + p.x(), 40 + p.y());
        const QRgb want = photo.pixel(p);
        EXPECT_NEAR(qRed(got), qRed(want), 24);
        EXPECT_NEAR(qGreen(got), qGreen(want), 24);
        EXPECT_NEAR(qBlue(got), qBlue(want), 24);
    }
}

} // namespace
