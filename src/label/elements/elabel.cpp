#include "label/elements/elabel.h"

#include "label/fields.h"
#include "platform/numeric.h"

TELabel::TELabel(QObject* owner) : TCustomLabelControl(owner) {}

TELabel::~TELabel() = default;

void TELabel::SetField(TEFieldtype v)
{
    field_ = v;
    if (v != TEFieldtype::None)
        SetCaption(fieldTokenText(v));
}

void TELabel::SetText(const QString& v)
{
    SetCaption(v);
    field_ = TEFieldtype::None;
}

void TELabel::SetApptIndex(int v)
{
    apptIndex_ = short(v < 1 ? 1 : (v > 3 ? 3 : v));
}

QString RemoveBlankLines(QString text)
{
    static const QString doubleBreak = QStringLiteral("\r\n\r\n");
    static const QString singleBreak = QStringLiteral("\r\n");
    while (text.contains(doubleBreak))
        text.replace(doubleBreak, singleBreak);
    return text;
}

QString TELabel::GetLabelText()
{
    if (!printing_ || !context_ || !context_->Fields)
        return Caption();
    QString text;
    context_->Fields->ParseFields(Caption(), field_, text);
    if (hideBlankLines_)
        text = RemoveBlankLines(text);
    return text;
}

void TELabel::DoDrawText(Rect& rect, unsigned flags)
{
    const QString text = TextForDrawing(flags);
    flags = DrawTextBiDiModeFlags(PrefixFlags(flags));
    Canvas& canvas = DrawCanvas();
    if (!printing_)
        canvas.SetFont(GetFont());
    canvas.DrawText(text, rect, flags);
}

// Everything a drawing changes on the element and on the target canvas, put
// back when the drawing ends, however it ends.
class TELabel::PrintScope {
public:
    PrintScope(TELabel& label, Canvas& canvas, const ElementRenderContext& context)
        : label_(label), canvasState_(canvas), bounds_(label.BoundsRect())
    {
        label_.context_ = &context;
        label_.printing_ = true;
    }
    ~PrintScope()
    {
        label_.drawCanvas_ = nullptr;
        label_.printing_ = false;
        label_.context_ = nullptr;
        label_.SetBounds(bounds_.x(), bounds_.y(), bounds_.width(), bounds_.height());
    }
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;

    const QRect& designBounds() const { return bounds_; }

private:
    TELabel& label_;
    CanvasStateGuard canvasState_;
    QRect bounds_;
};

void TELabel::PrintTo(Canvas& canvas, int width, int height, const ElementRenderContext& context)
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;

    PrintScope scope(*this, canvas, context);
    canvas.SetFont(GetFont());
    Font& font = canvas.font();
    font.SetHeight(MulDiv(GetFont().Height(), width, cw));

    const QRect design = scope.designBounds();
    AdjustBounds();

    Rect r;
    if (fitText_) {
        r.Left = MulDiv(design.x(), width, cw);
        r.Top = MulDiv(design.y(), height, ch);
        r.Right = r.Left + MulDiv(design.width() + 10, width, cw);
        r.Bottom = r.Top + MulDiv(design.height() + 10, height, ch);
        font.SetHeight(MulDiv(font.Height(), design.width(), Width()));
        font.SetHeight(MulDiv(font.Height(), context.PrinterPixelsPerInchX, context.PrinterPixelsPerInchY));
    } else {
        r.Left = MulDiv(Left(), width, cw);
        r.Top = MulDiv(Top(), height, ch);
        r.Right = r.Left + MulDiv(Width(), width, cw);
        r.Bottom = r.Top + MulDiv(Height() + 10, height, ch);
    }

    // Room for the difference between screen and printer text widths on the
    // side the text grows to.
    if (Alignment() == taLeftJustify)
        r.Right += 10;
    else if (Alignment() == taRightJustify)
        r.Left -= 10;

    if (context.PrintMode == 1)
        font.SetHeight(MulDiv(font.Height(), context.PrinterPixelsPerInchY, context.PrinterPixelsPerInchX));

    // No background: only the glyphs go on the page.
    canvas.brush().SetStyle(Brush::bsClear);
    const unsigned flags = DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0u) | AlignmentFlag();
    drawCanvas_ = &canvas;
    DoDrawText(r, flags);
}
