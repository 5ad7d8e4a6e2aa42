// Module list to pixels: module widths at the device's resolution, the bars,
// bearer bars and the human-readable line.

#include "barcode/stbarcode.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any real module width, small enough that no sum of widths can
// overflow: odd property values draw nonsense, never crash.
constexpr double MaxPixels = 100000.0;
// Coordinates handed to the canvas stay well inside int.
constexpr std::int64_t MaxCoordinate = std::int64_t(1) << 30;

int SafeRound(double v)
{
    if (std::isnan(v))
        return 0;
    return int(RoundHalfEven(std::clamp(v, -MaxPixels, MaxPixels)));
}

int ClampCoordinate(std::int64_t v) { return int(std::clamp(v, -MaxCoordinate, MaxCoordinate)); }

Rect ClampedRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return Rect(ClampCoordinate(left), ClampCoordinate(top), ClampCoordinate(right), ClampCoordinate(bottom));
}

} // namespace

void TStBarCode::ComputeModuleWidths(int dpi)
{
    // A ratio that is not positive would divide by zero: draw it as 1.
    double ratio = barToSpaceRatio_;
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        ratio = 1.0;
    ratio = std::clamp(ratio, 1.0 / MaxPixels, MaxPixels);

    int bar = SafeRound(barWidth_ / 1000.0 * dpi);
    if (bar < ratio)
        bar = SafeRound(ratio); // a space module keeps at least one pixel
    if (bar < MinModuleWidth(dpi))
        bar = SafeRound(MinModuleWidth(dpi));
    barModuleWidth_ = bar;
    spaceModuleWidth_ = SafeRound(bar / ratio);
}

void TStBarCode::MeasureSymbol()
{
    mainWidth_ = gapWidth_ = supplementWidth_ = 0;
    for (const TStBarData& item : barInfo_->Items()) {
        const std::int64_t w =
            std::int64_t(item.Modules) * (HasKind(item.Kind, bkSpace) ? spaceModuleWidth_ : barModuleWidth_);
        if (HasKind(item.Kind, bkGap))
            gapWidth_ += w;
        else if (HasKind(item.Kind, bkSupplement))
            supplementWidth_ += w;
        else
            mainWidth_ += w;
    }
}

std::int64_t TStBarCode::DrawBar(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t width,
                                 std::int64_t height)
{
    if (width > 0 && height > 0 && x < MaxCoordinate)
        canvas.FillRect(ClampedRect(x, y, x + width, y + height));
    return x + width;
}

void TStBarCode::DrawText(Canvas& canvas, const QString& text, std::int64_t left, std::int64_t top,
                          std::int64_t right, std::int64_t bottom, unsigned flags)
{
    Rect box = ClampedRect(left, top, right, bottom);
    if (box.IsEmpty() || text.isEmpty())
        return;
    canvas.DrawText(text, box, flags | DT_SINGLELINE | DT_NOPREFIX);
}

void TStBarCode::DrawSymbol(Canvas& canvas, const Rect& rect)
{
    canvas.brush().SetStyle(Brush::bsSolid);
    canvas.brush().SetColor(barColor_);
    ComputeModuleWidths(canvas.LogPixelsX());
    MeasureSymbol();
    const std::int64_t total = mainWidth_ + gapWidth_ + supplementWidth_;
    const std::int64_t bmw = barModuleWidth_;

    // The whole symbol, supplement included, is centred; a narrow rectangle
    // does not squeeze it.
    std::int64_t x = rect.Left;
    if (RectWidth(rect) > total)
        x = rect.Left + (RectWidth(rect) - total) / 2;
    std::int64_t y = rect.Top;
    std::int64_t h = RectHeight(rect);

    const std::int64_t textHeight = canvas.TextHeight(QStringLiteral("Yg0"));
    std::int64_t guardExtension = 0;
    std::int64_t lowering = 0;
    const auto extensions = [&] {
        guardExtension = h * 10 / 100;
        if (showCode_ && textHeight / 4 < guardExtension)
            guardExtension = textHeight / 4; // tall guards stop above the text
        lowering = h / 4;
    };
    extensions();

    if (showCode_ && !text_.isEmpty()) {
        QString line = HumanReadableLine();
        h -= textHeight + textHeight / 4;
        extensions();
        canvas.brush().SetStyle(Brush::bsClear);

        if (barCodeType_ == bcUPC_A && !line.isEmpty()) {
            // Number system digit left of the symbol, check digit right of it.
            const QString first = line.left(1);
            const int fw = canvas.TextWidth(first);
            DrawText(canvas, first, x - 2 * fw, y, x, y + h, DT_CENTER | DT_BOTTOM);
            line.remove(0, 1);
            if (supplementalCode_.isEmpty() && !line.isEmpty()) {
                const QString last = line.right(1);
                const int lw = canvas.TextWidth(last);
                DrawText(canvas, last, x + mainWidth_, y, x + mainWidth_ + 2 * lw, y + h, DT_CENTER | DT_BOTTOM);
                line.chop(1);
            }
        }
        if (!supplementalCode_.isEmpty()) {
            const std::int64_t left = x + mainWidth_ + gapWidth_;
            DrawText(canvas, supplementalCode_, left, y + lowering - textHeight, left + supplementWidth_, y + h,
                     DT_CENTER | DT_TOP);
        }
        // Centred under the symbol and never cut: a line wider than the bars
        // still shows every digit.
        DrawText(canvas, line.left(512), x, rect.Top + h + textHeight / 4, x + mainWidth_, rect.Bottom,
                 DT_CENTER | DT_TOP | DT_NOCLIP);

        canvas.brush().SetStyle(Brush::bsSolid);
        canvas.brush().SetColor(barColor_);
    }

    if (barCodeType_ == bcInterleaved2of5 && bearerBars_) {
        const std::int64_t b = 3 * bmw;
        h -= 2 * b;
        canvas.FillRect(ClampedRect(x - bmw, y, x + total + bmw, y + b));
        canvas.FillRect(ClampedRect(x - bmw, y + h + b, x + total + bmw, y + h + 2 * b));
        y += b;
    }

    for (const TStBarData& item : barInfo_->Items()) {
        const std::int64_t w = std::int64_t(item.Modules) * bmw;
        if (HasKind(item.Kind, bkSpace))
            x += std::int64_t(item.Modules) * spaceModuleWidth_;
        else if (HasKind(item.Kind, bkGuard) && tallGuardBars_)
            x = DrawBar(canvas, x, y - guardExtension, w, h + 2 * guardExtension);
        else if (HasKind(item.Kind, bkBar) || HasKind(item.Kind, bkGuard))
            x = DrawBar(canvas, x, y, w, h);
        else if (HasKind(item.Kind, bkLoweredBar))
            x = DrawBar(canvas, x, y + lowering, w, h - lowering);
    }
}

