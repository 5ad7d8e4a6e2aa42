#include "platform/canvas.h"

#include "platform/exception.h"

#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QBrush toQBrush(const Brush& b)
{
    switch (b.Style()) {
    case Brush::bsSolid: return QBrush(b.Color());
    case Brush::bsClear: return QBrush(Qt::NoBrush);
    case Brush::bsHorizontal: return QBrush(b.Color(), Qt::HorPattern);
    case Brush::bsVertical: return QBrush(b.Color(), Qt::VerPattern);
    case Brush::bsFDiagonal: return QBrush(b.Color(), Qt::FDiagPattern);
    case Brush::bsBDiagonal: return QBrush(b.Color(), Qt::BDiagPattern);
    case Brush::bsCross: return QBrush(b.Color(), Qt::CrossPattern);
    case Brush::bsDiagCross: return QBrush(b.Color(), Qt::DiagCrossPattern);
    }
    return QBrush(b.Color());
}

// On/off run lengths of the one-pixel dashed pens, in pixels.
const std::vector<int>& dashPattern(Pen::TPenStyle style)
{
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case Pen::psDash: return dash;
    case Pen::psDot: return dot;
    case Pen::psDashDot: return dashDot;
    case Pen::psDashDotDot: return dashDotDot;
    default: return none;
    }
}

// Fills the band of `thickness` pixels just inside `outer`.
void fillFrame(QPainter* p, const QRect& outer, int thickness, const QColor& color)
{
    if (outer.isEmpty() || thickness <= 0)
        return;
    if (thickness * 2 >= outer.width() || thickness * 2 >= outer.height()) {
        p->fillRect(outer, color);
        return;
    }
    const int l = outer.left(), t = outer.top(), w = outer.width(), h = outer.height();
    p->fillRect(QRect(l, t, w, thickness), color);
    p->fillRect(QRect(l, t + h - thickness, w, thickness), color);
    p->fillRect(QRect(l, t + thickness, thickness, h - 2 * thickness), color);
    p->fillRect(QRect(l + w - thickness, t + thickness, thickness, h - 2 * thickness), color);
}

// Whether a transform moves by whole pixels only (or not at all).
bool isWholePixelShift(const QTransform& t)
{
    if (t.type() > QTransform::TxTranslate)
        return false;
    return t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

QImage opaqueRgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // A picture with transparency is laid on white: the copy is opaque.
    QImage out(image.size(), QImage::Format_RGB32);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

// ---- life ----------------------------------------------------------------------

Canvas::Canvas(QPaintDevice* device) : device_(device)
{
    if (device_)
        state_.font.SetPixelsPerInch(device_->logicalDpiY());
}

Canvas::Canvas(QPainter* painter) : device_(painter ? painter->device() : nullptr), painter_(painter), external_(true)
{
    if (painter_) {
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    if (device_)
        state_.font.SetPixelsPerInch(device_->logicalDpiY());
}

Canvas::~Canvas()
{
    if (external_) {
        if (painter_ && painter_->isActive())
            painter_->restore();
    } else {
        Release();
    }
}

void Canvas::Release()
{
    if (external_)
        return;
    if (ownPainter_ && ownPainter_->isActive())
        ownPainter_->end();
    painter_ = nullptr;
}

QPainter* Canvas::active()
{
    if (painter_)
        return painter_->isActive() ? painter_ : nullptr;
    // Nothing to draw on: a device without pixels (an empty picture) draws
    // nothing, as a zero-sized bitmap does.
    if (!device_ || device_->width() <= 0 || device_->height() <= 0)
        return nullptr;
    if (!ownPainter_)
        ownPainter_ = std::make_unique<QPainter>();
    if (!ownPainter_->begin(device_))
        throw Exception(QStringLiteral("Canvas does not allow drawing"));
    ownPainter_->setRenderHint(QPainter::Antialiasing, false);
    ownPainter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    ownPainter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_ = ownPainter_.get();
    return painter_;
}

QPainter* Canvas::Painter()
{
    return active();
}

// ---- device capabilities ---------------------------------------------------------

int Canvas::LogPixelsX() const
{
    return device_ ? device_->logicalDpiX() : ScreenPixelsPerInch();
}

int Canvas::LogPixelsY() const
{
    return device_ ? device_->logicalDpiY() : ScreenPixelsPerInch();
}

int Canvas::PhysicalWidth() const
{
    if (physicalOverride_.isValid())
        return physicalOverride_.width();
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(device_))
        return paged->pageLayout().fullRectPixels(device_->logicalDpiX()).width();
    return 0;
}

int Canvas::PhysicalHeight() const
{
    if (physicalOverride_.isValid())
        return physicalOverride_.height();
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(device_))
        return paged->pageLayout().fullRectPixels(device_->logicalDpiY()).height();
    return 0;
}

