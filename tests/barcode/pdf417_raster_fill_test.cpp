// The PDF417's bars are written straight into a 32-bit picture where that
// sets the same pixels as the painter would. Held against the painter
// itself: the same drawing onto a 24-bit picture (which the painter always
// draws) must give the same pixels, moved, clipped and cut off at the
// picture's edges; and the direct way is taken exactly where it is sound.

#include "barcode/pdf417barcode.h"
#include "barcode/rasterfill.h"
#include "platform/canvas.h"

#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <functional>

namespace {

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
    QImage image(700, 400, format);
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
        {"CutOffRightAndBottom", QImage::Format_RGB32, {450, 250}, {}, {}, Qt::black, 192},
        {"Clipped", QImage::Format_RGB32, {20, 20}, {5, 3}, QRect(60, 41, 203, 77), Qt::black, 192},
        {"ClippedAway", QImage::Format_RGB32, {20, 20}, {}, QRect(650, 390, 10, 10), Qt::black, 192},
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
            bc.SetBounds(0, 0, 260, 90);
            const QImage direct = Draw(bc, s, s.format);
            const QImage painted = Draw(bc, s, QImage::Format_RGB888);
            EXPECT_EQ(direct, painted) << s.name << " " << code.toStdString();
        }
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

} // namespace
