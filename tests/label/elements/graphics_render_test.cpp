// How the picture, shape and line elements draw themselves on a page or the
// preview picture, measured on the pixels.

#include "elements_support.h"
#include "label/elements/egraphics.h"

#include <gtest/gtest.h>

namespace {

// Length of the dark run that starts at the first dark pixel of row y, and
// where it starts.
std::pair<int, int> firstDarkRun(const QImage& image, int y)
{
    int x = 0;
    while (x < image.width() && !IsDark(image.pixel(x, y)))
        ++x;
    const int start = x;
    while (x < image.width() && IsDark(image.pixel(x, y)))
        ++x;
    return {start, x - start};
}

// Whatever its own display settings, the picture fills the element's scaled
// rectangle, opaque.
TEST(ImageElementPrint, PictureFillsTheScaledRectangle)
{
    RenderFixture r;
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgba(0, 0, 0, 0)); // transparent: laid on white
    const std::pair<bool, bool> settings[] = {{true, false}, {false, true}};
    for (auto [stretch, centred] : settings) {
        TEImage e;
        TPicture p;
        p.Assign(picture);
        e.SetPicture(p);
        e.SetStretch(stretch);
        e.SetCenter(centred);
        e.SetProportional(true);
        e.SetBounds(50, 20, 100, 40);
        QImage page = MakePage(1000, 500, 96, 96);
        page.fill(qRgb(10, 10, 10));
        {
            Canvas canvas(&page);
            DrawOn(e, canvas, 1000, 500, r.context(2));
        }
        // Left 50 -> 100, top 20 -> 40, right 150 -> 300, bottom 60 -> 120.
        EXPECT_EQ(page.pixel(100, 40), qRgb(255, 0, 0));
        EXPECT_EQ(page.pixel(299, 40), qRgb(0, 255, 0));
        EXPECT_EQ(page.pixel(100, 119), qRgb(0, 0, 255));
        EXPECT_EQ(page.pixel(299, 119), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(99, 40), qRgb(10, 10, 10));
        EXPECT_EQ(page.pixel(300, 119), qRgb(10, 10, 10));
        EXPECT_EQ(page.pixel(100, 120), qRgb(10, 10, 10));
    }
}

// A picture the element could not take fails the page, naming the element;
// the preview draws what there is, and a picture given later mends it.
TEST(ImageElementPrint, APictureThatCouldNotBeTakenFailsThePrinterPage)
{
    RenderFixture r;
    TEImage e;
    e.setObjectName(QStringLiteral("Logo"));
    e.SetBounds(50, 20, 100, 40);
    e.SetPictureError(QStringLiteral("its picture data in the label file is not a picture"));
    QImage page = MakePage(1000, 500, 96, 96);
    Canvas canvas(&page);
    try {
        DrawOn(e, canvas, 1000, 500, r.context(1));
        ADD_FAILURE() << "a blank went to the printer";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Picture Logo cannot be drawn: its picture data in the label file is not a picture"));
    }
    EXPECT_NO_THROW(DrawOn(e, canvas, 1000, 500, r.context(2)));
    TPicture p;
    p.Assign(QImage(2, 2, QImage::Format_RGB32));
    e.SetPicture(p);
    EXPECT_TRUE(e.PictureError().isEmpty());
    EXPECT_NO_THROW(DrawOn(e, canvas, 1000, 500, r.context(1)));
}