bool Canvas::IsPrinter() const
{
    return physicalOverride_.isValid() || dynamic_cast<QPagedPaintDevice*>(device_) != nullptr;
}

int Canvas::DeviceWidth() const
{
    return device_ ? device_->width() : 0;
}

int Canvas::DeviceHeight() const
{
    return device_ ? device_->height() : 0;
}

// ---- shapes -------------------------------------------------------------------------

void Canvas::fillArea(QPainter* p, const QRect& r, const Brush& b) const
{
    if (b.Style() == Brush::bsClear || r.isEmpty())
        return;
    // A solid fill needs no brush object: the colour overload fills the same
    // pixels without allocating one per call (barcodes fill thousands).
    if (b.Style() == Brush::bsSolid)
        p->fillRect(r, b.Color());
    else
        p->fillRect(r, toQBrush(b));
}

void Canvas::FillRect(const Rect& r)
{
    if (r.IsEmpty() || state_.brush.Style() == Brush::bsClear)
        return;
    if (QPainter* p = active())
        fillArea(p, r.ToQRect(), state_.brush);
}

void Canvas::Pixel(int x, int y, const QColor& color)
{
    if (QPainter* p = active())
        p->fillRect(QRect(x, y, 1, 1), color);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    QPainter* p = active();
    if (!p)
        return;
    const Pen& pen = state_.pen;
    if (pen.Style() == Pen::psClear) {
        fillArea(p, QRect(left, top, right - left - 1, bottom - top - 1), state_.brush);
        return;
    }
    fillArea(p, QRect(left, top, right - left, bottom - top), state_.brush);
    const int w = std::max(1, pen.Width());
    if (w == 1 && !dashPattern(pen.Style()).empty()) {
        // A dashed outline runs round the box as one path of one-pixel lines.
        const QPoint saved = state_.penPos;
        state_.penPos = QPoint(left, top);
        LineTo(right - 1, top);
        LineTo(right - 1, bottom - 1);
        LineTo(left, bottom - 1);
        LineTo(left, top);
        state_.penPos = saved;
        return;
    }
    QRect outer;
    if (pen.Style() == Pen::psInsideFrame || w == 1) {
        outer = QRect(left, top, right - left, bottom - top);
    } else {
        // Wide pens are centred on the one-pixel outline.
        const int lo = w / 2;
        outer = QRect(left - lo, top - lo, right - left - 1 + w, bottom - top - 1 + w);
    }
    fillFrame(p, outer, w, pen.Color());
}

void Canvas::applyPen(QPainter* p, bool forLines) const
{
    const Pen& pen = state_.pen;
    if (pen.Style() == Pen::psClear) {
        p->setPen(Qt::NoPen);
        return;
    }
    const int w = std::max(1, pen.Width());
    QPen qp(pen.Color());
    qp.setWidth(w == 1 ? 0 : w); // 0: Qt's one-pixel cosmetic pen
    qp.setCapStyle(forLines ? Qt::RoundCap : Qt::SquareCap);
    qp.setJoinStyle(forLines ? Qt::RoundJoin : Qt::MiterJoin);
    const auto& dashes = dashPattern(pen.Style());
    if (w == 1 && !dashes.empty()) {
        QList<qreal> pattern;
        for (int d : dashes)
            pattern << d;
        qp.setDashPattern(pattern);
        qp.setCapStyle(Qt::FlatCap);
    }
    p->setPen(qp);
}

