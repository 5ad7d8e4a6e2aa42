/*
 * Tests the Canvas drawing layer by drawing into small white QImages, a PDF or a caller's
 * QPainter, then checking the pixels, so each expectation fixes a point of GDI-style geometry:
 * right and bottom edges are exclusive, lines leave out their end point, and pens are either
 * centred on the outline or kept inside the frame. Helper functions build white images, compare
 * every pixel with a per-pixel rule and find the bounding box of any non-background ink. Later
 * groups cover scaled and unscaled pictures, Windows font names resolved to Liberation faces, font
 * heights at different resolutions, DrawText line breaking, alignment and clipping, restoring
 * state with CanvasStateGuard, device capabilities and the Bitmap wrapper.
 */
#include "platform/canvas.h"

#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

// Format_RGB32 keeps alpha out of the comparisons; the dpi is stored with SetImageDpi, and a
// canvas on the image then reports it through LogPixelsX and LogPixelsY, which the font-size tests
// rely on.
QImage whiteImage(int w, int h, int dpi = 96)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    SetImageDpi(img, dpi, dpi);
    return img;
}

// Compares every pixel with what `expected` says; reports the first few misses.
::testing::AssertionResult matches(const QImage& img, const std::function<QRgb(int, int)>& expected)
{
    int misses = 0;
    QString report;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is forced to opaque on both sides so only RGB is compared; misses keeps
            // counting past five, so the total is reported although only five positions are
            // listed.
            const QRgb got = img.pixel(x, y) | 0xff000000u;
            const QRgb want = expected(x, y) | 0xff000000u;
            if (got != want && misses++ < 5)
                report += QStringLiteral("(%1,%2) got %3 want %4; ")
                              .arg(x)
                              .arg(y)
                              .arg(got, 8, 16, QLatin1Char('0'))
                              .arg(want, 8, 16, QLatin1Char('0'));
        }
    if (misses == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << misses << " pixels differ: " << report.toStdString();
}

// Columns and rows that hold anything but white.
struct Ink {
    // Starting at INT_MAX and INT_MIN means an image with no ink leaves left greater than right,
    // which empty() tests; height() means something only when the ink is not empty.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool empty() const { return left > right; }
    int height() const { return bottom - top + 1; }
};

Ink inkOf(const QImage& img, QRgb background = qRgb(255, 255, 255))
{
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) != (background | 0xff000000u)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// The box is half-open: l and t are included, r and b excluded, like the GDI rectangles under
// test.
bool inBox(int x, int y, int l, int t, int r, int b)
{
    return x >= l && x < r && y >= t && y < b;
}

} // namespace

// ---- figures ---------------------------------------------------------------------

TEST(Canvas, RectangleCoversGdiPixels)
{
    struct Case {
        const char* name;
        Pen::TPenStyle style;
        int width;
        std::function<QRgb(int, int)> expected; // for Rectangle(4, 5, 12, 11)
    };
    // Each case gives the whole expected 16x16 image for one pen setting, and pixels are compared
    // exactly.
    const Case cases[] = {
        {"one-pixel pen: outline on the outermost pixels, right/bottom exclusive", Pen::psSolid, 1,
         [](int x, int y) {
             if (!inBox(x, y, 4, 5, 12, 11))
                 return kWhite;
             // Rectangle(4, 5, 12, 11) covers columns 4 to 11 and rows 5 to 10; the outermost ring
             // of that area is pen and the rest is brush.
             return (x == 4 || x == 11 || y == 5 || y == 10) ? kRed : kBlue;
         }},
        {"width 0 draws as one pixel", Pen::psSolid, 0,
         [](int x, int y) {
             if (!inBox(x, y, 4, 5, 12, 11))
                 return kWhite;
             return (x == 4 || x == 11 || y == 5 || y == 10) ? kRed : kBlue;
         }},
        {"clear pen: brush only, one pixel smaller right and bottom", Pen::psClear, 1,
         [](int x, int y) { return inBox(x, y, 4, 5, 11, 10) ? kBlue : kWhite; }},
        {"three-pixel pen centred on the outline", Pen::psSolid, 3,
         [](int x, int y) {
             // Width 3 spreads one pixel to each side of the outline, so the pen covers columns 3
             // to 12 and rows 4 to 11 and leaves brush only in columns 6 to 9, rows 7 to 8.
             if (!inBox(x, y, 3, 4, 13, 12))
                 return kWhite;
             return inBox(x, y, 6, 7, 10, 9) ? kBlue : kRed;
         }},
        {"inside-frame pen stays in the box", Pen::psInsideFrame, 2,
         [](int x, int y) {
             // The 2-pixel frame stays inside the box, taking columns 4, 5, 10 and 11 and rows 5,
             // 6, 9 and 10, which leaves brush in columns 6 to 9, rows 7 to 8.
             if (!inBox(x, y, 4, 5, 12, 11))
                 return kWhite;
             return inBox(x, y, 6, 7, 10, 9) ? kBlue : kRed;
         }},
    };
    for (const Case& c : cases) {
        QImage img = whiteImage(16, 16);
        {
            Canvas canvas(&img);
            canvas.pen().SetColor(kRed);
            canvas.pen().SetStyle(c.style);
            canvas.pen().SetWidth(c.width);
            canvas.brush().SetColor(kBlue);
            canvas.Rectangle(4, 5, 12, 11);
        }
        EXPECT_TRUE(matches(img, c.expected)) << c.name;
    }
}

