// How the text element draws itself on a page: the font scaled from the
// design surface and corrected for the printer's resolution, the rectangle
// with its slack, the substituted text, and the element left as it was.

#include "elements_support.h"
#include "label/elements/elabel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A text element that records what it is asked to draw, and can stand in a
// fixed measurement for the screen's or fail while drawing.
class RecordingLabel : public TELabel {
public:
    struct Draw {
        Rect rect;
        unsigned flags;
        int fontHeight;
        QString text;
        Canvas* canvas;
    };
    mutable std::vector<Draw> draws;
    int measuredWidth = -1; // a measuring call answers with this width when set
    bool failDrawing = false;

    void DrawTextOn(Canvas& canvas, const QString& text, Rect& rect, unsigned flags) const override
    {
        if ((flags & DT_CALCRECT) && measuredWidth >= 0) {
            rect.Right = rect.Left + measuredWidth;
            rect.Bottom = rect.Top + 20;
            return;
        }
        if (!(flags & DT_CALCRECT)) {
            draws.push_back({rect, flags, canvas.font().Height(), text, &canvas});
            if (failDrawing)
                throw Exception(QStringLiteral("drawing failed"));
        }
        TELabel::DrawTextOn(canvas, text, rect, flags);
    }
};

// Design: 20, 10, 100 by 20 on a 500 by 250 surface, font height -12; the
// page is 2500 by 1250, five times the surface.
struct TextFixture : RenderFixture {
    QImage page = MakePage(2500, 1250);
    RecordingLabel label;
    TextFixture()
    {
        label.SetAutoSize(false);
        label.SetText(QStringLiteral("[SURNAME]"));
        label.SetBounds(20, 10, 100, 20);
        Font f;
        f.SetName(QStringLiteral("Arial"));
        f.SetHeight(-12);
        label.SetFont(f);
    }
    RecordingLabel::Draw print(const ElementRenderContext& c)
    {
        label.draws.clear();
        {
            Canvas canvas(&page);
            DrawOn(label, canvas, page.width(), page.height(), c);
        }
        EXPECT_EQ(label.draws.size(), 1u);
        return label.draws.empty() ? RecordingLabel::Draw{} : label.draws.front();
    }
};

