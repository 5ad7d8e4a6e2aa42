/*
 * Draws and measures a caption by DT_ flags. Setters for properties that can change the text's
 * extent resize through AdjustBounds before repainting; the others only repaint. MeasuredBounds
 * measures on a private one-pixel canvas at screen resolution, while Paint binds the design
 * surface's canvas so that DoDrawText draws there. Every text passes through DrawTextOn, which
 * adds the accelerator and reading-order flags. Automatic sizing waits while loading_ is set and
 * runs once Loaded clears it.
 */
#include "label/elements/labelcontrol.h"

TCustomLabelControl::TCustomLabelControl(QObject* owner)
    : Control(owner), measureImage_(1, 1, QImage::Format_RGB32)
{
    measureImage_.fill(Qt::white);
    // The measuring image carries the screen's resolution, so text measured on it matches what the
    // screen shows.
    const int screen = ScreenPixelsPerInch();
    SetImageDpi(measureImage_, screen, screen);
    measureCanvas_ = std::make_unique<Canvas>(&measureImage_);
    SetBounds(0, 0, 65, 17);
}

TCustomLabelControl::~TCustomLabelControl() = default;

void TCustomLabelControl::SetAlignment(TAlignment v)
{
    if (alignment_ == v)
        return;
    alignment_ = v;
    Invalidate();
}

void TCustomLabelControl::SetAutoSize(bool v)
{
    if (autoSize_ == v)
        return;
    autoSize_ = v;
    AdjustBounds();
    Invalidate();
}

void TCustomLabelControl::SetBiDiMode(TBiDiMode v)
{
    if (biDiMode_ == v)
        return;
    biDiMode_ = v;
    TextChanged();
}

void TCustomLabelControl::SetCaption(const QString& v)
{
    if (caption_ == v)
        return;
    caption_ = v;
    TextChanged();
}

void TCustomLabelControl::SetColor(const QColor& v)
{
    // Assigning any colour, even the current one, stops the control from following its owner's
    // colour; SetFont does the same for the font.
    parentColor_ = false;
    if (color_ == v)
        return;
    color_ = v;
    Invalidate();
}

void TCustomLabelControl::SetEnabled(bool v)
{
    if (enabled_ == v)
        return;
    enabled_ = v;
    Invalidate();
}

void TCustomLabelControl::SetFont(const ::Font& v)
{
    parentFont_ = false;
    if (font_ == v)
        return;
    font_ = v;
    TextChanged();
}

void TCustomLabelControl::SetShowAccelChar(bool v)
{
    if (showAccelChar_ == v)
        return;
    showAccelChar_ = v;
    TextChanged();
}

void TCustomLabelControl::SetTransparent(bool v)
{
    if (transparent_ == v)
        return;
    transparent_ = v;
    Invalidate();
}

void TCustomLabelControl::SetLayout(TTextLayout v)
{
    if (layout_ == v)
        return;
    layout_ = v;
    Invalidate();
}

void TCustomLabelControl::SetVisible(bool v)
{
    if (visible_ == v)
        return;
    visible_ = v;
    Invalidate();
}

void TCustomLabelControl::SetWordWrap(bool v)
{
    if (wordWrap_ == v)
        return;
    wordWrap_ = v;
    TextChanged();
}

void TCustomLabelControl::ApplyParentColor(const QColor& color)
{
    // Once the control has a colour of its own, the owner's colour no longer reaches it.
    if (!parentColor_ || color_ == color)
        return;
    color_ = color;
    Invalidate();
}

void TCustomLabelControl::ApplyParentFont(const ::Font& font)
{
    if (!parentFont_ || font_ == font)
        return;
    font_ = font;
    TextChanged();
}

void TCustomLabelControl::Loaded()
{
    loading_ = false;
    AdjustBounds();
}

void TCustomLabelControl::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

unsigned TCustomLabelControl::AlignmentFlag() const
{
    switch (alignment_) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    case taLeftJustify: break;
    }
    return DT_LEFT;
}