// The pen is scaled by the whole paper width: a preview picture has none, so
// its pen is one pixel whatever the line width.
TEST(ShapeElementPrint, PenFollowsThePaperAndIsOnePixelInThePreview)
{
    RenderFixture r;
    struct Row {
        const char* what;
        int paperWidth; // 0: a preview picture
        int linewidth;
        int outlineLeft, outlineThickness;
    };
    // Left 50 of a 500 surface on a 1000-pixel page: 100. A 20-pixel pen is
    // centred on the one-pixel outline at 100 + 10.
    const Row table[] = {
        {"preview, thin", 0, 1, 100, 1},
        {"preview, thick", 0, 6, 100, 1},
        {"printer, 2 on 5100 dots of paper", 5100, 2, 100, 20},
        {"printer, 1 on 5100 dots of paper", 5100, 1, 100, 10},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TEShape e;
        e.SetBounds(50, 50, 100, 60);
        e.SetLinewidth(row.linewidth);
        QImage page = MakePage(1000, 500, 300, 300);
        {
            Canvas canvas(&page);
            if (row.paperWidth)
                canvas.SetPhysicalSize(QSize(row.paperWidth, 6600));
            DrawOn(e, canvas, 1000, 500, r.context(row.paperWidth ? 1 : 2));
            EXPECT_EQ(canvas.pen().Width(), 1) << "the canvas gets its pen back";
        }
        const auto [start, thickness] = firstDarkRun(page, 160);
        EXPECT_EQ(start, row.outlineLeft);
        EXPECT_EQ(thickness, row.outlineThickness);
        EXPECT_EQ(e.Linewidth(), row.linewidth);
    }
}

TEST(ShapeElementPrint, SquaresAndCirclesTakeTheShorterSideCentred)
{
    RenderFixture r;
    TEShape e;
    e.SetBounds(50, 50, 100, 60);
    e.SetShape(TShapeControl::stSquare);
    QImage page = MakePage(1000, 500, 96, 96);
    {
        Canvas canvas(&page);
        DrawOn(e, canvas, 1000, 500, r.context(2));
    }
    // 200 by 120 on the preview: a 120 square, 40 in from each side.
    EXPECT_EQ(BoundingBox(page, IsDark), QRect(140, 100, 120, 120));
}

TEST(LineElementPrint, DrawnThroughTheMiddleOfTheScaledArea)
{
    RenderFixture r;
    struct Row {
        TLine::TLineDirection direction;
        QPoint from, to; // first and last pixels of the line
    };
    // Left 10, top 20, 100 by 40 on a 500 surface drawn 2:1: x 20, y 40,
    // 200 by 80; the end point itself is not drawn.
    const Row table[] = {
        {TLine::drLeftRight, {20, 80}, {219, 80}},
        {TLine::drUpDown, {120, 40}, {120, 119}},
        {TLine::drTopLeftBottomRight, {20, 40}, {219, 120}},
        {TLine::drTopRightBottomLeft, {220, 40}, {21, 120}},
    };
    for (const Row& row : table) {
        TELine e;
        e.SetBounds(10, 20, 100, 40);
        e.SetDirection(row.direction);
        e.SetLineColour(QColor(0, 0, 128));
        QImage page = MakePage(1000, 500, 96, 96);
        {
            Canvas canvas(&page);
            DrawOn(e, canvas, 1000, 500, r.context(2));
        }
        const QRect box = BoundingBox(page, IsDark);
        const QRect expected(QPoint(std::min(row.from.x(), row.to.x()), std::min(row.from.y(), row.to.y())),
                             QPoint(std::max(row.from.x(), row.to.x()), std::max(row.from.y(), row.to.y())));
        EXPECT_EQ(box, expected) << int(row.direction);
        EXPECT_EQ(page.pixel(row.from), qRgb(0, 0, 128));
    }
}

TEST(LineElementPrint, WideLineOnPaperIsScaledByThePaper)
{
    RenderFixture r;
    TELine e;
    e.SetBounds(10, 20, 100, 40);
    e.SetLineWidth(2);
    QImage page = MakePage(1000, 500, 300, 300);
    {
        Canvas canvas(&page);
        canvas.SetPhysicalSize(QSize(2500, 3500));
        DrawOn(e, canvas, 1000, 500, r.context(1));
    }
    // Pen 2 x 2500 / 500 = 10 pixels, centred on y = 1 + 40 + (80 - 1) / 2.
    const QRect box = BoundingBox(page, IsDark);
    EXPECT_EQ(box.height(), 10);
    EXPECT_NEAR(box.center().y(), 80, 1);
    EXPECT_EQ(e.LineWidth(), 2);
}

} // namespace
