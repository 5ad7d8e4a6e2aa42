/*
 * Keeps the text element's caption, field choice and print options, and draws the filled-in
 * caption on a target. FilledText runs the field engine over the caption and, when asked, drops
 * blank lines. draw scales the font and the box from the design surface. With FitText it also
 * scales the font by the designed width over the AutoSize width of the substituted text.
 */
#include "label/elements/elabel.h"

#include "label/fields.h"
#include "platform/numeric.h"

TELabel::TELabel(QObject* owner) : TCustomLabelControl(owner) {}

TELabel::~TELabel() = default;

void TELabel::SetField(TEFieldtype v)
{
    // With None the current caption stays; any other field overwrites it with that field's token
    // text.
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
    // Clamped into 1..3: 0 becomes 1 and 7 becomes 3.
    apptIndex_ = short(v < 1 ? 1 : (v > 3 ? 3 : v));
}

QString RemoveBlankLines(QString text)
{
    static const QString doubleBreak = QStringLiteral("\r\n\r\n");
    static const QString singleBreak = QStringLiteral("\r\n");
    // One replace pass is not always enough: three CR LF in a row become two, and the next pass
    // makes them one. Breaks made of a bare LF are left alone.
    while (text.contains(doubleBreak))
        text.replace(doubleBreak, singleBreak);
    return text;
}

QString TELabel::FilledText(const ElementRenderContext& context) const
{
    if (!context.Fields)
        return Caption();
    QString text;
    context.Fields->ParseFields(Caption(), field_, text);
    if (hideBlankLines_)
        text = RemoveBlankLines(text);
    return text;
}

void TELabel::DoDrawText(Rect& rect, unsigned flags)
{
    Canvas& canvas = ControlCanvas();
    canvas.SetFont(GetFont());
    DrawTextOn(canvas, GetLabelText(), rect, flags);
}

void TELabel::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    const int width = context.TargetWidth;
    const int height = context.TargetHeight;
    const QString text = FilledText(context);

    CanvasStateGuard keep(canvas);
    canvas.SetFont(GetFont());
    Font& font = canvas.font();
    // The first scaling follows the width ratio alone, also for the height.
    font.SetHeight(MulDiv(GetFont().Height(), width, cw));

    // Where AutoSize puts the filled-in text on the screen.
    const QRect design = BoundsRect();
    const QRect sized = AutoSize() ? MeasuredBounds(text) : design;

    Rect r;
    if (fitText_) {
        r.Left = MulDiv(design.x(), width, cw);
        r.Top = MulDiv(design.y(), height, ch);
        r.Right = r.Left + MulDiv(design.width() + 10, width, cw);
        r.Bottom = r.Top + MulDiv(design.height() + 10, height, ch);
        // A designed width of 200 with a measured width of 250 gives 200/250 of the height. With
        // 600 by 300 printer dpi, the next step doubles it.
        font.SetHeight(MulDiv(font.Height(), design.width(), sized.width()));
        font.SetHeight(MulDiv(font.Height(), context.PrinterPixelsPerInchX, context.PrinterPixelsPerInchY));
    } else {
        r.Left = MulDiv(sized.x(), width, cw);
        r.Top = MulDiv(sized.y(), height, ch);
        r.Right = r.Left + MulDiv(sized.width(), width, cw);
        r.Bottom = r.Top + MulDiv(sized.height() + 10, height, ch);
    }

    // Room for the difference between screen and printer text widths on the
    // side the text grows to.
    if (Alignment() == taLeftJustify)
        r.Right += 10;
    else if (Alignment() == taRightJustify)
        r.Left -= 10;

    // In PrintMode 1 the height is multiplied by Y over X dpi; with FitText on, this returns the
    // 600 by 300 example's doubled height to its value before that step.
    if (context.PrintMode == 1)
        font.SetHeight(MulDiv(font.Height(), context.PrinterPixelsPerInchY, context.PrinterPixelsPerInchX));

    // No background: only the glyphs go on the page.
    canvas.brush().SetStyle(Brush::bsClear);
    // Tabs are expanded, words break only when WordWrap is on, and the alignment flag decides
    // which side the text grows from.
    DrawTextOn(canvas, text, r, DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0u) | AlignmentFlag());
}