TEST(Canvas, FillRectUsesBrushOnlyAndClearBrushFillsNothing)
{
    QImage img = whiteImage(10, 10);
    {
        Canvas canvas(&img);
        canvas.pen().SetColor(kRed); // the pen plays no part
        canvas.brush().SetColor(kBlue);
        canvas.FillRect(Rect(2, 3, 7, 5));
        canvas.brush().SetStyle(Brush::bsClear);
        // With bsClear, FillRect paints nothing and Rectangle draws only the 1-pixel red outline
        // around the whole 10x10 image.
        canvas.FillRect(Rect(0, 0, 10, 10));
        canvas.Rectangle(0, 0, 10, 10); // outline only
        // Giving a clear brush a colour makes it solid again.
        canvas.brush().SetColor(kRed);
        EXPECT_EQ(canvas.brush().Style(), Brush::bsSolid);
    }
    EXPECT_TRUE(matches(img, [](int x, int y) {
        if (x == 0 || y == 0 || x == 9 || y == 9)
            return kRed;
        return inBox(x, y, 2, 3, 7, 5) ? kBlue : kWhite;
    }));
}

TEST(Canvas, LineToLeavesOutTheEndPoint)
{
    struct Case {
        QPoint from, to;
    };
    const Case cases[] = {
        {{2, 5}, {12, 5}}, {{12, 7}, {2, 7}}, {{4, 1}, {4, 13}}, {{6, 13}, {6, 1}},
        {{1, 1}, {11, 11}}, {{13, 2}, {3, 12}}, {{1, 3}, {13, 9}}, {{5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        QImage img = whiteImage(15, 15);
        Canvas canvas(&img);
        canvas.pen().SetColor(kBlack);
        canvas.MoveTo(c.from.x(), c.from.y());
        canvas.LineTo(c.to.x(), c.to.y());
        EXPECT_EQ(canvas.PenPos(), c.to);
        // Release ends drawing so the pixels can be read while canvas is still in scope.
        canvas.Release();

        // steps is the longer of the two axis distances; the (5,5)-(5,5) case gives 0, so nothing
        // may be drawn and the start-point check is skipped.
        const int steps = std::max(std::abs(c.to.x() - c.from.x()), std::abs(c.to.y() - c.from.y()));
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x)
                if (img.pixel(x, y) == kBlack)
                    drawn.insert({x, y});
        SCOPED_TRACE(QStringLiteral("(%1,%2)-(%3,%4)").arg(c.from.x()).arg(c.from.y()).arg(c.to.x()).arg(c.to.y()).toStdString());
        // One pixel per step of the longer axis, starting at the start point,
        // never the end point, every pixel within half a pixel of the line.
        EXPECT_EQ(int(drawn.size()), steps);
        EXPECT_FALSE(drawn.count({c.to.x(), c.to.y()}));
        if (steps > 0) {
            EXPECT_TRUE(drawn.count({c.from.x(), c.from.y()}));
        }
        for (auto [x, y] : drawn) {
            const double dx = c.to.x() - c.from.x(), dy = c.to.y() - c.from.y();
            // Perpendicular distance of a pixel from the line through both end points: the cross
            // product divided by the line's length. For (1,3) to (13,9), dx is 12 and dy is 6, and
            // pixel (3,4) gives |6*2 - 12*1| / 13.4 = 0. When steps is 0 drawn is empty, so
            // hypot(0,0) never divides.
            const double dist = std::abs(dy * (x - c.from.x()) - dx * (y - c.from.y())) / std::hypot(dx, dy);
            EXPECT_LE(dist, 0.5 + 1e-9) << x << "," << y;
        }
    }
}

TEST(Canvas, DashedPenLeavesGapsAndClearPenOnlyMoves)
{
    QImage img = whiteImage(60, 4);
    Canvas canvas(&img);
    // No pen colour is set, so the dots are the default black; 16 to 44 of the 60 pixels must be
    // lit, which shows gaps without depending on the exact dot pattern.
    canvas.pen().SetStyle(Pen::psDot);
    canvas.MoveTo(0, 1);
    canvas.LineTo(60, 1);
    // A clear pen still moves PenPos to the end point, but row 3 must stay white.
    canvas.pen().SetStyle(Pen::psClear);
    canvas.MoveTo(0, 3);
    canvas.LineTo(60, 3);
    EXPECT_EQ(canvas.PenPos(), QPoint(60, 3));
    canvas.Release();
    int on = 0;
    for (int x = 0; x < 60; ++x) {
        on += img.pixel(x, 1) == kBlack;
        EXPECT_EQ(img.pixel(x, 3), kWhite);
    }
    EXPECT_GT(on, 15);
    EXPECT_LT(on, 45);
}

TEST(Canvas, RoundFiguresStayInsideTheirBox)
{
    struct Case {
        const char* name;
        bool round;
        Pen::TPenStyle style;
        int right, bottom; // the last covered column and row
    };
    // With a pen the figure reaches column 34 and row 23, the last ones inside (5,4)-(35,24);
    // without a pen it ends one pixel short, as Rectangle does with a clear pen.
    const Case cases[] = {
        {"ellipse", false, Pen::psSolid, 34, 23},
        {"round rectangle", true, Pen::psSolid, 34, 23},
        {"ellipse without outline", false, Pen::psClear, 33, 22},
        {"round rectangle without outline", true, Pen::psClear, 33, 22},
    };
    for (const Case& c : cases) {
        QImage img = whiteImage(40, 30);
        {
            Canvas canvas(&img);
            canvas.pen().SetStyle(c.style);
            canvas.brush().SetColor(kBlue);
            if (c.round)
                canvas.RoundRect(5, 4, 35, 24, 10, 10);
            else
                canvas.Ellipse(5, 4, 35, 24);
        }
        const Ink ink = inkOf(img);
        EXPECT_EQ(ink.left, 5) << c.name;
        EXPECT_EQ(ink.top, 4) << c.name;
        EXPECT_EQ(ink.right, c.right) << c.name;
        EXPECT_EQ(ink.bottom, c.bottom) << c.name;
        EXPECT_EQ(img.pixel(20, 14), kBlue) << c.name;
        // Pixel (5,4) is white for both figures because both have rounded corners; the top-middle
        // pixel (20,4) is black only when an outline is drawn.
        EXPECT_EQ(img.pixel(5, 4), kWhite) << c.name; // the corner is cut off
        if (c.style == Pen::psSolid) {
            EXPECT_EQ(img.pixel(20, 4), kBlack) << c.name;
        }
    }
}

// ---- pictures --------------------------------------------------------------------------

TEST(Canvas, StretchDrawKeepsModulesCrisp)
{
    // A barcode-like strip: 1 module black, 1 white, 2 black, 1 white, 1 black.
    const int modules[] = {1, 0, 1, 1, 0, 1};
    QImage strip(6, 1, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        strip.setPixel(i, 0, modules[i] ? kBlack : kWhite);

    struct Case { int width; int dpi; };
    // 42 pixels give 7 per module and 60 give 10, while 25 is not a multiple of 6; the negative
    // width draws through StretchDIBits, starting from the box's rightmost column, so the strip
    // lands mirrored in the same box.
    const Case cases[] = {{42, 600}, {60, 96}, {25, 600}, {-42, 96}};
    for (const Case& c : cases) {
        const int w = std::abs(c.width);
        QImage img = whiteImage(w + 10, 12, c.dpi);
        {
            Canvas canvas(&img);
            if (c.width > 0) {
                canvas.StretchDraw(Rect(5, 2, 5 + w, 10), strip);
            } else {
                canvas.StretchDIBits(5 + w - 1, 2, c.width, 8, 0, 0, 6, 1, strip);
            }
        }
        SCOPED_TRACE(c.width);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb top = img.pixel(x, 2);
            // Each column must be pure black or pure white, with no blended grey at module edges,
            // and every row inside the box must repeat row 2.
            EXPECT_TRUE(top == kBlack || top == kWhite) << "grey at " << x;
            for (int y = 0; y < img.height(); ++y) {
                const bool inside = x >= 5 && x < 5 + w && y >= 2 && y < 10;
                if (!inside) {
                    EXPECT_EQ(img.pixel(x, y), kWhite) << x << "," << y;
                } else {
                    EXPECT_EQ(img.pixel(x, y), top) << x << "," << y;
                    // The module is taken at the pixel's centre, scaled by 6/w in integers: for w
                    // = 25 and x = 9, (2*4+1)*6/50 = 54/50 gives module 1; the mirrored case
                    // counts from the other end.
                    int m = (2 * (x - 5) + 1) * 6 / (2 * w);
                    if (c.width < 0)
                        m = 5 - m;
                    EXPECT_EQ(top == kBlack, modules[m] == 1) << "module " << m << " at " << x;
                }
            }
        }
    }
}

TEST(Canvas, DrawCopiesUnscaledAndTransparencyLiesOnWhite)
{
    // pic is fully transparent except for one opaque red pixel at (1,1).
    QImage pic(3, 2, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    pic.setPixel(1, 1, qRgba(255, 0, 0, 255));
    QImage img = whiteImage(8, 8);
    img.fill(kBlue);
    {
        Canvas canvas(&img);
        canvas.Draw(2, 3, pic);
    }
    // Drawn at (2,3) without scaling, the 3x2 picture covers columns 2 to 4 and rows 3 to 4; its
    // transparent pixels come out white rather than the blue underneath, and its red pixel lands
    // at (3,4).
    EXPECT_TRUE(matches(img, [](int x, int y) {
        if (x == 3 && y == 4)
            return kRed;
        return inBox(x, y, 2, 3, 5, 5) ? kWhite : kBlue;
    }));
}

TEST(Canvas, PrintedStretchStaysCrispInThePdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("bars.pdf"));
    QImage strip(4, 1, QImage::Format_RGB32);
    for (int i = 0; i < 4; ++i)
        strip.setPixel(i, 0, i % 2 ? kWhite : kBlack);
    {
        QPdfWriter writer(pdf);
        // 300 dpi and zero margins make canvas units page pixels, so a pdftoppm render at the same
        // resolution can be read with the same coordinates.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QSizeF(40, 20), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Canvas canvas(&writer);
        EXPECT_TRUE(canvas.IsPrinter());
        EXPECT_EQ(canvas.LogPixelsX(), 300);
        EXPECT_NEAR(canvas.PhysicalWidth(), 472, 2); // 40 mm at 300 dpi (Qt keeps page sizes in points)
        EXPECT_GE(canvas.PhysicalWidth(), canvas.DeviceWidth());
        // Each of the four modules is 25 units wide, spanning x 100 to 199 and y 50 to 149; row
        // 100, checked below, lies in the middle.
        canvas.StretchDraw(Rect(100, 50, 100 + 4 * 25, 150), strip);
    }
    QProcess pdftoppm;
    // Needs pdftoppm on the path; with -singlefile it writes page.png, without a page-number
    // suffix.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    ASSERT_EQ(pdftoppm.exitCode(), 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Away from the band edges every pixel of each 25-pixel module is pure.
    for (int m = 0; m < 4; ++m)
        for (int x = 100 + 25 * m + 2; x < 100 + 25 * (m + 1) - 2; ++x) {
            const QRgb px = page.pixel(x, 100) | 0xff000000u;
            EXPECT_EQ(px, m % 2 ? kWhite : kBlack) << "module " << m << " x " << x;
        }
}

// ---- fonts and text --------------------------------------------------------------------

TEST(Canvas, WindowsFacesResolveToLiberation)
{
    struct Case { const char* name; const char* family; };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},         {"MS Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : cases) {
        Font f;
        f.SetName(QString::fromLatin1(c.name));
        // QFontInfo reports the family that was actually resolved, so this check depends on the
        // Liberation fonts being installed.
        EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QString::fromLatin1(c.family)) << c.name;
    }
}

