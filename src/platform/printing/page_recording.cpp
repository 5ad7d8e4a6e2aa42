/*
 * Records what a QPainter draws on a page as a list of steps and replays them later on another
 * painter. PageRecording is the paint device: it reports page size and resolution from its metrics
 * and owns a RecordingPaintEngine, which turns each state change and drawing call into a closure
 * on its RecordedPage. takePage hands that page over and starts an empty one. Pictures are sorted
 * as they arrive: one colour becomes a filled rectangle, black and white a one-bit image, and two
 * colours are drawn with lossless rendering. A picture too large to copy or convert marks the page
 * failed and drops its steps, and play then draws nothing.
 */
#include "platform/printing/page_recording.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <cmath>

namespace {

// What a picture is, for storing it: one colour (a filled rectangle), black
// and white (one bit a dot, which a PDF writer stores losslessly as a 1-bit
// grey picture), two other colours (a coloured barcode: stored losslessly in
// its colours) or a photograph (left to the device).
struct Classified {
    // colour is set only for OneColour, and bits only for BlackAndWhite.
    enum Kind { OneColour, BlackAndWhite, TwoColours, Photograph, TooLarge } kind = Photograph;
    QRgb colour = 0;
    QImage bits; // BlackAndWhite: Format_Mono, black 0 and white 1
};

Classified classify(const QImage& source)
{
    Classified c;
    QImage image = source;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        if (image.depth() > 32)
            return c; // deep colour: not a barcode
        // Other formats are converted to ARGB32 so that every pixel reads as one QRgb; a null
        // result is taken as too large.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            c.kind = Classified::TooLarge;
            return c;
        }
    }
    const int w = image.width();
    const int h = image.height();
    QImage bits(w, h, QImage::Format_Mono);
    if (bits.isNull()) {
        c.kind = Classified::TooLarge;
        return c;
    }
    // Index 0 is black and index 1 is white. Every dot starts white, and only pixels that are
    // exactly opaque black are cleared to 0 below.
    bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bits.fill(1);
    constexpr QRgb black = 0xff000000u;
    constexpr QRgb white = 0xffffffffu;
    // The top-left pixel is the first colour; if it is see-through, the picture counts as a
    // photograph at once.
    QRgb first = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    QRgb second = first;
    bool two = false;
    if (qAlpha(first) != 255)
        return c;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = bits.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            // second starts equal to first, so the first different pixel becomes the second colour
            // and a third one ends the scan.
            if (px != first && px != second) {
                if (two || qAlpha(px) != 255)
                    return c; // a third colour, or see-through: a photograph
                second = px;
                two = true;
            }
            // Format_Mono keeps the leftmost dot in the top bit. For example, x = 10 clears bit
            // 0x80 >> 2 = 0x20 of byte 1.
            if (px == black)
                out[x >> 3] &= uchar(~(0x80u >> (x & 7)));
        }
    }
    if (!two) {
        c.kind = Classified::OneColour;
        c.colour = first;
    } else if ((first == black && second == white) || (first == white && second == black)) {
        c.kind = Classified::BlackAndWhite;
        c.bits = std::move(bits);
    } else {
        c.kind = Classified::TwoColours;
    }
    return c;
}

} // namespace