unsigned TCustomLabelControl::DrawTextBiDiModeFlags(unsigned flags) const
{
    // Right-to-left alignment mirrors the horizontal flag: DT_RIGHT is removed, a text without
    // DT_RIGHT or DT_CENTER gains DT_RIGHT, and a centred one stays.
    if (UseRightToLeftAlignment()) {
        if (flags & DT_RIGHT)
            flags &= ~DT_RIGHT;
        else if (!(flags & DT_CENTER))
            flags |= DT_RIGHT;
    }
    if (UseRightToLeftReading())
        flags |= DT_RTLREADING;
    return flags;
}

QString TCustomLabelControl::GetLabelText()
{
    return caption_;
}

QString TCustomLabelControl::TextForDrawing(QString text, unsigned flags) const
{
    // An empty caption, or a lone "&" that would draw nothing, is measured as one blank, so the
    // control keeps one line's height instead of collapsing.
    if ((flags & DT_CALCRECT) && (text.isEmpty() || (showAccelChar_ && text == QLatin1String("&"))))
        text += QLatin1Char(' ');
    return text;
}

void TCustomLabelControl::DrawTextOn(Canvas& canvas, const QString& text, Rect& rect, unsigned flags) const
{
    canvas.DrawText(TextForDrawing(text, flags), rect, DrawTextBiDiModeFlags(PrefixFlags(flags)));
}

void TCustomLabelControl::DoDrawText(Rect& rect, unsigned flags)
{
    Canvas& canvas = ControlCanvas();
    canvas.SetFont(font_);
    // The grey is applied only when drawing, after SetFont so it replaces the font's colour;
    // measuring skips it.
    if (!enabled_ && !(flags & DT_CALCRECT)) {
        // A disabled label shows its text greyed.
        canvas.font().SetColor(QColor(128, 128, 128));
    }
    DrawTextOn(canvas, GetLabelText(), rect, flags);
}

QRect TCustomLabelControl::MeasuredBounds(const QString& text) const
{
    // Measuring starts from the current size, so word wrapping breaks at the control's present
    // width.
    Rect r(0, 0, Width(), Height());
    // Measured in the control's own font, whatever the measuring canvas
    // drew with last.
    measureCanvas_->SetFont(font_);
    DrawTextOn(*measureCanvas_, text, r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
    TAlignment alignment = alignment_;
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // The right edge is kept: Left 10, Width 65 and a text 40 wide give x = 10 + 65 - 40 = 35, so
    // the edge stays at 75.
    int x = Left();
    if (alignment == taRightJustify)
        x += Width() - r.Right;
    return QRect(x, Top(), r.Right, r.Bottom);
}

void TCustomLabelControl::AdjustBounds()
{
    if (loading_ || !autoSize_)
        return;
    const QRect b = MeasuredBounds(GetLabelText());
    SetBounds(b.x(), b.y(), b.width(), b.height());
}

void TCustomLabelControl::Paint(Canvas& canvas)
{
    // The binding points ControlCanvas, and with it DoDrawText, at this canvas until Paint
    // returns.
    CanvasBinding surface(*this, &canvas);
    CanvasStateGuard keep(canvas);
    Rect rect(0, 0, Width(), Height());
    if (!transparent_) {
        canvas.brush().SetStyle(Brush::bsSolid);
        canvas.brush().SetColor(color_);
        canvas.FillRect(rect);
    }
    // A clear brush keeps the text from painting its own background over the fill.
    canvas.brush().SetStyle(Brush::bsClear);
    const unsigned flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u) | AlignmentFlag();
    if (layout_ != tlTop) {
        Rect measured = rect;
        DoDrawText(measured, flags | DT_CALCRECT);
        // The text is measured first and then shifted: with Height 17 and a measured bottom of 13,
        // it moves down 4 for tlBottom and 2 for tlCenter.
        const int offset = layout_ == tlBottom ? Height() - measured.Bottom : (Height() - measured.Bottom) / 2;
        rect.Top += offset;
        rect.Bottom += offset;
    }
    DoDrawText(rect, flags);
}