TEST(Canvas, FontSizeFollowsDeviceResolutionAndPixelHeightsStayPixels)
{
    Font tenPoint;
    tenPoint.SetName(QStringLiteral("Arial"));
    tenPoint.SetSize(10);
    // SetSize(10) stores a negative height, meaning character height without internal leading:
    // 10*96/72 = 13.33, kept as -13.
    EXPECT_EQ(tenPoint.Height(), -13); // on a 96-dpi screen

    // inkHeight draws one H on a dpi-sized image and returns the height of its ink; assign chooses
    // between SetFont and a plain assignment to font(), and heightOut receives the height the
    // canvas ends up with.
    auto inkHeight = [](int dpi, const Font& f, bool assign, int* heightOut) {
        QImage img = whiteImage(dpi * 2, dpi, dpi);
        Canvas canvas(&img);
        if (assign)
            canvas.SetFont(f);
        else
            canvas.font() = f;
        *heightOut = canvas.font().Height();
        // A clear brush leaves the text cell unpainted, so only the glyph's ink is measured.
        canvas.brush().SetStyle(Brush::bsClear);
        canvas.TextOut(2, 2, QStringLiteral("H"));
        canvas.Release();
        return inkOf(img).height();
    };
    int h96 = 0, h600 = 0;
    const int ink96 = inkHeight(96, tenPoint, true, &h96);
    const int ink600 = inkHeight(600, tenPoint, true, &h600);
    EXPECT_EQ(h96, -13);
    EXPECT_EQ(h600, -83); // -MulDiv(10, 600, 72)
    // Liberation Sans capitals are 1409/2048 em high.
    EXPECT_NEAR(ink96, 13 * 1409 / 2048.0, 1.0);
    // At 600 dpi, 83 * 1409 / 2048 is about 57.1 pixels of capital height.
    EXPECT_NEAR(ink600, 83 * 1409 / 2048.0, 1.0);

    // A height set directly is device pixels on any device.
    Font pixels = tenPoint;
    pixels.SetHeight(-40);
    int ignored = 0;
    // A height of -40 set directly gives the same ink height at 96 and at 600 dpi, with no
    // point-size conversion.
    EXPECT_EQ(inkHeight(96, pixels, false, &ignored), inkHeight(600, pixels, false, &ignored));
    // A control's screen font keeps its pixel height when the canvas font's
    // resolution is the screen's.
    QImage img = whiteImage(10, 10, 600);
    Canvas canvas(&img);
    // SetFontPixelsPerInch overrides the image's 600 dpi for font conversion, so 10 points stays
    // -13.
    canvas.SetFontPixelsPerInch(96);
    canvas.SetFont(tenPoint);
    EXPECT_EQ(canvas.font().Height(), -13);
}

