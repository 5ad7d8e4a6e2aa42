// The PDF417's bars are written straight into a 32-bit picture where that
// sets the same pixels as the painter would. Held against the painter
// itself: the same drawing onto a 24-bit picture (which the painter always
// draws) must give the same pixels, moved, clipped and cut off at the
// picture's edges; and the direct way is taken exactly where it is sound.

#include "pdf417_support.h"

#include "barcode/pdf417barcode.h"
#include "barcode/rasterfill.h"
#include "platform/canvas.h"

#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Sizes the control to hold its whole symbol across (the bars then lie
// inside the background the control fills).
void FitAcross(TStPDF417Barcode& bc, int height)
{
    bc.SetBounds(0, 0, bc.SymbolPixelWidth(0) + 2 * bc.QuietZone(), height);
}

struct Scene {
    const char* name;
    QImage::Format format;
    QPoint at;         // where the symbol goes
    QPoint translate;  // the painter's own move before the canvas
    QRect clip;        // the painter's clip; empty: none
    QColor bars;
    int dpi;
};

QImage Draw(TStPDF417Barcode& bc, const Scene& s, QImage::Format format)
{
    QImage image(1200, 500, format);
    image.fill(QColor(200, 230, 250));
    SetImageDpi(image, s.dpi, s.dpi);
    {
        QPainter painter(&image);
        painter.translate(s.translate);
        if (!s.clip.isEmpty())
            painter.setClipRect(s.clip);
        Canvas canvas(&painter);
        bc.SetColor(s.bars);
        bc.DrawOnCanvasAtResolution(canvas, s.at, s.dpi, s.dpi);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(PDF417RasterFill, SamePixelsAsThePainter)
{
    const Scene scenes[] = {
        {"Plain", QImage::Format_RGB32, {20, 20}, {}, {}, Qt::black, 192},
        {"Premultiplied", QImage::Format_ARGB32_Premultiplied, {20, 20}, {}, {}, QColor(10, 90, 200), 192},
        {"Moved", QImage::Format_ARGB32, {35, 11}, {17, 9}, {}, QColor(120, 0, 40), 192},
        {"CutOffLeftAndTop", QImage::Format_RGB32, {-57, -23}, {}, {}, Qt::black, 192},
        {"CutOffRightAndBottom", QImage::Format_RGB32, {900, 380}, {}, {}, Qt::black, 192},
        {"Clipped", QImage::Format_RGB32, {20, 20}, {5, 3}, QRect(60, 41, 203, 77), Qt::black, 192},
        {"ClippedAway", QImage::Format_RGB32, {20, 20}, {}, QRect(1150, 490, 10, 10), Qt::black, 192},
        {"ScreenSize", QImage::Format_RGB32, {3, 4}, {}, {}, Qt::black, 96},
    };
    const QString codes[] = {
        QStringLiteral("NHS 943 476 5919"),
        QStringLiteral("Mrs Jane Elizabeth O'NEIL-SMITH, Flat 3, 12 Acacia Avenue, Little Wittering"),
    };
    for (const Scene& s : scenes) {
        for (const QString& code : codes) {
            TStPDF417Barcode bc;
            bc.SetCode(code);
            FitAcross(bc, 90);
            const QImage direct = Draw(bc, s, s.format);
            const QImage painted = Draw(bc, s, QImage::Format_RGB888);
            EXPECT_EQ(direct, painted) << s.name << " " << code.toStdString();
        }
    }
}

// The background is written together with the bars only where the symbol
// lies inside it and both colours are opaque; the caption comes after either
// way, and a symbol with no room for a row leaves the background alone.
TEST(PDF417RasterFill, BackgroundAndCaptionAsThePainterDraws)
{
    struct Control {
        const char* name;
        std::function<void(TStPDF417Barcode&)> setup;
    };
    const Control controls[] = {
        {"CaptionBelow", [](TStPDF417Barcode& bc) { bc.SetCaption(QStringLiteral("NHS 943 476 5919")); }},
        {"CaptionAbove",
         [](TStPDF417Barcode& bc) {
             bc.SetCaption(QStringLiteral("Ward 7"));
             bc.SetCaptionLayout(TStCustom2DBarcode::tlTop);
         }},
        {"ColouredBackground", [](TStPDF417Barcode& bc) { bc.SetBackgroundColor(QColor(250, 240, 10)); }},
        {"TranslucentBackground", [](TStPDF417Barcode& bc) { bc.SetBackgroundColor(QColor(250, 0, 0, 90)); }},
        {"TranslucentBars", [](TStPDF417Barcode& bc) { bc.SetColor(QColor(0, 0, 200, 120)); }},
        {"NarrowerThanTheSymbol", [](TStPDF417Barcode& bc) { bc.SetBounds(0, 0, bc.Width() / 2, 90); }},
        {"NoRoomForARow", [](TStPDF417Barcode& bc) { bc.SetBounds(0, 0, bc.Width(), 4); }},
    };
    for (const Control& c : controls) {
        const auto draw = [&](QImage::Format format) {
            TStPDF417Barcode bc;
            bc.SetCode(QStringLiteral("Mrs Jane O'NEIL-SMITH 01/02/1934"));
            FitAcross(bc, 90);
            c.setup(bc);
            QImage image(1000, 400, format);
            image.fill(QColor(200, 230, 250));
            SetImageDpi(image, 192, 192);
            {
                Canvas canvas(&image);
                bc.DrawOnCanvasAtResolution(canvas, QPoint(30, 20), 192, 192);
            }
            return image.convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_EQ(draw(QImage::Format_RGB32), draw(QImage::Format_RGB888)) << c.name;
    }
}

TEST(PDF417RasterFill, DirectOnlyWhereItIsSound)
{
    struct Case {
        const char* name;
        QImage::Format format;
        std::function<void(QPainter&)> setup;
        QColor color;
        bool direct;
    };
    const Case cases[] = {
        {"Plain", QImage::Format_RGB32, [](QPainter&) {}, Qt::black, true},
        {"WholePixelMoveAndClip", QImage::Format_ARGB32_Premultiplied,
         [](QPainter& p) {
             p.translate(3, 4);
             p.setClipRect(QRect(1, 1, 20, 20));
         },
         Qt::black, true},
        {"TranslucentColour", QImage::Format_RGB32, [](QPainter&) {}, QColor(0, 0, 0, 128), false},
        {"HalfPixelMove", QImage::Format_RGB32, [](QPainter& p) { p.translate(0.5, 0); }, Qt::black, false},
        {"Scaled", QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 2); }, Qt::black, false},
        {"TwoRectangleClip", QImage::Format_RGB32,
         [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5)); }, Qt::black, false},
        {"Blended", QImage::Format_RGB32,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, Qt::black, false},
        {"SemiOpaquePainter", QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }, Qt::black, false},
        {"OtherFormat", QImage::Format_RGB888, [](QPainter&) {}, Qt::black, false},
    };
    for (const Case& c : cases) {
        QImage image(40, 40, c.format);
        QPainter p(&image);
        c.setup(p);
        RasterFill fill;
        EXPECT_EQ(fill.Open(&p, c.color), c.direct) << c.name;
    }
}

