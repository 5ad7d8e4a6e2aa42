/*
 * Draws a single straight line across the control in its chosen direction with its own pen and
 * brush. Each setter stores its value in the pen or the direction and repaints only when that
 * value changes.
 */
#include "label/elements/line.h"

TLine::TLine(QObject* owner) : Control(owner) {}

TLine::~TLine() = default;

void TLine::SetDirection(TLineDirection v)
{
    if (direction_ == v)
        return;
    direction_ = v;
    Invalidate();
}

void TLine::SetLineColour(const QColor& v)
{
    if (pen_.Color() == v)
        return;
    pen_.SetColor(v);
    Invalidate();
}

void TLine::SetLineWidth(int v)
{
    if (pen_.Width() == v)
        return;
    pen_.SetWidth(v);
    Invalidate();
}

void TLine::Paint(Canvas& canvas)
{
    CanvasStateGuard keep(canvas);
    canvas.SetPen(pen_);
    canvas.SetBrush(brush_);
    const int w = pen_.Width();
    switch (direction_) {
    case drLeftRight:
        // The horizontal line sits at (Height - width) / 2: a 20-high control with a 4-wide pen
        // draws it at y 8.
        canvas.MoveTo(0, (Height() - w) / 2);
        canvas.LineTo(Width(), (Height() - w) / 2);
        break;
    case drUpDown:
        canvas.MoveTo((Width() - w) / 2, 0);
        canvas.LineTo((Width() - w) / 2, Height());
        break;
    case drTopLeftBottomRight:
        canvas.MoveTo(0, 0);
        canvas.LineTo(Width(), Height());
        break;
    case drTopRightBottomLeft:
        canvas.MoveTo(Width(), 0);
        canvas.LineTo(0, Height());
        break;
    }
}