TEST(TextElementPrint, FontScaledFromTheSurfaceAndCorrectedForThePrinter)
{
    struct Row {
        const char* what;
        int printMode, ppiX, ppiY;
        bool fitText;
        int measuredWidth; // -1: AutoSize off
        int fontHeight;
        Rect rect;
    };
    // Without FitText the rectangle follows the bounds after sizing; with it,
    // the design width plus 10. Left-justified: 10 more on the right.
    const Row table[] = {
        {"five times the design height", 2, 600, 600, false, -1, -60, {100, 50, 610, 200}},
        {"same resolution both ways", 1, 600, 600, false, -1, -60, {100, 50, 610, 200}},
        {"600 by 300 halves the printer font", 1, 600, 300, false, -1, -30, {100, 50, 610, 200}},
        {"the preview is not corrected", 2, 600, 300, false, -1, -60, {100, 50, 610, 200}},
        {"auto-sized twice as wide", 1, 600, 600, false, 200, -60, {100, 50, 1110, 200}},
        {"fitted to twice as wide, corrections cancel", 1, 600, 300, true, 200, -30, {100, 50, 660, 200}},
        {"fitted in the preview keeps one correction", 2, 600, 300, true, 200, -60, {100, 50, 660, 200}},
        {"fitted to half as wide doubles", 1, 600, 600, true, 50, -120, {100, 50, 660, 200}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TextFixture f;
        f.label.SetFitText(row.fitText);
        if (row.measuredWidth >= 0) {
            f.label.measuredWidth = row.measuredWidth;
            f.label.SetAutoSize(true);
            f.label.SetBounds(20, 10, 100, 20);
        }
        const auto draw = f.print(f.context(row.printMode, row.ppiX, row.ppiY));
        EXPECT_EQ(draw.fontHeight, row.fontHeight);
        EXPECT_EQ(draw.rect, row.rect);
        EXPECT_EQ(draw.flags & (DT_EXPANDTABS | DT_CALCRECT), unsigned(DT_EXPANDTABS));
        EXPECT_EQ(f.label.BoundsRect(), QRect(20, 10, 100, 20));
    }
}

TEST(TextElementPrint, AlignmentSlackOfTenPixels)
{
    struct Row {
        TCustomLabelControl::TAlignment alignment;
        int measuredWidth;
        Rect rect;
        unsigned alignFlag;
    };
    const Row table[] = {
        {TCustomLabelControl::taLeftJustify, -1, {100, 50, 610, 200}, DT_LEFT},
        {TCustomLabelControl::taRightJustify, -1, {90, 50, 600, 200}, DT_RIGHT},
        {TCustomLabelControl::taCenter, -1, {100, 50, 600, 200}, DT_CENTER},
        // Sized to a text twice as wide, a right-justified element keeps its
        // right edge: it grows to the left.
        {TCustomLabelControl::taRightJustify, 200, {-410, 50, 600, 200}, DT_RIGHT},
    };
    for (const Row& row : table) {
        TextFixture f;
        f.label.SetAlignment(row.alignment);
        if (row.measuredWidth >= 0) {
            f.label.measuredWidth = row.measuredWidth;
            f.label.SetAutoSize(true);
            f.label.SetBounds(20, 10, 100, 20);
        }
        const auto draw = f.print(f.context(2));
        EXPECT_EQ(draw.rect, row.rect) << int(row.alignment);
        EXPECT_EQ(draw.flags & (DT_CENTER | DT_RIGHT), row.alignFlag);
    }
}

TEST(TextElementPrint, DrawsTheSubstitutedTextThenShowsTheTokensAgain)
{
    struct Row {
        QString caption;
        TEFieldtype field;
        bool hideBlankLines;
        QString printed;
    };
    const Row table[] = {
        {"Dear [TITLE] [SURNAME]", TEFieldtype::None, false, "Dear Mrs Smith"},
        {"anything", TEFieldtype::Forename, false, "Jane"},
        {"[ADDRESS4]\r\n[ADDRESS5]\r\n\r\n[POSTCODE]", TEFieldtype::None, true, "West Yorkshire\r\nLS6 1AA"},
        {"[ADDRESS4]\r\n[ADDRESS5]\r\n[POSTCODE]", TEFieldtype::None, false, "West Yorkshire\r\n\r\nLS6 1AA"},
    };
    for (const Row& row : table) {
        TextFixture f;
        f.label.SetText(row.caption);
        if (row.field != TEFieldtype::None)
            f.label.SetField(row.field);
        f.label.SetHideBlankLines(row.hideBlankLines);
        const QString design = f.label.Caption();
        const auto draw = f.print(f.context(1));
        EXPECT_EQ(draw.text, row.printed);
        EXPECT_EQ(f.label.GetLabelText(), design);
    }
}

// Drawing leaves the element as it was, also when it raises: bounds, text
// and every stored property; and the page's canvas gets its tools back.
TEST(TextElementPrint, RestoresTheElementWhenDrawingRaises)
{
    TextFixture f;
    f.label.measuredWidth = 333;
    f.label.SetAutoSize(true);
    f.label.SetBounds(20, 10, 100, 20);
    f.label.failDrawing = true;
    const QVariantMap before = StorableProperties(f.label);
    Canvas canvas(&f.page);
    const CanvasState tools = canvas.SaveState();
    EXPECT_THROW(DrawOn(f.label, canvas, 2500, 1250, f.context(1)), Exception);
    ASSERT_EQ(f.label.draws.size(), 1u);
    EXPECT_EQ(f.label.draws[0].canvas, &canvas);
    EXPECT_EQ(f.label.BoundsRect(), QRect(20, 10, 100, 20));
    EXPECT_EQ(f.label.GetLabelText(), QStringLiteral("[SURNAME]"));
    EXPECT_EQ(StorableProperties(f.label), before);
    EXPECT_TRUE(canvas.font() == tools.font);
    EXPECT_TRUE(canvas.brush() == tools.brush);
}

// On real pixels: glyphs five times as tall as at design scale, inside the
// target rectangle, and nothing painted behind them.
TEST(TextElementPrint, GlyphsOnThePageAreScaledAndHaveNoBackground)
{
    RenderFixture r;
    TELabel label;
    Font font;
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-16);
    label.SetFont(font);
    label.SetText(QStringLiteral("[SURNAME]"));
    label.SetBounds(20, 10, label.Width(), label.Height());
    const QColor paper(200, 220, 240);
    auto inkBox = [&](int scale) {
        QImage page(500 * scale, 250 * scale, QImage::Format_RGB32);
        page.fill(paper);
        SetImageDpi(page, 96, 96);
        {
            Canvas canvas(&page);
            DrawOn(label, canvas, page.width(), page.height(), r.context(2));
        }
        const QRect box = BoundingBox(page, IsDark);
        const QRect painted = BoundingBox(page, [&](QRgb c) { return c != paper.rgb() && !IsDark(c); });
        EXPECT_TRUE(painted.isEmpty() || box.contains(painted)) << "only glyph pixels change";
        return box;
    };
    const QRect one = inkBox(1);
    const QRect five = inkBox(5);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(five.isEmpty());
    EXPECT_NEAR(double(five.height()) / one.height(), 5.0, 0.4);
    EXPECT_NEAR(double(five.width()) / one.width(), 5.0, 0.4);
    EXPECT_GE(five.left(), 100);
    EXPECT_LT(five.left(), 100 + 15);
    EXPECT_GE(five.top(), 50);
    EXPECT_EQ(label.Caption(), QStringLiteral("[SURNAME]"));
}

// Measuring for AutoSize uses the element's own font, also when the element
// has never been painted (a label printed without being shown).
TEST(TextElementPrint, AutoSizeMeasuresInTheElementsFont)
{
    RenderFixture r;
    auto printedWidth = [&](int fontHeight) {
        RecordingLabel label;
        Font font;
        font.SetName(QStringLiteral("Arial"));
        font.SetHeight(fontHeight);
        label.SetFont(font);
        label.SetText(QStringLiteral("[SURNAME]"));
        QImage page = MakePage(500, 250, 96, 96);
        Canvas canvas(&page);
        DrawOn(label, canvas, 500, 250, r.context(2));
        return label.draws.at(0).rect.Width() - 10;
    };
    const int small = printedWidth(-10);
    const int large = printedWidth(-30);
    EXPECT_GT(small, 0);
    EXPECT_NEAR(double(large) / small, 3.0, 0.5);
}

} // namespace