namespace {
// Without an outline a solid figure still covers its edge pixels exactly as
// an outlined one does, one pixel in from the right and bottom: its edge is
// drawn in the brush colour through the pixel centres.
void setFillEdge(QPainter* p, const Brush& b)
{
    if (b.Style() == Brush::bsSolid)
        p->setPen(QPen(b.Color(), 0));
    else
        p->setPen(Qt::NoPen);
}

// The box a figure's outline runs through: pixel centres for a pen centred on
// the outline, pulled in by half the pen for an inside-frame pen.
QRectF outlineBox(int left, int top, int right, int bottom, const Pen& pen)
{
    QRectF box(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    const int w = std::max(1, pen.Width());
    if (pen.Style() == Pen::psInsideFrame && w > 1) {
        const double in = (w - 1) / 2.0;
        box.adjust(in, in, -in, -in);
    }
    return box;
}
} // namespace

void Canvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    QPainter* p = active();
    if (!p || right == left || bottom == top)
        return;
    const double rx = std::abs(ellipseWidth) / 2.0, ry = std::abs(ellipseHeight) / 2.0;
    p->setBrush(toQBrush(state_.brush));
    if (state_.pen.Style() == Pen::psClear) {
        if (right - left > 1 && bottom - top > 1) {
            setFillEdge(p, state_.brush);
            p->drawRoundedRect(QRectF(left + 0.5, top + 0.5, right - left - 2, bottom - top - 2), rx, ry);
        }
        return;
    }
    applyPen(p, false);
    p->drawRoundedRect(outlineBox(left, top, right, bottom, state_.pen), rx, ry);
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    QPainter* p = active();
    if (!p || right == left || bottom == top)
        return;
    p->setBrush(toQBrush(state_.brush));
    if (state_.pen.Style() == Pen::psClear) {
        if (right - left > 1 && bottom - top > 1) {
            setFillEdge(p, state_.brush);
            p->drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 2, bottom - top - 2));
        }
        return;
    }
    applyPen(p, false);
    p->drawEllipse(outlineBox(left, top, right, bottom, state_.pen));
}