TEST(Canvas, FontHeightSignsAndMetrics)
{
    QImage img = whiteImage(10, 10);
    Canvas canvas(&img);
    canvas.font().SetName(QStringLiteral("Arial"));
    canvas.font().SetHeight(-13);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("Yg0")), 15); // Arial's cell at 13-pixel characters
    // TextHeight is the cell height, the same for any string, not the ink of its letters.
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("x")), canvas.TextHeight(QStringLiteral("Yg0")));
    canvas.font().SetHeight(30); // positive: the cell height
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Yg0")), 30, 1);
    // TextExtent is TextWidth and TextHeight taken together.
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("abc")),
              QSize(canvas.TextWidth(QStringLiteral("abc")), canvas.TextHeight(QStringLiteral("abc"))));
    Font styled;
    styled.SetStyle(Font::fsBold | Font::fsItalic | Font::fsUnderline | Font::fsStrikeOut);
    // Bold and italic are checked through QFontInfo, the font actually resolved; underline and
    // strike-out are checked only as QFont flags.
    const QFont q = styled.ToQFont();
    EXPECT_TRUE(QFontInfo(q).bold());
    EXPECT_TRUE(QFontInfo(q).italic());
    EXPECT_TRUE(q.underline() && q.strikeOut());
}

TEST(Canvas, DrawTextCalcRectBreaksWordsToTheBox)
{
    QImage img = whiteImage(10, 10);
    Canvas canvas(&img);
    canvas.font().SetName(QStringLiteral("Arial"));
    canvas.font().SetHeight(-13);
    const int lineH = canvas.TextHeight(QStringLiteral("x"));
    const QString text = QStringLiteral("Mr John Smith 12 High Street Anytown");
    const int twoWords = canvas.TextWidth(QStringLiteral("Mr John"));

    // calc measures with DT_CALCRECT from a box at (10,20): the top must not move, the returned
    // height must equal the new box height, and the line count is that height divided by one
    // line's cell.
    auto calc = [&](const QString& t, int width, unsigned flags, Rect* out = nullptr) {
        Rect r(10, 20, 10 + width, 20);
        const int h = canvas.DrawText(t, r, flags | DT_CALCRECT);
        EXPECT_EQ(r.Top, 20);
        EXPECT_EQ(r.Bottom - r.Top, h);
        if (out)
            *out = r;
        return h / lineH;
    };
    // Word breaking plus tab expansion, the flags that most cases below use.
    const unsigned wrap = DT_WORDBREAK | DT_EXPANDTABS;
    // Narrower boxes never give fewer lines, and each line fits its box.
    int previous = 0;
    for (int width : {1000, 200, 120, 80, 50}) {
        Rect r;
        const int lines = calc(text, width, wrap, &r);
        EXPECT_GE(lines, previous) << width;
        // A line may be wider than the box only by as much as its widest unbreakable word needs.
        EXPECT_LE(r.Width(), std::max(width, canvas.TextWidth(QStringLiteral("Anytown")))) << width;
        previous = lines;
    }
    EXPECT_EQ(calc(text, 1000, wrap), 1);
    EXPECT_EQ(calc(text, 1000, 0), 1);
    EXPECT_EQ(calc(QStringLiteral("Mr John Smith"), twoWords, wrap), 2);     // exactly fits "Mr John"
    // One pixel narrower, "Mr John" no longer fits, so each word takes its own line.
    EXPECT_EQ(calc(QStringLiteral("Mr John Smith"), twoWords - 1, wrap), 3);
    EXPECT_EQ(calc(QStringLiteral("Mr John Smith"), 5, 0), 1);               // no word break: one line

    // A word wider than the box keeps its line and widens the result.
    Rect wide;
    EXPECT_EQ(calc(QStringLiteral("Supercalifragilistic"), 20, wrap, &wide), 1);
    EXPECT_EQ(wide.Width(), canvas.TextWidth(QStringLiteral("Supercalifragilistic")));

    // Line breaks, with or without word breaking; a final break adds no line.
    EXPECT_EQ(calc(QStringLiteral("a\r\nb\nc\rd"), 1000, 0), 4);
    // The empty line between the two breaks still counts: a, a blank line, then b.
    EXPECT_EQ(calc(QStringLiteral("a\r\n\r\nb"), 1000, wrap), 3);
    EXPECT_EQ(calc(QStringLiteral("a\r\n"), 1000, wrap), 1);
    // DT_SINGLELINE ignores the breaks.
    EXPECT_EQ(calc(QStringLiteral("a\r\nb"), 1000, DT_SINGLELINE), 1);
    // Empty text measures 0 high, so it has no lines.
    EXPECT_EQ(calc(QString(), 1000, wrap), 0);

    // Tabs advance to stops eight average characters apart.
    Rect tabbed;
    calc(QStringLiteral("ab\tc"), 1000, DT_EXPANDTABS, &tabbed);
    // "ab" ends before the first stop, so c starts at 8 average character widths.
    EXPECT_EQ(tabbed.Width(), 8 * canvas.AverageCharWidth() + canvas.TextWidth(QStringLiteral("c")));

    // Accelerator marks: "&" vanishes, "&&" is one "&", unless no-prefix.
    Rect r1, r2, r3;
    calc(QStringLiteral("&Save && go"), 1000, 0, &r1);
    calc(QStringLiteral("&Save && go"), 1000, DT_NOPREFIX, &r2);
    EXPECT_EQ(r1.Width(), canvas.TextWidth(QStringLiteral("Save & go")));
    EXPECT_EQ(r2.Width(), canvas.TextWidth(QStringLiteral("&Save && go")));
    // A lone & is a prefix mark with nothing after it, so the measured width is 0.
    calc(QStringLiteral("&"), 1000, 0, &r3);
    EXPECT_EQ(r3.Width(), 0);
}

