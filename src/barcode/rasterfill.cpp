#include "barcode/rasterfill.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void FillPixels(std::uint32_t* p, int n, std::uint32_t v)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(v));
    for (; n >= 4; n -= 4, p += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
#endif
    for (; n > 0; --n)
        *p++ = v;
}

} // namespace

bool RasterFill::Open(QPainter* p, const QColor& color)
{
    bits_ = nullptr;
    if (!p || !p->isActive() || color.alpha() != 255 || p->opacity() != 1.0)
        return false;
    const QPainter::CompositionMode mode = p->compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return false;
    QPaintDevice* device = p->device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    // A shared picture would be copied by bits(), away from the painter.
    if (image->devicePixelRatio() != 1.0 || !image->isDetached())
        return false;
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const int dx = int(t.dx());
    const int dy = int(t.dy());
    if (dx != t.dx() || dy != t.dy())
        return false;
    QRect clip = image->rect();
    if (p->hasClipping()) {
        const QRegion region = p->clipRegion();
        if (region.rectCount() > 1)
            return false;
        clip &= region.boundingRect().translated(dx, dy);
    }
    clip_ = clip;
    dx_ = dx;
    dy_ = dy;
    stride_ = image->bytesPerLine();
    pixel_ = color.rgba() | 0xff000000u;
    bits_ = image->bits();
    return true;
}

void RasterFill::FillRows(int top, int height, const std::vector<std::pair<int, int>>& spans)
{
    const int y0 = std::max(top + dy_, clip_.top());
    const int y1 = std::min(top + height + dy_, clip_.bottom() + 1);
    if (y0 >= y1)
        return;
    clipped_.clear();
    for (const auto& [a, b] : spans) {
        const int x0 = std::max(a + dx_, clip_.left());
        const int x1 = std::min(b + dx_, clip_.right() + 1);
        if (x0 < x1)
            clipped_.emplace_back(x0, x1 - x0);
    }
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_);
        for (const auto& [x, n] : clipped_)
            FillPixels(line + x, n, pixel_);
    }
}