// The 1-bit picture of the symbol a preview keeps holds exactly the pixels
// the drawing at the same resolution puts in the symbol's area, wherever the
// control sits in its box; scaled up where it is painted it still reads.
TEST(PDF417RasterFill, SymbolPictureIsTheDrawnSymbol)
{
    struct Control {
        const char* name;
        std::function<void(TStPDF417Barcode&)> setup;
    };
    const Control controls[] = {
        {"Fit", [](TStPDF417Barcode& bc) { FitAcross(bc, bc.SymbolPixelHeight(0) + 2 * bc.QuietZone()); }},
        {"LabelRows",
         [](TStPDF417Barcode& bc) {
             ApplyLabelElementSettings(bc);
             bc.SetBounds(0, 0, 260, 50);
         }},
        {"CentredInAWideBoxWithCaption",
         [](TStPDF417Barcode& bc) {
             bc.SetCaption(QStringLiteral("NHS 943 476 5919"));
             bc.SetColor(QColor(10, 90, 200));
             bc.SetBackgroundColor(QColor(250, 240, 10));
             bc.SetQuietZone(5);
             bc.SetBounds(0, 0, bc.SymbolPixelWidth(0) + 77, 130);
         }},
        {"Truncated", [](TStPDF417Barcode& bc) {
             bc.SetTruncated(true);
             FitAcross(bc, 90);
         }},
    };
    const QString code = QStringLiteral("Mrs Jane Elizabeth O'NEIL-SMITH, DOB 01/02/1934, NHS 943 476 5919");
    for (const Control& c : controls) {
        for (const int dpi : {192, 600}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
            TStPDF417Barcode bc;
            bc.SetCode(code);
            c.setup(bc);
            const int barWidth = bc.BarWidth();
            QRect symbol;
            const QImage picture = bc.RenderAtResolution(dpi, dpi, symbol);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.format(), QImage::Format_Mono);
            EXPECT_EQ(symbol, bc.DrawnSymbolAtResolution(dpi, dpi));
            EXPECT_EQ(bc.BarWidth(), barWidth);

            QImage drawn(bc.DrawnSizeAtResolution(dpi, dpi), QImage::Format_RGB32);
            drawn.fill(Qt::white);
            SetImageDpi(drawn, dpi, dpi);
            {
                Canvas canvas(&drawn);
                bc.DrawOnCanvasAtResolution(canvas, QPoint(0, 0), dpi, dpi);
            }
            EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), drawn.copy(symbol));

            // Painted at three times its size, unsmoothed, on a white page.
            QImage page(picture.width() * 3 + 40, picture.height() * 3 + 40, QImage::Format_RGB32);
            page.fill(Qt::white);
            {
                QPainter painter(&page);
                painter.drawImage(QRect(20, 20, picture.width() * 3, picture.height() * 3), picture);
            }
            EXPECT_EQ(DecodePDF417(page), std::optional<QByteArray>(CarriedText(code)));
        }
    }
}

} // namespace