TEST(Canvas, DrawTextAlignsAndClipsToTheBox)
{
    struct Case { unsigned flags; const char* name; };
    const Case cases[] = {{DT_LEFT, "left"}, {DT_CENTER, "centre"}, {DT_RIGHT, "right"}};
    const QString text = QStringLiteral("Hello");
    for (const Case& c : cases) {
        QImage img = whiteImage(200, 40);
        Canvas canvas(&img);
        canvas.font().SetName(QStringLiteral("Arial"));
        canvas.font().SetHeight(-13);
        canvas.brush().SetColor(kBlue); // a solid brush paints each line's cell
        const int width = canvas.TextWidth(text);
        Rect box(20, 5, 170, 35);
        canvas.DrawText(text, box, c.flags | DT_WORDBREAK);
        canvas.Release();
        const Ink cell = inkOf(img);
        // Left edge expected for the line cell in the 150-wide box; for centre it is 20 + (150 -
        // width) / 2 in integer division, so a width of 30 gives 80.
        const int expectedLeft = c.flags == DT_LEFT ? 20 : c.flags == DT_CENTER ? 20 + (150 - width) / 2 : 170 - width;
        EXPECT_EQ(cell.left, expectedLeft) << c.name;
        EXPECT_EQ(cell.right, expectedLeft + width - 1) << c.name;
        EXPECT_EQ(cell.top, 5) << c.name;
        // The painted cell starts at the box's top and is exactly one TextHeight tall.
        EXPECT_EQ(cell.height(), canvas.TextHeight(text)) << c.name;
    }

    // Clipped to the box unless told otherwise; with a clear brush only the
    // glyphs are drawn.
    for (bool noClip : {false, true}) {
        QImage img = whiteImage(200, 40);
        Canvas canvas(&img);
        canvas.font().SetName(QStringLiteral("Arial"));
        canvas.font().SetHeight(-20);
        canvas.brush().SetStyle(Brush::bsClear);
        Rect box(10, 5, 40, 15);
        // Twenty-pixel W's overflow the 30x10 box; without DT_NOCLIP the ink must stay within
        // columns 10 to 39 and rows 5 to 14.
        canvas.DrawText(QStringLiteral("WWWWWW"), box, noClip ? DT_NOCLIP : 0);
        canvas.Release();
        const Ink ink = inkOf(img);
        ASSERT_FALSE(ink.empty());
        if (noClip) {
            EXPECT_GT(ink.right, 40);
            EXPECT_GT(ink.bottom, 14);
        } else {
            EXPECT_GE(ink.left, 10);
            EXPECT_LE(ink.right, 39);
            EXPECT_GE(ink.top, 5);
            EXPECT_LE(ink.bottom, 14);
        }
    }
}

