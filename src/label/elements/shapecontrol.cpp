/*
 * Keeps the shape control's look and paints it. Each setter repaints only when its value actually
 * changes. Paint sets the canvas pen and brush, insets the box by half the pen width, and hands it
 * to DrawShape. DrawShape draws with whatever pen and brush the canvas holds, so the shape element
 * can call it on its own.
 */
#include "label/elements/shapecontrol.h"

#include <algorithm>

TShapeControl::TShapeControl(QObject* owner) : Control(owner)
{
    SetBounds(0, 0, 65, 65);
}

TShapeControl::~TShapeControl() = default;

void TShapeControl::SetBrush(const ::Brush& v)
{
    if (brush_ == v)
        return;
    brush_ = v;
    Invalidate();
}

void TShapeControl::SetPen(const ::Pen& v)
{
    if (pen_ == v)
        return;
    pen_ = v;
    Invalidate();
}

void TShapeControl::SetShape(TShapeType v)
{
    if (shape_ == v)
        return;
    shape_ = v;
    Invalidate();
}

void TShapeControl::SetVisible(bool v)
{
    if (visible_ == v)
        return;
    visible_ = v;
    Invalidate();
}

void TShapeControl::DrawShape(Canvas& canvas, TShapeType shape, int x, int y, int w, int h)
{
    // Squares and circles shrink to the smaller side and are centred. For a 100 by 60 box, s is
    // 60, x moves by 20 and y stays put; the round corners also use s / 4.
    const int s = std::min(w, h);
    if (shape == stSquare || shape == stRoundSquare || shape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (shape) {
    case stRectangle:
    case stSquare:
        canvas.Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        canvas.RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        break;
    case stEllipse:
    case stCircle:
        canvas.Ellipse(x, y, x + w, y + h);
        break;
    }
}

void TShapeControl::Paint(Canvas& canvas)
{
    CanvasStateGuard keep(canvas);
    canvas.SetPen(pen_);
    canvas.SetBrush(brush_);
    const int p = pen_.Width();
    int w = Width() - p + 1;
    int h = Height() - p + 1;
    if (p == 0) {
        --w;
        --h;
    }
    DrawShape(canvas, shape_, p / 2, p / 2, w, h);
}
