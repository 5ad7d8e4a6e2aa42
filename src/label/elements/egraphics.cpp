/*
 * Draws the picture, shape and line elements onto a target, mapping design coordinates to it with
 * MulDiv, from ClientWidth/ClientHeight to TargetWidth/TargetHeight. The shape and the line wrap
 * their pen and brush changes in a CanvasStateGuard. The picture leaves the canvas state alone
 * except for one painter render hint, which it sets and then puts back.
 */
#include "label/elements/egraphics.h"

#include "platform/numeric.h"

#include <QPainter>

// ---- TEImage ----------------------------------------------------------------

TEImage::TEImage(QObject* owner) : TImageControl(owner)
{
    // Stretched without keeping proportions, so the picture fills the whole area whatever its
    // aspect ratio.
    SetProportional(false);
    SetStretch(true);
}

TEImage::~TEImage() = default;

void TEImage::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    // Only PrintMode 1 turns a recorded picture error into an exception; other modes go on and
    // draw whatever picture is loaded.
    if (context.PrintMode == 1 && !PictureError().isEmpty())
        throw EInvalidGraphic(QStringLiteral("Picture %1 cannot be drawn: %2").arg(objectName(), PictureError()));
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    const int width = context.TargetWidth;
    const int height = context.TargetHeight;
    // Edges map directly, without the barcode's 1.25 factor: with ClientWidth 400 and TargetWidth
    // 1000, Left 40 and Width 80 give 100 to 300.
    const Rect r(MulDiv(Left(), width, cw), MulDiv(Top(), height, ch), MulDiv(Left() + Width(), width, cw),
                 MulDiv(Top() + Height(), height, ch));
    const QByteArray format = Picture().Format().toUpper();
    const bool lossless = format == "PNG" || format == "BMP" || format == "GIF";
    QPainter* painter = canvas.Painter();
    // The hint's old value is saved and put back after drawing, so later drawing with the same
    // painter is not changed. It is only set for PNG, BMP and GIF; other formats keep whatever the
    // painter already has.
    const bool before = painter && painter->testRenderHint(QPainter::LosslessImageRendering);
    if (painter && lossless)
        painter->setRenderHint(QPainter::LosslessImageRendering, true);
    // Any picture kind goes on the page as plain pixels.
    canvas.StretchDraw(r, Picture().Image());
    if (painter && lossless)
        painter->setRenderHint(QPainter::LosslessImageRendering, before);
}

// ---- TEShape ----------------------------------------------------------------

TEShape::TEShape(QObject* owner) : TShapeControl(owner) {}

TEShape::~TEShape() = default;

void TEShape::SetLinewidth(int v)
{
    ::Pen pen = GetPen();
    pen.SetWidth(v);
    SetPen(pen);
}

void TEShape::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    const int width = context.TargetWidth;
    const int height = context.TargetHeight;
    CanvasStateGuard keep(canvas);
    canvas.SetPen(GetPen());
    canvas.SetBrush(GetBrush());
    // The pen is scaled by the canvas's physical width over the design width, not by TargetWidth
    // as the box is.
    const int p = MulDiv(Linewidth(), canvas.PhysicalWidth(), cw);
    canvas.pen().SetWidth(p);

    // The box is inset by half the pen so the stroke stays inside it. With p = 4 and a scaled
    // width of 100, x moves in by 2 and w is 97; with p = 0 the width is one less, 99.
    const int x = p / 2 + MulDiv(Left(), width, cw);
    const int y = p / 2 + MulDiv(Top(), height, ch);
    int w = MulDiv(Width(), width, cw) - p + 1;
    int h = MulDiv(Height(), height, ch) - p + 1;
    if (p == 0) {
        --w;
        --h;
    }
    DrawShape(canvas, Shape(), x, y, w, h);
}

// ---- TELine -----------------------------------------------------------------

TELine::TELine(QObject* owner) : TLine(owner)
{
    // A new line keeps its position and starts at 50 by 50.
    SetBounds(Left(), Top(), 50, 50);
}

TELine::~TELine() = default;

void TELine::draw(Canvas& canvas, const ElementRenderContext& context) const
{
    const int cw = context.ClientWidth;
    const int ch = context.ClientHeight;
    const int width = context.TargetWidth;
    const int height = context.TargetHeight;
    CanvasStateGuard keep(canvas);
    canvas.SetPen(CanvasPen());
    canvas.SetBrush(CanvasBrush());
    canvas.pen().SetWidth(MulDiv(LineWidth(), canvas.PhysicalWidth(), cw));

    // Half the design width, not the scaled one.
    const int d = LineWidth() / 2;
    const int x = d + MulDiv(Left(), width, cw);
    const int y = d + MulDiv(Top(), height, ch);
    const int w = MulDiv(Width(), width, cw) - d;
    const int h = MulDiv(Height(), height, ch) - d;
    switch (Direction()) {
    case drLeftRight:
        canvas.MoveTo(x, y + h / 2);
        canvas.LineTo(x + w, y + h / 2);
        break;
    case drUpDown:
        canvas.MoveTo(x + w / 2, y);
        canvas.LineTo(x + w / 2, y + h);
        break;
    case drTopLeftBottomRight:
        canvas.MoveTo(x, y);
        canvas.LineTo(x + w, y + h);
        break;
    case drTopRightBottomLeft:
        canvas.MoveTo(x + w, y);
        canvas.LineTo(x, y + h);
        break;
    }
}
