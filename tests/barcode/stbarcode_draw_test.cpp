// Drawing: module widths at the device's resolution, exact bar pixels,
// placement, tall guards, bearer bars, lowered supplement bars, the
// human-readable line, and what a refused code draws.

#include "stbarcode_support.h"

#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace {

using BC = TStBarCode;

constexpr int Margin = 40;

TEST(StBarCodeDraw, ModuleWidthsFollowTheResolution)
{
    struct Case {
        double barWidth;
        double ratio;
        int dpi;
        int bar;
        int space;
    };
    const Case cases[] = {
        {12, 1, 600, 7, 7}, {12, 1, 300, 4, 4}, {12, 1, 96, 1, 1},
        {12, 2, 600, 7, 4},   // round(3.5) = 4
        {12.5, 1, 200, 2, 2}, // round(2.5) = 2: halves go to the even neighbour
        {15, 1, 100, 2, 2},   // round(1.5) = 2
        {12, 2, 96, 2, 1},    // the bar module keeps a whole pixel of space
        {1, 1, 600, 6, 6},    // never narrower than 0.01 inch
        {0, 1, 50, 1, 1},     // nor than one pixel
    };
    for (const Case& c : cases) {
        BC bc;
        bc.SetBarWidth(c.barWidth);
        bc.SetBarToSpaceRatio(c.ratio);
        RenderSymbol(bc, c.dpi, 2000, 200);
        EXPECT_EQ(bc.BarModuleWidth(), c.bar) << c.barWidth << " mils, ratio " << c.ratio << ", " << c.dpi;
        EXPECT_EQ(bc.SpaceModuleWidth(), c.space) << c.barWidth << " mils, ratio " << c.ratio << ", " << c.dpi;
        std::int64_t main = 0;
        for (const TStBarData& d : bc.BarInfo().Items())
            main += d.Modules * (HasKind(d.Kind, bkSpace) ? c.space : c.bar);
        EXPECT_EQ(bc.MainWidth(), main);
    }
}

// One row through the bars holds exactly the module list at the module widths.
TEST(StBarCodeDraw, BarsCoverExactlyTheirPixels)
{
    struct Case {
        BC::TStBarCodeType type;
        QString code;
        double ratio;
    };
    const Case cases[] = {
        {BC::bcUPC_A, "036000291452", 1},   {BC::bcUPC_A, "036000291452", 2}, {BC::bcUPC_E, "123456", 1.5},
        {BC::bcEAN_8, "9638507", 1},        {BC::bcEAN_13, "590123412345", 1}, {BC::bcInterleaved2of5, "1234", 1},
        {BC::bcCodabar, "a123b", 2},        {BC::bcCode11, "123-45", 1},      {BC::bcCode39, "AB", 1},
        {BC::bcCode93, "TEST93", 1},        {BC::bcCode128, "Hello", 1},
    };
    for (const Case& c : cases) {
        for (int dpi : {96, 300, 600}) {
            BC bc;
            bc.SetBarCodeType(c.type);
            bc.SetBarToSpaceRatio(c.ratio);
            bc.SetShowCode(false);
            bc.SetCode128Subset(BC::csCodeB);
            bc.SetCode(c.code);
            const QImage image = RenderSymbol(bc, dpi, 3000, 200);
            EXPECT_EQ(DarkLightRuns(image, Margin + 100), ExpectedRuns(bc, true))
                << c.code.toStdString() << " at " << dpi << " dpi, ratio " << c.ratio;
        }
    }
}

