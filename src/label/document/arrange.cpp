/*
 * Rectangle arithmetic for aligning and sizing a selection. Aligned and Sized copy the input and
 * run one axis helper per axis, horizontal first, so the result keeps the input order. The first
 * rectangle is the reference for Start, Centre and End, and seeds the size for shrink and grow.
 * Only BoundsOf touches controls, reading their bounds.
 */
#include "label/document/arrange.h"

#include "platform/control.h"

#include <algorithm>
#include <numeric>

namespace Arrange {

namespace {

// The rectangle's position and extent along one axis, and setting them.
int pos(const QRect& r, bool h) { return h ? r.x() : r.y(); }
int extent(const QRect& r, bool h) { return h ? r.width() : r.height(); }
void setPos(QRect& r, bool h, int v)
{
    if (h)
        r.moveLeft(v);
    else
        r.moveTop(v);
}

void alignAxis(QList<QRect>& rects, Align how, bool h, int windowExtent)
{
    if (rects.isEmpty() || how == Align::NoChange)
        return;
    const QRect ref = rects.first();
    switch (how) {
    case Align::NoChange:
        return;
    case Align::Start:
        for (QRect& r : rects)
            setPos(r, h, pos(ref, h));
        return;
    case Align::Centre: {
        // Centres compared doubled, so odd sizes stay exact to the pixel.
        const int centre2 = 2 * pos(ref, h) + extent(ref, h);
        for (QRect& r : rects)
            setPos(r, h, (centre2 - extent(r, h)) / 2);
        return;
    }
    case Align::End: {
        const int end = pos(ref, h) + extent(ref, h);
        for (QRect& r : rects)
            setPos(r, h, end - extent(r, h));
        return;
    }
    case Align::SpaceEqually: {
        if (rects.size() < 3)
            return;
        // Positions are handed out in order along the axis; stable_sort keeps selection order for
        // equal starts.
        QList<int> order(rects.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return pos(rects[a], h) < pos(rects[b], h); });
        const int first = pos(rects[order.first()], h);
        // The far edge is the greatest end of any rectangle, not of the last one, and is never
        // before first.
        int last = 0;
        for (const QRect& r : rects)
            last = std::max(last, pos(r, h) + extent(r, h));
        last = std::max(last, first);
        qint64 used = 0;
        for (const QRect& r : rects)
            used += extent(r, h);
        const qint64 free = qint64(last - first) - used;
        const int gaps = int(rects.size()) - 1;
        qint64 at = first;
        for (int i = 0; i < order.size(); ++i) {
            QRect& r = rects[order[i]];
            // The remainder spread over the first gaps, so the last edge stays put.
            setPos(r, h, int(at));
            if (i < gaps)
                at += extent(r, h) + free / gaps + (i < free % gaps ? 1 : 0);
        }
        return;
    }
    case Align::CentreInWindow: {
        int lo = pos(rects.first(), h);
        int hi = lo + extent(rects.first(), h);
        for (const QRect& r : rects) {
            lo = std::min(lo, pos(r, h));
            hi = std::max(hi, pos(r, h) + extent(r, h));
        }
        // For example, a group spanning 30..70 in a 200-wide window gets shift (200 − 40) / 2 − 30
        // = 50 and spans 80..120.
        const int shift = (windowExtent - (hi - lo)) / 2 - lo;
        for (QRect& r : rects)
            setPos(r, h, pos(r, h) + shift);
        return;
    }
    }
}

void sizeAxis(QList<QRect>& rects, Size how, int value, bool h)
{
    if (rects.isEmpty() || how == Size::NoChange)
        return;
    // Value uses the given number as is; otherwise the first rectangle's extent seeds the min or
    // max.
    int target = value;
    if (how != Size::Value) {
        target = extent(rects.first(), h);
        for (const QRect& r : rects)
            target = how == Size::ShrinkToSmallest ? std::min(target, extent(r, h)) : std::max(target, extent(r, h));
    }
    // A negative size is clamped to 0.
    target = std::max(target, 0);
    for (QRect& r : rects) {
        if (h)
            r.setWidth(target);
        else
            r.setHeight(target);
    }
}

} // namespace

QList<QRect> Aligned(const QList<QRect>& rects, Align horizontal, Align vertical, const QSize& window)
{
    QList<QRect> out = rects;
    alignAxis(out, horizontal, true, window.width());
    alignAxis(out, vertical, false, window.height());
    return out;
}

QList<QRect> Sized(const QList<QRect>& rects, Size width, int widthValue, Size height, int heightValue)
{
    QList<QRect> out = rects;
    sizeAxis(out, width, widthValue, true);
    sizeAxis(out, height, heightValue, false);
    return out;
}

int SnapToStep(int value, int step)
{
    // A step of 1 or less leaves the value unsnapped.
    if (step <= 1)
        return value;
    const bool negative = value < 0;
    // Works on the magnitude in 64 bits, so negating the lowest int cannot overflow; for example,
    // −7 with step 4 leaves remainder 3 ≥ 2, giving −8.
    const qint64 v = negative ? -qint64(value) : qint64(value);
    qint64 snapped = (v / step) * step;
    if (v % step >= (step + 1) / 2)
        snapped += step;
    return int(negative ? -snapped : snapped);
}

QList<QRect> BoundsOf(const QList<Control*>& controls)
{
    QList<QRect> rects;
    for (const Control* c : controls)
        rects.append(c->BoundsRect());
    return rects;
}

} // namespace Arrange