void Canvas::drawThinLine(QPainter* p, QPoint from, QPoint to)
{
    // Bresenham's walk, stopping before the end point as GDI does.
    const QColor color = state_.pen.Color();
    const auto& dashes = dashPattern(state_.pen.Style());
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    if (dashes.empty() && (dx == 0 || dy == 0)) {
        if (dx == 0 && dy == 0)
            return;
        if (dy == 0)
            p->fillRect(QRect(sx > 0 ? x : to.x() + 1, y, dx, 1), color);
        else
            p->fillRect(QRect(x, sy > 0 ? y : to.y() + 1, 1, -dy), color);
        return;
    }
    std::size_t run = 0;
    int left = dashes.empty() ? 0 : dashes[0];
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        if (dashes.empty() || run % 2 == 0)
            p->fillRect(QRect(x, y, 1, 1), color);
        if (!dashes.empty() && --left == 0) {
            run = (run + 1) % dashes.size();
            left = dashes[run];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::LineTo(int x, int y)
{
    const QPoint from = state_.penPos;
    const QPoint to(x, y);
    state_.penPos = to;
    if (state_.pen.Style() == Pen::psClear)
        return;
    QPainter* p = active();
    if (!p)
        return;
    if (std::max(1, state_.pen.Width()) == 1) {
        drawThinLine(p, from, to);
        return;
    }
    applyPen(p, true);
    p->drawLine(QPointF(from.x() + 0.5, from.y() + 0.5), QPointF(x + 0.5, y + 0.5));
}

// ---- pictures -----------------------------------------------------------------------------

void Canvas::StretchDraw(const Rect& dest, const QImage& image)
{
    StretchDIBits(dest.Left, dest.Top, dest.Width(), dest.Height(), 0, 0, image.width(), image.height(), image);
}

void Canvas::Draw(int x, int y, const QImage& image)
{
    StretchDIBits(x, y, image.width(), image.height(), 0, 0, image.width(), image.height(), image);
}

void Canvas::CopyRect(const Rect& dest, const QImage& image, const Rect& srcArea)
{
    StretchDIBits(dest.Left, dest.Top, dest.Width(), dest.Height(), srcArea.Left, srcArea.Top, srcArea.Width(),
                  srcArea.Height(), image);
}

void Canvas::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                           int srcHeight, const QImage& image)
{
    if (image.isNull() || destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0)
        return;
    QPainter* p = active();
    if (!p)
        return;
    // A negative source or destination extent mirrors along that axis.
    bool mirrorX = (destWidth < 0) != (srcWidth < 0);
    bool mirrorY = (destHeight < 0) != (srcHeight < 0);
    if (srcWidth < 0) {
        xSrc += srcWidth + 1;
        srcWidth = -srcWidth;
    }
    if (srcHeight < 0) {
        ySrc += srcHeight + 1;
        srcHeight = -srcHeight;
    }
    if (destWidth < 0) {
        xDest += destWidth + 1;
        destWidth = -destWidth;
    }
    if (destHeight < 0) {
        yDest += destHeight + 1;
        destHeight = -destHeight;
    }
    const QImage src = opaqueRgb32(image);
    // A picture that cannot be held is an error, never a gap on the page.
    if (src.isNull())
        throw Exception(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                            .arg(image.width())
                            .arg(image.height()));
    const QRect destRect(xDest, yDest, destWidth, destHeight);

    // An unscaled, unmirrored copy of an area inside the picture is a plain
    // block copy: no sampling, and the painter clips it. Only under a whole-
    // pixel translation, where the copy lands on device pixels one for one
    // just as the sampled picture would. (A picture taken of an image while
    // it is painted on is a copy of its own, so source and target never
    // share pixels.)
    if (destWidth == srcWidth && destHeight == srcHeight && !mirrorX && !mirrorY &&
        src.rect().contains(QRect(xSrc, ySrc, srcWidth, srcHeight)) && isWholePixelShift(p->worldTransform())) {
        p->drawImage(QPoint(xDest, yDest), src, QRect(xSrc, ySrc, srcWidth, srcHeight));
        return;
    }

    // Only the part of the destination that can show is sampled, so a huge
    // stretch costs no more than the device's own size.
    QRect visible = destRect;
    bool invertible = false;
    const QTransform inverse = p->worldTransform().inverted(&invertible);
    if (invertible && p->device())
        visible &= inverse.mapRect(QRect(0, 0, p->device()->width(), p->device()->height()));
    if (p->hasClipping())
        visible &= p->clipBoundingRect().toAlignedRect();
    if (visible.isEmpty())
        return;

    // Nearest neighbour: destination pixel i samples source pixel
    // floor((i + 0.5) * src / dest), pixel centre on pixel centre.
    QImage out(visible.size(), QImage::Format_RGB32);
    if (out.isNull())
        throw Exception(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels")
                            .arg(visible.width())
                            .arg(visible.height()));
    std::vector<int> columns(std::size_t(visible.width()));
    for (int i = 0; i < visible.width(); ++i) {
        int dx = visible.left() + i - xDest;
        if (mirrorX)
            dx = destWidth - 1 - dx;
        int sx = int((2LL * dx + 1) * srcWidth / (2LL * destWidth)) + xSrc;
        columns[std::size_t(i)] = sx;
    }
    for (int j = 0; j < visible.height(); ++j) {
        int dy = visible.top() + j - yDest;
        if (mirrorY)
            dy = destHeight - 1 - dy;
        const int sy = int((2LL * dy + 1) * srcHeight / (2LL * destHeight)) + ySrc;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
        const bool rowInside = sy >= 0 && sy < src.height();
        const auto* srcLine = rowInside ? reinterpret_cast<const QRgb*>(src.constScanLine(sy)) : nullptr;
        for (int i = 0; i < visible.width(); ++i) {
            const int sx = columns[std::size_t(i)];
            // Outside the picture counts as black, as bits past a bitmap's edge
            // are undefined there; callers keep their areas inside.
            line[i] = (srcLine && sx >= 0 && sx < src.width()) ? srcLine[sx] : qRgb(0, 0, 0);
        }
    }
    p->drawImage(visible.topLeft(), out);
}

// ---- Bitmap -------------------------------------------------------------------------------

Bitmap::Bitmap(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    dpiX_ = dpiY_ = ScreenPixelsPerInch();
    SetImageDpi(image_, dpiX_, dpiY_);
    canvas_ = std::make_unique<Canvas>(&image_);
    canvas_->SetFontPixelsPerInch(dpiY_);
}

Bitmap::~Bitmap() = default;

void Bitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image_.width() && height == image_.height())
        return;
    canvas_->Release();
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Qt::white);
    SetImageDpi(next, dpiX_, dpiY_);
    if (!next.isNull() && !image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

void Bitmap::SetDpi(int dpiX, int dpiY)
{
    canvas_->Release();
    dpiX_ = dpiX > 0 ? dpiX : ScreenPixelsPerInch();
    dpiY_ = dpiY > 0 ? dpiY : ScreenPixelsPerInch();
    SetImageDpi(image_, dpiX_, dpiY_);
    canvas_->SetFontPixelsPerInch(dpiY_);
}

const QImage& Bitmap::Image()
{
    canvas_->Release();
    return image_;
}

void Bitmap::Assign(const QImage& image)
{
    canvas_->Release();
    image_ = opaqueRgb32(image).copy();
    SetImageDpi(image_, dpiX_, dpiY_);
}