void TStBarCode::SetBarPaint(Canvas& canvas, const Rect& rect)
{
    canvas.brush().SetStyle(Brush::bsClear);
    canvas.brush().SetColor(barColor_);
    canvas.pen().SetColor(barColor_);
    canvas.pen().SetStyle(Pen::psSolid);
    canvas.pen().SetWidth(1);
    DrawSymbol(canvas, rect);
}

namespace {

// The symbol keeps a tenth of the height free above and below.
Rect Shrunk(const Rect& r)
{
    const int d = TStBarCode::RectHeight(r) * 10 / 100;
    return Rect(r.Left, r.Top + d, r.Right, r.Bottom - d);
}

} // namespace

void TStBarCode::Paint(Canvas& canvas)
{
    CanvasStateGuard guard(canvas);
    // The font's pixel height is meant as it stands on the device drawn on.
    canvas.SetFontPixelsPerInch(font_.PixelsPerInch());
    canvas.SetFont(font_);
    canvas.brush().SetStyle(Brush::bsSolid);
    canvas.brush().SetColor(color_);
    const Rect client(0, 0, Width(), Height());
    canvas.FillRect(client);
    SetBarPaint(canvas, Shrunk(client));
}

Rect TStBarCode::SymbolFootprint(Canvas& canvas, const Rect& rect)
{
    CanvasStateGuard guard(canvas);
    canvas.SetFontPixelsPerInch(font_.PixelsPerInch());
    canvas.SetFont(font_);
    ComputeModuleWidths(canvas.LogPixelsX());
    MeasureSymbol();
    const std::int64_t total = mainWidth_ + gapWidth_ + supplementWidth_;
    std::int64_t x = rect.Left;
    if (RectWidth(rect) > total)
        x = rect.Left + (RectWidth(rect) - total) / 2;
    std::int64_t left = x - std::int64_t(QuietModules) * spaceModuleWidth_;
    std::int64_t right = x + total + std::int64_t(QuietModules) * spaceModuleWidth_;
    if (showCode_ && !text_.isEmpty()) {
        // The human-readable line is centred under the bars and not cut.
        const std::int64_t textWidth = canvas.TextWidth(HumanReadableLine().left(512));
        const std::int64_t centre = x + mainWidth_ / 2;
        left = std::min(left, centre - textWidth / 2 - 1);
        right = std::max(right, centre + textWidth / 2 + 1);
        if (barCodeType_ == bcUPC_A) {
            const std::int64_t digit = 2 * canvas.TextWidth(QStringLiteral("0"));
            left -= digit;
            right += digit;
        }
    }
    return ClampedRect(std::min<std::int64_t>(left, rect.Left), rect.Top, std::max<std::int64_t>(right, rect.Right),
                       rect.Bottom);
}

void TStBarCode::DrawOnCanvas(Canvas& canvas, const Rect& rect)
{
    DrawBackgroundOnCanvas(canvas, rect);
    DrawInkOnCanvas(canvas, rect);
}

void TStBarCode::DrawBackgroundOnCanvas(Canvas& canvas, const Rect& rect)
{
    Rect background = rect;
    try {
        background = SymbolFootprint(canvas, rect);
    } catch (const Exception&) {
        // The drawing of the bars meets the same error after the box's background.
    }
    CanvasStateGuard guard(canvas);
    canvas.brush().SetStyle(Brush::bsSolid);
    canvas.brush().SetColor(color_);
    canvas.FillRect(background);
}

void TStBarCode::DrawInkOnCanvas(Canvas& canvas, const Rect& rect)
{
    CanvasStateGuard guard(canvas);
    canvas.SetFontPixelsPerInch(font_.PixelsPerInch());
    canvas.SetFont(font_);
    SetBarPaint(canvas, Shrunk(rect));
}