// Records the painter's calls as steps that make the same calls on another
// painter. With every feature claimed, QPainter hands over its calls in the
// caller's coordinates with the transform as state, untouched by emulation.
class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(AllFeatures) {}

    // page_ is reset after the move, so the next page starts with no steps and no failure.
    RecordedPage take()
    {
        RecordedPage page = std::move(page_);
        page_ = RecordedPage();
        return page;
    }

    bool begin(QPaintDevice*) override
    {
        // Every time painting begins, it begins from a new painter's state.
        add([](QPainter& p, const QTransform& base) {
            // base is the playback painter's transform, captured in play, so the reset returns to
            // where playback began rather than to identity.
            p.setTransform(base);
            p.setPen(QPen());
            p.setBrush(Qt::NoBrush);
            p.setBrushOrigin(0, 0);
            p.setBackground(Qt::white);
            p.setBackgroundMode(Qt::TransparentMode);
            p.setClipping(false);
            p.setOpacity(1.0);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        });
        return true;
    }

    // There is nothing to flush: each step is complete as soon as it is added.
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        // The transform first: a clip is set under the transform of its time.
        if (f & DirtyTransform) {
            const QTransform t = s.transform();
            // t * base maps a point by the recorded transform first and then by the playback
            // painter's own, so the whole page lands where the playback painter points.
            add([t](QPainter& p, const QTransform& base) { p.setTransform(t * base); });
        }
        if (f & DirtyPen) {
            const QPen pen = s.pen();
            add([pen](QPainter& p, const QTransform&) { p.setPen(pen); });
        }
        if (f & DirtyBrush) {
            const QBrush brush = s.brush();
            add([brush](QPainter& p, const QTransform&) { p.setBrush(brush); });
        }
        if (f & DirtyBrushOrigin) {
            const QPointF origin = s.brushOrigin();
            add([origin](QPainter& p, const QTransform&) { p.setBrushOrigin(origin); });
        }
        if (f & DirtyBackground) {
            const QBrush brush = s.backgroundBrush();
            add([brush](QPainter& p, const QTransform&) { p.setBackground(brush); });
        }
        if (f & DirtyBackgroundMode) {
            const Qt::BGMode mode = s.backgroundMode();
            add([mode](QPainter& p, const QTransform&) { p.setBackgroundMode(mode); });
        }
        if (f & DirtyHints) {
            const QPainter::RenderHints hints = s.renderHints();
            add([hints](QPainter& p, const QTransform&) {
                // setRenderHints(hints, true) only adds hints, so every hint is cleared first to
                // leave exactly the recorded set.
                p.setRenderHints(QPainter::RenderHints(~0), false);
                p.setRenderHints(hints, true);
            });
        }
        if (f & DirtyCompositionMode) {
            const QPainter::CompositionMode mode = s.compositionMode();
            add([mode](QPainter& p, const QTransform&) { p.setCompositionMode(mode); });
        }
        if (f & DirtyOpacity) {
            const qreal opacity = s.opacity();
            add([opacity](QPainter& p, const QTransform&) { p.setOpacity(opacity); });
        }
        if (f & DirtyClipRegion) {
            const QRegion region = s.clipRegion();
            const Qt::ClipOperation op = s.clipOperation();
            add([region, op](QPainter& p, const QTransform&) { p.setClipRegion(region, op); });
        }
        if (f & DirtyClipPath) {
            const QPainterPath path = s.clipPath();
            const Qt::ClipOperation op = s.clipOperation();
            add([path, op](QPainter& p, const QTransform&) { p.setClipPath(path, op); });
        }
        if (f & DirtyClipEnabled) {
            const bool on = s.isClipEnabled();
            add([on](QPainter& p, const QTransform&) { p.setClipping(on); });
        }
    }

    void drawRects(const QRect* rects, int count) override
    {
        // The caller's array is only valid during the call, so it is copied into the step.
        std::vector<QRect> list(rects, rects + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawRects(list.data(), int(list.size())); });
    }
    void drawRects(const QRectF* rects, int count) override
    {
        std::vector<QRectF> list(rects, rects + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawRects(list.data(), int(list.size())); });
    }
    void drawLines(const QLine* lines, int count) override
    {
        std::vector<QLine> list(lines, lines + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawLines(list.data(), int(list.size())); });
    }
    void drawLines(const QLineF* lines, int count) override
    {
        std::vector<QLineF> list(lines, lines + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawLines(list.data(), int(list.size())); });
    }
    void drawEllipse(const QRectF& r) override
    {
        add([r](QPainter& p, const QTransform&) { p.drawEllipse(r); });
    }
    void drawEllipse(const QRect& r) override
    {
        add([r](QPainter& p, const QTransform&) { p.drawEllipse(r); });
    }
    void drawPath(const QPainterPath& path) override
    {
        add([path](QPainter& p, const QTransform&) { p.drawPath(path); });
    }
    void drawPoints(const QPointF* points, int count) override
    {
        std::vector<QPointF> list(points, points + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawPoints(list.data(), int(list.size())); });
    }
    void drawPoints(const QPoint* points, int count) override
    {
        std::vector<QPoint> list(points, points + count);
        add([list = std::move(list)](QPainter& p, const QTransform&) { p.drawPoints(list.data(), int(list.size())); });
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> list(points, points + count);
        add([list = std::move(list), mode](QPainter& p, const QTransform&) {
            // Polyline mode draws an open line; convex and odd-even modes both replay with
            // OddEvenFill.
            if (mode == PolylineMode)
                p.drawPolyline(list.data(), int(list.size()));
            else
                p.drawPolygon(list.data(), int(list.size()), mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        });
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPoint> list(points, points + count);
        add([list = std::move(list), mode](QPainter& p, const QTransform&) {
            if (mode == PolylineMode)
                p.drawPolyline(list.data(), int(list.size()));
            else
                p.drawPolygon(list.data(), int(list.size()), mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        });
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        // A one-bit pixmap paints its set bits in the pen's colour: kept as it is.
        if (pm.depth() == 1) {
            add([r, pm, sr](QPainter& p, const QTransform&) { p.drawPixmap(r, pm, sr); });
            return;
        }
        // Other pixmaps go through drawImage, so they are classified like any picture.
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override
    {
        // Tiled pixmaps are recorded as they are, without classification.
        add([r, pm, offset](QPainter& p, const QTransform&) { p.drawTiledPixmap(r, pm, offset); });
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override
    {
        // Nothing would be drawn, so no step is recorded.
        if (image.isNull() || r.isEmpty() || sr.isEmpty())
            return;
        QImage source = image;
        QRectF from = sr;
        const QRect whole = sr.toAlignedRect();
        // A source rectangle with whole-dot edges inside the image is cut out first, so
        // classification sees only the drawn part. For example, sr (10,10 20x20) on a 100x100
        // image becomes a 20x20 copy with from (0,0 20x20).
        if (whole != image.rect() && QRectF(whole) == sr && image.rect().contains(whole)) {
            source = image.copy(whole);
            if (source.isNull()) {
                fail(image.size());
                return;
            }
            from = QRectF(source.rect());
        }
        // A fractional source rectangle, or one reaching outside the image, is recorded as it is,
        // without classification.
        if (from != QRectF(source.rect())) {
            add([r, source, from, flags](QPainter& p, const QTransform&) { p.drawImage(r, source, from, flags); });
            return;
        }
        Classified c = classify(source);
        switch (c.kind) {
        case Classified::TooLarge:
            fail(source.size());
            return;
        case Classified::OneColour:
            // The first pixel was opaque, so the fill colour is opaque too.
            add([r, fill = QColor::fromRgb(c.colour)](QPainter& p, const QTransform&) { p.fillRect(r, fill); });
            return;
        // The bits are drawn whole with no source rectangle, since from already covers all of
        // source; the conversion flags are not passed on.
        case Classified::BlackAndWhite:
            // One bit a dot; drawn again and again, still one picture in a PDF.
            add([r, bits = std::move(c.bits)](QPainter& p, const QTransform&) { p.drawImage(r, bits); });
            return;
        case Classified::TwoColours:
            add([r, source](QPainter& p, const QTransform&) {
                // The playback painter's own hint is restored afterwards, so later steps draw as
                // before.
                const bool lossless = p.testRenderHint(QPainter::LosslessImageRendering);
                p.setRenderHint(QPainter::LosslessImageRendering, true);
                p.drawImage(r, source);
                p.setRenderHint(QPainter::LosslessImageRendering, lossless);
            });
            return;
        case Classified::Photograph:
            // A picture drawn with lossless rendering asked for (one read from
            // a PNG, BMP or GIF file) keeps it on playback; the PDF writer
            // would otherwise store it as JPEG.
            if (painter() && painter()->testRenderHint(QPainter::LosslessImageRendering)) {
                // The hint is read from the recording painter at record time, not from the
                // playback painter.
                add([r, source, from, flags](QPainter& p, const QTransform&) {
                    const bool lossless = p.testRenderHint(QPainter::LosslessImageRendering);
                    p.setRenderHint(QPainter::LosslessImageRendering, true);
                    p.drawImage(r, source, from, flags);
                    p.setRenderHint(QPainter::LosslessImageRendering, lossless);
                });
                return;
            }
            add([r, source, from, flags](QPainter& p, const QTransform&) { p.drawImage(r, source, from, flags); });
            return;
        }
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty()) {
            // The base engine's outline drawing goes back through the painter, so the outlines
            // arrive here as further steps.
            QPaintEngine::drawTextItem(at, item); // glyphs without characters: as outlines
            return;
        }
        // The painter draws underline and strike-out lines as lines of their own.
        QFont font = item.font();
        // If these were left on, playback would draw each decoration twice: once from the font and
        // once from the lines already recorded.
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        // Fonts have no state step of their own, so each text step sets its font; play's restore
        // undoes it.
        add([at, text, font](QPainter& p, const QTransform&) {
            p.setFont(font);
            p.drawText(at, text);
        });
    }

private:
    void add(RecordedPage::Step step)
    {
        // After a failure nothing more is recorded, so the page stays empty until take.
        if (page_.failure_.isEmpty())
            page_.steps_.push_back(std::move(step));
    }

    void fail(const QSize& size)
    {
        // Only the first failure's message is kept; the steps are cleared every time, so the page
        // draws nothing.
        if (page_.failure_.isEmpty())
            page_.failure_ = QStringLiteral("a picture of %1 x %2 dots is too large to print")
                                 .arg(size.width())
                                 .arg(size.height());
        page_.steps_.clear();
    }

    RecordedPage page_;
};

void RecordedPage::play(QPainter& painter) const
{
    // A failed page draws nothing; failure_ holds the message.
    if (!failure_.isEmpty())
        return;
    // save and restore keep the steps' pen, clip, font and transform changes from reaching later
    // drawing on this painter.
    painter.save();
    // This is captured before any step runs; the transform and reset steps compose with it.
    const QTransform base = painter.worldTransform();
    for (const Step& step : steps_)
        step(painter, base);
    painter.restore();
}

PageRecording::PageRecording(const PageMetrics& metrics)
    : metrics_(metrics), engine_(std::make_unique<RecordingPaintEngine>())
{
}

PageRecording::~PageRecording() = default;

QPaintEngine* PageRecording::paintEngine() const
{
    // Every painter opened on this device uses the same engine, so its page collects steps until
    // takePage.
    return engine_.get();
}

RecordedPage PageRecording::takePage()
{
    return engine_->take();
}

int PageRecording::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return metrics_.pageWidth;
    case PdmHeight: return metrics_.pageHeight;
    // Millimetres come from dots: 4960 dots at 600 dpi give 4960 * 25.4 / 600 = 209.97, rounded to
    // 210.
    case PdmWidthMM: return int(std::lround(metrics_.pageWidth * 25.4 / metrics_.dpiX));
    case PdmHeightMM: return int(std::lround(metrics_.pageHeight * 25.4 / metrics_.dpiY));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return metrics_.dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return metrics_.dpiY;
    case PdmDevicePixelRatio: return 1;
    // With a ratio of 1, this is the scale factor itself.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}