TEST(Canvas, TextOutFillsItsCellAndTextRectItsClip)
{
    QImage img = whiteImage(120, 60);
    Canvas canvas(&img);
    canvas.font().SetName(QStringLiteral("Arial"));
    canvas.font().SetHeight(-13);
    canvas.brush().SetColor(kBlue);
    const QSize extent = canvas.TextExtent(QStringLiteral("Ab"));
    canvas.TextOut(10, 4, QStringLiteral("Ab"));
    // TextOut moves PenPos right by the text width and fills the text cell with the solid blue
    // brush.
    EXPECT_EQ(canvas.PenPos(), QPoint(10 + extent.width(), 4));
    // TextRect draws from (45,28), left of and above its clip box, so only the part inside columns
    // 50 to 69 and rows 30 to 39 shows, and the ink must reach exactly those edges.
    canvas.TextRect(Rect(50, 30, 70, 40), 45, 28, QStringLiteral("WWWW"));
    canvas.Release();

    // The image is split at row 25 so each half holds only one call's ink; the lower half's rows
    // are shifted back by 25 in the checks.
    QImage top = img.copy(0, 0, 120, 25);
    const Ink cell = inkOf(top);
    EXPECT_EQ(cell.left, 10);
    EXPECT_EQ(cell.top, 4);
    EXPECT_EQ(cell.right, 10 + extent.width() - 1);
    EXPECT_EQ(cell.height(), extent.height());
    QImage bottom = img.copy(0, 25, 120, 35);
    const Ink clip = inkOf(bottom);
    EXPECT_EQ(clip.left, 50);
    EXPECT_EQ(clip.right, 69);
    EXPECT_EQ(clip.top + 25, 30);
    EXPECT_EQ(clip.bottom + 25, 39);
}

