/*
 * Works out where the picture sits inside the control's area and draws it there. Each setter
 * stores its flag and repaints. DestRect turns the flags and the picture's size into a target
 * rectangle, and Paint draws the image into it, blending it directly when Transparent is on and
 * the image has an alpha channel.
 */
#include "label/elements/imagecontrol.h"

#include <QPainter>

TImageControl::TImageControl(QObject* owner) : Control(owner)
{
    // A new control starts as a 105 by 105 area.
    SetBounds(0, 0, 105, 105);
}

TImageControl::~TImageControl() = default;

void TImageControl::SetAutoSize(bool v)
{
    if (autoSize_ == v)
        return;
    autoSize_ = v;
    // An empty picture gives no size to take, so the control keeps its area.
    if (autoSize_ && !picture_.IsEmpty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void TImageControl::SetCenter(bool v)
{
    if (center_ == v)
        return;
    center_ = v;
    Invalidate();
}

void TImageControl::SetPicture(const TPicture& v)
{
    picture_ = v;
    pictureError_.clear();
    if (autoSize_ && !picture_.IsEmpty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void TImageControl::SetProportional(bool v)
{
    if (proportional_ == v)
        return;
    proportional_ = v;
    Invalidate();
}

void TImageControl::SetStretch(bool v)
{
    if (stretch_ == v)
        return;
    stretch_ = v;
    Invalidate();
}

void TImageControl::SetTransparent(bool v)
{
    if (transparent_ == v)
        return;
    transparent_ = v;
    Invalidate();
}

void TImageControl::SetVisible(bool v)
{
    if (visible_ == v)
        return;
    visible_ = v;
    Invalidate();
}

Rect TImageControl::DestRect() const
{
    const int cw = Width();
    const int ch = Height();
    int w = picture_.Width();
    int h = picture_.Height();
    if (w <= 0 || h <= 0)
        return Rect(0, 0, 0, 0);
    // Proportional alone only shrinks a picture that is too large for the area; Stretch also
    // enlarges a smaller one.
    if (stretch_ || (proportional_ && (w > cw || h > ch))) {
        if (proportional_) {
            // The largest size of the picture's shape that fits.
            const double xr = double(cw) / w;
            const double yr = double(ch) / h;
            // The tighter ratio wins: a 200 by 50 picture in a 100 by 50 area gives xr 0.5 and yr
            // 1.0, so it becomes 100 by 25.
            if (xr < yr) {
                h = int(h * xr);
                w = cw;
            } else {
                w = int(w * yr);
                h = ch;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    Rect r(0, 0, w, h);
    if (center_) {
        // Centring that 100 by 25 picture in the 50-high area puts its top at (50 - 25) / 2 = 12.
        const int dx = (cw - w) / 2;
        const int dy = (ch - h) / 2;
        r = Rect(dx, dy, dx + w, dy + h);
    }
    return r;
}

void TImageControl::Paint(Canvas& canvas)
{
    if (picture_.IsEmpty())
        return;
    const Rect dest = DestRect();
    if (transparent_ && picture_.Image().hasAlphaChannel()) {
        if (QPainter* p = canvas.Painter())
            p->drawImage(dest.ToQRect(), picture_.Image());
        return;
    }
    canvas.StretchDraw(dest, picture_.Image());
}
