/*
 * The PDF417 element. Place builds the symbol from the filled code, scales its font, picks a
 * resolution and measures the drawn size and symbol area at TargetTopLeft. PlaceToDraw applies the
 * PrintMode rules around Place, then draw or drawBackground paints the result or falls back to
 * DrawPlaceholder. ResolutionX and ResolutionY override the canvas dpi only in PrintMode 1. Unlike
 * the 1-D element, an encoding failure throws in every mode but 0.
 */
#include "label/elements/epdf417.h"

#include "label/elements/ebarcode.h"
#include "label/elements/elabel.h"
#include "label/fields.h"
#include "platform/numeric.h"

TEStPDF417Barcode::TEStPDF417Barcode(const QString& progDir, QObject* owner)
    : TStPDF417Barcode(owner), placeholder_(progDir, PDF417PlaceholderFile)
{
    SetParentFont(false);
    SetAlignment(taLeftJustify);
    SetRelativeBarHeight(true);
    SetHeight(50);
    SetBarWidth(1);
    SetNumColumns(8);
    SetECCLevel(ecLevel2);
}

TEStPDF417Barcode::~TEStPDF417Barcode() = default;

void TEStPDF417Barcode::SetField(TEFieldtype v)
{
    // field_ is always stored; the code is overwritten only for fields inside the three ranges.
    // The ranges compare enum values, so they depend on the enum's declaration order.
    field_ = v;
    using K = TEFieldtype;
    const auto between = [v](K first, K last) { return int(v) >= int(first) && int(v) <= int(last); };
    // Of the fields a token text stands for, the derived and variable ones
    // (initials, Windows user, fixed and prompt variables) keep the code.
    if (between(K::ID, K::Previousname) || between(K::Address1, K::HospNumber) || between(K::ApPatname, K::APReason))
        SetCode(fieldTokenText(v));
}

namespace {
int checkedResolution(int v)
{
    // 0 is accepted and means that the canvas dpi is used. A value out of range throws before the
    // member is assigned, so the old resolution stays.
    if (v < 0 || v > TEStPDF417Barcode::MaxResolution)
        throw Exception(QStringLiteral("Invalid resolution %1: it must lie between 0 and %2 dots per inch")
                            .arg(v)
                            .arg(TEStPDF417Barcode::MaxResolution));
    return v;
}
} // namespace

void TEStPDF417Barcode::SetResolutionX(int v)
{
    resolutionX_ = checkedResolution(v);
}

void TEStPDF417Barcode::SetResolutionY(int v)
{
    resolutionY_ = checkedResolution(v);
}

void TEStPDF417Barcode::Paint(Canvas& canvas)
{
    CanvasStateGuard keep(canvas);
    canvas.brush().SetColor(QColor(255, 255, 255));
    canvas.font().SetHeight(-11);
    canvas.StretchDraw(Rect(0, 0, Width(), Height()), placeholder_.Picture().Image());
    // The name's position is a fixed estimate of 50 by 12: on a 200 by 60 element it starts at
    // (75, 24).
    canvas.TextOut((Width() - 50) / 2, (Height() - 12) / 2, QStringLiteral(" PDF417 "));
}

QString TEStPDF417Barcode::FilledCode(const ElementRenderContext& context) const
{
    QString code;
    if (context.Fields)
        context.Fields->ParseFields(Code(), field_, code);
    else
        code = Code();
    if (hideBlankLines_)
        code = RemoveBlankLines(code);
    // Line breaks are kept as carriage returns alone.
    code.remove(QLatin1Char('\n'));
    return code;
}

struct TEStPDF417Barcode::Placed {
    std::unique_ptr<TStPDF417Barcode> symbol;
    QPoint at;
    int dpiX = 0;
    int dpiY = 0;
    QSize size;
    QRect symbolArea; // the symbol with its quiet zones, on the target
};

TEStPDF417Barcode::Placed TEStPDF417Barcode::Place(Canvas& canvas, const ElementRenderContext& context) const
{
    const int ch = context.ClientHeight;
    Placed p;
    // Only SymbolFor is expected to fail here; the font scaling uses the same 0.75 factor as the
    // 1-D element.
    p.symbol = SymbolFor(FilledCode(context));
    ::Font font = p.symbol->GetFont();
    font.SetHeight(MulDiv(font.Height(), context.TargetHeight, int(Trunc(ch * 0.75))));
    p.symbol->SetFont(font);
    p.at = TargetTopLeft(context);
    Resolution(canvas, context, p.dpiX, p.dpiY);
    p.size = p.symbol->DrawnSizeAtResolution(p.dpiX, p.dpiY);
    // The symbol area is measured from the symbol's own origin, then moved to the target position.
    p.symbolArea = p.symbol->DrawnSymbolAtResolution(p.dpiX, p.dpiY).translated(p.at);
    return p;
}