// First and last dark pixel of a row, -1 when none.
std::pair<int, int> DarkSpan(const QImage& image, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// First and last dark pixel of a column, -1 when none.
std::pair<int, int> DarkColumn(const QImage& image, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

TEST(StBarCodeDraw, CentredOrFromTheLeftEdge)
{
    BC bc;
    bc.SetBarCodeType(BC::bcCode128);
    bc.SetShowCode(false);
    bc.SetCode("ABC");
    QImage image = RenderSymbol(bc, 300, 1000, 100);
    const std::int64_t total = bc.MainWidth();
    EXPECT_EQ(DarkSpan(image, Margin + 50).first, Margin + (1000 - total) / 2);

    // A narrow rectangle does not squeeze the symbol: it starts at the left
    // edge at its full module width and runs past the right edge.
    image = RenderSymbol(bc, 600, 100, 100, 500);
    EXPECT_EQ(bc.BarModuleWidth(), 7);
    const auto [first, last] = DarkSpan(image, 500 + 50);
    EXPECT_EQ(first, 500);
    EXPECT_EQ(last - first + 1, bc.MainWidth()); // the symbol ends with a bar
}

TEST(StBarCodeDraw, TallGuardsAndLoweredSupplementBars)
{
    const int height = 200; // shrunk by 20 at top and bottom: bars 160 high
    BC bc;
    bc.SetShowCode(false);
    bc.SetTallGuardBars(true);
    bc.SetCode("036000291452");
    bc.SetSupplementalCode("12");
    QImage image = RenderSymbol(bc, 300, 1500, height);
    const int x0 = DarkSpan(image, Margin + 100).first;
    const int bmw = bc.BarModuleWidth();

    // Guard bars reach 10 % of the bar height above and below the others.
    EXPECT_EQ(DarkColumn(image, x0), std::make_pair(Margin + 20 - 16, Margin + 180 + 16 - 1));
    // The first data bar (digit 0 from L: 0001101) starts at module 6.
    EXPECT_EQ(DarkColumn(image, x0 + 6 * bmw), std::make_pair(Margin + 20, Margin + 180 - 1));
    // Supplement bars start a quarter of the bar height lower.
    const int supplementX = int(x0 + bc.MainWidth() + bc.GapWidth());
    EXPECT_EQ(DarkColumn(image, supplementX), std::make_pair(Margin + 20 + 40, Margin + 180 - 1));

    // With the line shown, tall guards stop a quarter text height beyond.
    bc.SetShowCode(true);
    image = RenderSymbol(bc, 300, 1500, height);
    const int top = DarkColumn(image, x0).first;
    EXPECT_GT(top, Margin + 20 - 16);
    EXPECT_LT(top, Margin + 20);
}

TEST(StBarCodeDraw, BearerBarsAroundInterleaved2of5)
{
    BC bc;
    bc.SetBarCodeType(BC::bcInterleaved2of5);
    bc.SetShowCode(false);
    bc.SetBearerBars(true);
    bc.SetCode("1234");
    const QImage image = RenderSymbol(bc, 300, 1000, 200);
    const int bmw = bc.BarModuleWidth();
    const int b = 3 * bmw;
    const int top = Margin + 20;
    const std::int64_t x = Margin + (1000 - bc.MainWidth()) / 2;
    // Bearers: one bar module longer than the symbol at each end, 3 modules thick.
    EXPECT_EQ(DarkSpan(image, top), std::make_pair(int(x - bmw), int(x + bc.MainWidth() + bmw - 1)));
    EXPECT_EQ(DarkSpan(image, top + b - 1), DarkSpan(image, top));
    EXPECT_EQ(DarkSpan(image, Margin + 180 - 1), DarkSpan(image, top));
    // The bars stand between the bearers, with no vertical bearers.
    EXPECT_EQ(DarkColumn(image, int(x)), std::make_pair(top, Margin + 180 - 1));
    EXPECT_EQ(DarkSpan(image, Margin + 100).first, int(x));
    EXPECT_GE(qGray(image.pixel(int(x - 1), Margin + 100)), 128);
    EXPECT_EQ(DarkLightRuns(image, Margin + 100), ExpectedRuns(bc, true));
}

int DarkIn(const QImage& image, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

// The rows of the dark run through (x, y): first and one past the last.
std::pair<int, int> RunAround(const QImage& image, int x, int y)
{
    int top = y, bottom = y;
    while (top > 0 && qGray(image.pixel(x, top - 1)) < 128)
        --top;
    while (bottom < image.height() && qGray(image.pixel(x, bottom)) < 128)
        ++bottom;
    return {top, bottom};
}

TEST(StBarCodeDraw, HumanReadableLinePlaces)
{
    for (bool supplement : {false, true}) {
        BC bc;
        ::Font f;
        f.SetName("Arial");
        f.SetHeight(-30);
        bc.SetFont(f);
        bc.SetCode("036000291452");
        if (supplement)
            bc.SetSupplementalCode("12");
        const QImage image = RenderSymbol(bc, 300, 1500, 300);
        const int mid = Margin + 100;
        const int x0 = DarkSpan(image, mid).first;
        const int x1 = int(x0 + bc.MainWidth());
        const int bmw = bc.BarModuleWidth();
        const int barsBottom = RunAround(image, x0 + 6 * bmw, mid).second;
        // The number system digit stands left of the symbol.
        EXPECT_GT(DarkIn(image, x0 - 60, Margin, x0 - 1, barsBottom), 0);
        // The check digit right of it, unless a supplement follows.
        EXPECT_EQ(DarkIn(image, x1 + 1, Margin, x1 + 7 * bmw, Margin + 300) > 0, !supplement);
        // The rest under the bars.
        EXPECT_GT(DarkIn(image, x0, barsBottom, x1, Margin + 300), 0);
        if (supplement) {
            // The supplement's digits stand above its lowered bars.
            const int sx = int(x1 + bc.GapWidth());
            const int loweredTop = RunAround(image, sx, mid).first;
            EXPECT_GT(loweredTop, Margin + 30);
            EXPECT_GT(DarkIn(image, sx, Margin, int(sx + bc.SupplementWidth()), loweredTop - 1), 0);
        }
    }
}

TEST(StBarCodeDraw, EmptyOrRefusedCodeDrawsOnlyTheBackground)
{
    struct Case {
        BC::TStBarCodeType type;
        QString code;
        bool showCode;
    };
    const Case cases[] = {
        {BC::bcCode128, "", true},
        {BC::bcCode128, QString(QChar(200)), false},
        {BC::bcCode39, "a_b", false},
        {BC::bcUPC_A, "12x", false},
    };
    for (const Case& c : cases) {
        BC bc;
        bc.SetColor(Qt::yellow);
        bc.SetBarCodeType(c.type);
        bc.SetShowCode(c.showCode);
        try {
            bc.SetCode(c.code);
        } catch (const Exception&) {
        }
        QImage image = RenderSymbol(bc, 300, 400, 100);
        QImage inside = image.copy(Margin, Margin, 400, 100);
        EXPECT_EQ(CountPixelsNot(inside, Qt::yellow), 0) << c.code.toStdString();
        EXPECT_EQ(CountPixelsNot(image, Qt::white), 400 * 100);
    }
}

// Drawing a refused code whose line needs a check digit fails after the
// background is filled, and leaves the canvas's tools as they were.
TEST(StBarCodeDraw, FailedDrawRestoresTheCanvas)
{
    BC bc;
    try {
        bc.SetCode("1234567890x");
    } catch (const EConvertError&) {
    }
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, 300, 300);
    Canvas canvas(&image);
    canvas.brush().SetColor(Qt::green);
    canvas.pen().SetColor(Qt::blue);
    ::Font font;
    font.SetHeight(-17);
    canvas.SetFont(font);
    const CanvasState before = canvas.SaveState();
    bc.SetColor(Qt::red);
    EXPECT_THROW(bc.DrawOnCanvas(canvas, Rect(10, 10, 110, 60)), EConvertError);
    EXPECT_EQ(canvas.brush(), before.brush);
    EXPECT_EQ(canvas.pen(), before.pen);
    EXPECT_EQ(canvas.font(), before.font);
    canvas.Release();
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(Qt::red));
}

} // namespace