// ---- state, devices, bitmaps -----------------------------------------------------------

TEST(Canvas, StateGuardRestoresToolsWhenAnErrorPasses)
{
    QImage img = whiteImage(10, 10);
    Canvas canvas(&img);
    canvas.pen().SetColor(kRed);
    canvas.font().SetHeight(-20);
    canvas.MoveTo(3, 4);
    try {
        // The guard is destroyed as the exception leaves the try block, which must restore pen,
        // brush, font and pen position to what they were before it.
        CanvasStateGuard guard(canvas);
        canvas.pen().SetColor(kBlue);
        canvas.pen().SetWidth(5);
        canvas.brush().SetStyle(Brush::bsClear);
        canvas.font().SetHeight(-90);
        canvas.MoveTo(8, 8);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(canvas.pen().Color(), QColor(kRed));
    EXPECT_EQ(canvas.pen().Width(), 1);
    EXPECT_EQ(canvas.brush().Style(), Brush::bsSolid);
    EXPECT_EQ(canvas.font().Height(), -20);
    EXPECT_EQ(canvas.PenPos(), QPoint(3, 4));
}

TEST(Canvas, DeviceCapsOfPicturesAndPaintersLeftAsFound)
{
    QImage img(50, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    SetImageDpi(img, 600, 300);
    {
        Canvas canvas(&img);
        EXPECT_EQ(canvas.LogPixelsX(), 600);
        EXPECT_EQ(canvas.LogPixelsY(), 300);
        // With different x and y resolutions, FontPixelsPerInch follows the vertical one, 300.
        EXPECT_EQ(canvas.FontPixelsPerInch(), 300);
        EXPECT_EQ(canvas.PhysicalWidth(), 0); // a memory picture has no paper
        EXPECT_FALSE(canvas.IsPrinter());
        // Giving the canvas a physical size makes it report itself as a printer, while DeviceWidth
        // stays the image's 50 pixels.
        canvas.SetPhysicalSize(QSize(4960, 7016));
        EXPECT_EQ(canvas.PhysicalWidth(), 4960);
        EXPECT_TRUE(canvas.IsPrinter());
        EXPECT_EQ(canvas.DeviceWidth(), 50);
    }

    // Over a painter already in use: aliased while the canvas lives, the
    // painter's own settings back afterwards, still active.
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::green, 7));
    painter.translate(10, 10);
    {
        Canvas canvas(&painter);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        canvas.brush().SetColor(kBlue);
        canvas.FillRect(Rect(0, 0, 2, 2)); // in the painter's coordinates
    }
    EXPECT_TRUE(painter.isActive());
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.pen().width(), 7);
    painter.end();
    // Rect(0,0,2,2) is shifted by the painter's translate(10,10), so (10,10) is blue, while
    // (12,12), just past the exclusive edge, stays white.
    EXPECT_EQ(img.pixel(10, 10), kBlue);
    EXPECT_EQ(img.pixel(12, 12), kWhite);
}