QPoint TEStPDF417Barcode::TargetTopLeft(const ElementRenderContext& context) const
{
    // Same mapping as the 1-D element: Left 100, ClientWidth 400 and TargetWidth 1000 give 200.
    return QPoint(MulDiv(Left(), context.TargetWidth, int(Trunc(context.ClientWidth * 1.25))),
                  MulDiv(Top(), context.TargetHeight, int(Trunc(context.ClientHeight * 1.25))));
}

void TEStPDF417Barcode::Resolution(Canvas& canvas, const ElementRenderContext& context, int& dpiX, int& dpiY) const
{
    dpiX = canvas.LogPixelsX();
    dpiY = canvas.LogPixelsY();
    // Outside PrintMode 1, and for a resolution left at 0, the canvas's own dpi is used.
    if (context.PrintMode == 1) {
        if (resolutionX_ != 0)
            dpiX = resolutionX_;
        if (resolutionY_ != 0)
            dpiY = resolutionY_;
    }
}

Rect TEStPDF417Barcode::TargetRect(Canvas& canvas, const ElementRenderContext& context) const
{
    int dpiX = 0;
    int dpiY = 0;
    Resolution(canvas, context, dpiX, dpiY);
    const QPoint at = TargetTopLeft(context);
    const int screen = ScreenPixelsPerInch();
    // The size grows by target dpi over screen dpi: Width 96 at 96 screen dpi and 300 target dpi
    // gives 300. The 64-bit product keeps large values from overflowing.
    return Rect(at.x(), at.y(), at.x() + int(qint64(Width()) * dpiX / screen),
                at.y() + int(qint64(Height()) * dpiY / screen));
}

Rect TEStPDF417Barcode::Footprint(Canvas& canvas, const ElementRenderContext& context) const
{
    const Placed p = Place(canvas, context);
    return Rect::FromQRect(p.symbolArea);
}

bool TEStPDF417Barcode::PlaceToDraw(Canvas& canvas, const ElementRenderContext& context, Placed& placed) const
{
    try {
        placed = Place(canvas, context);
    } catch (const Exception&) {
        // A failure is rethrown in every mode but 0, where false tells the caller to draw the
        // placeholder.
        if (context.PrintMode != 0)
            throw;
        return false;
    }
    if (context.PrintMode == 1) {
        // A symbol cut by the page's edge cannot be read: nothing is printed.
        const QRect page(0, 0, context.TargetWidth, context.TargetHeight);
        // QRect::contains with a rectangle accepts an area that touches the page's edges but not
        // one that crosses them.
        if (!page.contains(placed.symbolArea))
            throw EStBarCodeError(QStringLiteral("Barcode %1 does not fit on the label").arg(objectName()));
    }
    return true;
}

void TEStPDF417Barcode::DrawPlaceholder(Canvas& canvas, const ElementRenderContext& context) const
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    // The placeholder uses direct edge mapping, as the picture element does, not the 1.25 mapping.
    const Rect r(MulDiv(Left(), context.TargetWidth, cw), MulDiv(Top(), context.TargetHeight, ch),
                 MulDiv(Left() + Width(), context.TargetWidth, cw), MulDiv(Top() + Height(), context.TargetHeight, ch));
    DrawPlaceholderFace(canvas, r, placeholder_, QStringLiteral(" PDF417 "));
}

void TEStPDF417Barcode::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    Placed p;
    if (!PlaceToDraw(canvas, context, p)) {
        DrawPlaceholder(canvas, context);
        return;
    }
    p.symbol->DrawOnCanvasAtResolution(canvas, p.at, p.dpiX, p.dpiY);
}

std::function<void()> TEStPDF417Barcode::drawBackground(Canvas& canvas, const ElementRenderContext& context) const
{
    // Placed is shared so that the returned step keeps the symbol alive. canvas is captured by
    // reference, and context by value in the placeholder step.
    auto p = std::make_shared<Placed>();
    if (!PlaceToDraw(canvas, context, *p))
        return [this, &canvas, context] { DrawPlaceholder(canvas, context); };
    {
        CanvasStateGuard keep(canvas);
        canvas.brush().SetStyle(Brush::bsSolid);
        canvas.brush().SetColor(BackgroundColor());
        // Only the drawn size at the symbol's position is filled, inside a guard that restores the
        // brush; the ink step then repeats draw's call with one more argument, true.
        canvas.FillRect(Rect::FromQRect(QRect(p->at, p->size)));
    }
    return [p, &canvas] { p->symbol->DrawOnCanvasAtResolution(canvas, p->at, p->dpiX, p->dpiY, true); };
}
