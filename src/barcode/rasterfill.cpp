/*
 * Writes solid fills straight into a painter's 32-bit picture and sets bit rows in a 1-bit
 * picture. Open decides whether the painter's target qualifies and, when it does, records the
 * pixel memory, row stride, whole-pixel translation, device clip and opaque pixel value. FillRows
 * and FillArea write through that recorded state, so they belong only after an Open that returned
 * true. SetBits is static and uses none of it.
 */
#include "barcode/rasterfill.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// With SSE2, four pixels are written per unaligned store and the rest one at a time. For example,
// n = 7 takes one four-pixel store and then three single writes; n <= 0 writes nothing.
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
    // Cleared first, so every refusal below leaves no usable pixel pointer behind.
    bits_ = nullptr;
    // The pixel written must equal the painter's own result, which holds only for a fully opaque
    // colour at full opacity.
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
    // A fractional move is refused because int() would drop it: dx 2.5 becomes 2, which differs
    // from 2.5.
    if (dx != t.dx() || dy != t.dy())
        return false;
    QRect clip = image->rect();
    if (p->hasClipping()) {
        const QRegion region = p->clipRegion();
        // A clip of several rectangles cannot be held in the single clip_ rectangle.
        if (region.rectCount() > 1)
            return false;
        // The clip region is in logical coordinates, so it is moved by the translation into device
        // pixels.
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

// Each span is translated and clipped once into clipped_ as (start, length), and then written to
// every row. For example, span [10, 20) with dx_ 5 and clip right 22 becomes (15, 8).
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

// The band index only moves forward as y grows, which relies on the bands being sorted by top and
// apart.
void RasterFill::FillArea(const QRect& area, const QColor& background, const std::vector<Band>& bands)
{
    const QRect d = area.translated(dx_, dy_) & clip_;
    if (d.isEmpty())
        return;
    const std::uint32_t back = background.rgba() | 0xff000000u;
    const int width = d.width();
    line_.resize(std::size_t(width));
    std::size_t band = 0;
    // Starts past the last band, meaning no band's row is composed yet.
    std::size_t composed = bands.size(); // the band line_ holds
    for (int y = d.top(); y <= d.bottom(); ++y) {
        const int logicalY = y - dy_;
        while (band < bands.size() && bands[band].top + bands[band].height <= logicalY)
            ++band;
        auto* row = reinterpret_cast<std::uint32_t*>(bits_ + y * stride_) + d.left();
        // Rows between bands, or after the last one, are background only.
        if (band == bands.size() || bands[band].top > logicalY) {
            FillPixels(row, width, back);
            continue;
        }
        if (composed != band) {
            // The band's pixel row once, then copied to each of its rows.
            FillPixels(line_.data(), width, back);
            for (const auto& [a, b] : bands[band].spans) {
                const int x0 = std::max(a + dx_, d.left());
                const int x1 = std::min(b + dx_, d.right() + 1);
                if (x0 < x1)
                    FillPixels(line_.data() + (x0 - d.left()), x1 - x0, pixel_);
            }
            composed = band;
        }
        std::memcpy(row, line_.data(), std::size_t(width) * sizeof(std::uint32_t));
    }
}

// Rows outside every band are left as they are, so the picture must already be cleared.
void RasterFill::SetBits(QImage& bits, QPoint origin, const std::vector<Band>& bands)
{
    const int width = bits.width();
    const int height = bits.height();
    const auto bytes = std::size_t((width + 7) / 8);
    std::uint8_t* data = bits.bits();
    const qsizetype stride = bits.bytesPerLine();
    std::vector<std::uint8_t> line;
    for (const Band& band : bands) {
        const int y0 = std::max(band.top - origin.y(), 0);
        const int y1 = std::min(band.top + band.height - origin.y(), height);
        if (y0 >= y1)
            continue;
        // Spans are ORed into a cleared row, so overlapping spans do no harm.
        line.assign(bytes, 0);
        for (const auto& [a, b] : band.spans) {
            // Leftmost pixel in the top bit of each byte.
            const int x0 = std::max(a - origin.x(), 0);
            const int x1 = std::min(b - origin.x(), width);
            if (x0 >= x1)
                continue;
            // Pixel x goes to byte x >> 3, with the leftmost pixel in the top bit. For example, x0
            // 3 and x1 13 give head 0x1f in byte 0 and tail 0xf8 in byte 1, which covers pixels 3
            // to 12.
            const int first = x0 >> 3;
            const int last = (x1 - 1) >> 3;
            const auto head = std::uint8_t(0xffu >> (x0 & 7));
            const auto tail = std::uint8_t(0xffu << (7 - ((x1 - 1) & 7)));
            if (first == last) {
                line[std::size_t(first)] |= head & tail;
                continue;
            }
            line[std::size_t(first)] |= head;
            if (last > first + 1)
                std::memset(line.data() + first + 1, 0xff, std::size_t(last - first - 1));
            line[std::size_t(last)] |= tail;
        }
        for (int y = y0; y < y1; ++y)
            std::memcpy(data + y * stride, line.data(), bytes);
    }
}