TEST(Canvas, BitmapKeepsItsPictureAcrossResizesAndReads)
{
    Bitmap bmp(20, 10);
    // A new Bitmap takes the screen's resolution.
    EXPECT_EQ(bmp.DpiX(), ScreenPixelsPerInch());
    bmp.canvas().brush().SetColor(kRed);
    bmp.canvas().FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(bmp.Image().pixel(4, 4), kRed);
    // Drawing after Image() must still reach the picture that later reads return.
    bmp.canvas().FillRect(Rect(5, 5, 10, 10)); // draws again after the read
    // Going to 30x8 keeps the overlap's pixels and fills the new columns white; rows 8 and 9, part
    // of the second red square, are lost.
    bmp.SetSize(30, 8);                        // grows wider, cut lower
    const QImage& img = bmp.Image();
    ASSERT_EQ(img.size(), QSize(30, 8));
    EXPECT_TRUE(matches(img, [](int x, int y) {
        return (inBox(x, y, 0, 0, 5, 5) || inBox(x, y, 5, 5, 10, 10)) ? kRed : kWhite;
    }));

    bmp.SetDpi(600, 600);
    EXPECT_EQ(bmp.canvas().LogPixelsX(), 600);
    Font f;
    f.SetSize(10);
    bmp.canvas().SetFont(f);
    // At 600 dpi a 10-point font becomes -83, the same as on a 600-dpi image.
    EXPECT_EQ(bmp.canvas().font().Height(), -83);

    Bitmap empty(0, 0); // draws nothing, fails nothing
    empty.canvas().FillRect(Rect(0, 0, 5, 5));
    empty.canvas().TextOut(0, 0, QStringLiteral("x"));
    // A 0x0 bitmap gives a null QImage.
    EXPECT_TRUE(empty.Image().isNull());
}
