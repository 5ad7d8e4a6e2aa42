#include "barcode/st2dbarcode.h"
#include "barcode/rasterfill.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <optional>

namespace {
const QString kBothHeightsMissing = QStringLiteral("Either BarHeight or BarHeightToWidth is required");
}

TStCustom2DBarcode::TStCustom2DBarcode(QObject* owner)
    : PublishedControl(owner), bitmap_(std::make_unique<::Bitmap>())
{
}

TStCustom2DBarcode::~TStCustom2DBarcode() = default;

void TStCustom2DBarcode::Refresh(bool encodes)
{
    if (encodes)
        EncodeSymbol();
    // Measured now, so a setting that cannot be laid out is refused now; the
    // picture itself is composed when it is painted or asked for.
    Compose(nullptr, Width(), Height());
    layoutStale_ = true;
    Invalidate();
}

void TStCustom2DBarcode::SetCode(const QString& v) { AssignSetting(code_, v, true); }

void TStCustom2DBarcode::SetBarWidth(int v) { AssignSetting(barWidth_, v, false); }

void TStCustom2DBarcode::SetBackgroundColor(const QColor& v) { AssignSetting(backgroundColor_, v, false); }

void TStCustom2DBarcode::SetCaption(const QString& v) { AssignSetting(caption_, v, false); }

void TStCustom2DBarcode::SetExtendedSyntax(bool v) { AssignSetting(extendedSyntax_, v, true); }

void TStCustom2DBarcode::SetRelativeBarHeight(bool v) { AssignSetting(relativeBarHeight_, v, false); }

void TStCustom2DBarcode::SetBarHeightToWidth(int v)
{
    AssignSetting(barHeightToWidth_, v, false, [v] {
        if (v < 0)
            throw E2DBarcodeError(QStringLiteral("BarHeightToWidth cannot be less than one"));
    });
}

void TStCustom2DBarcode::SetBarHeight(int v) { AssignSetting(barHeight_, v, false); }

void TStCustom2DBarcode::SetQuietZone(int v)
{
    AssignSetting(quietZone_, v, false, [v] {
        if (v < 0)
            throw E2DBarcodeError(QStringLiteral("Invalid Quiet Zone"));
    });
}

void TStCustom2DBarcode::SetAlignment(TAlignment v) { AssignSetting(alignment_, v, false); }

void TStCustom2DBarcode::SetCaptionLayout(TTextLayout v) { AssignSetting(captionLayout_, v, false); }

void TStCustom2DBarcode::SetColor(const QColor& v) { AssignSetting(color_, v, false); }

void TStCustom2DBarcode::SetFont(const ::Font& v)
{
    SetParentFont(false);
    AssignSetting(font_, v, false);
}

QImage TStCustom2DBarcode::GetBitmap() const
{
    // The picture is a cache of the settings: composing it changes nothing else.
    auto* self = const_cast<TStCustom2DBarcode*>(this);
    if (self->layoutStale_)
        self->LayoutBitmap(Width(), Height());
    return bitmap_->Image();
}

void TStCustom2DBarcode::SetBitmap(const QImage& image)
{
    bitmap_->Assign(image);
    layoutStale_ = false;
    Invalidate();
}

void TStCustom2DBarcode::LayoutBitmap(int w, int h)
{
    bitmap_->SetSize(w, h);
    Compose(&bitmap_->canvas(), bitmap_->Width(), bitmap_->Height());
    layoutStale_ = false;
}

void TStCustom2DBarcode::Compose(Canvas* target, int w, int h)
{
    // Without a canvas to compose on, only measures (and raises what
    // measuring raises).
    if (w <= 0 || h <= 0) {
        symbolRect_ = Rect();
        return;
    }
    struct Target {
        Canvas*& slot;
        ~Target() { slot = nullptr; }
    } composing{composing_};
    composing_ = target;
    Canvas& cv = target ? *target : bitmap_->canvas();
    if (target) {
        cv.pen().SetColor(color_);
        cv.pen().SetStyle(Pen::psSolid);
        cv.brush().SetColor(backgroundColor_);
        RasterFill direct;
        if (cv.brush().Style() == Brush::bsSolid && direct.Open(cv.Painter(), backgroundColor_)) {
            backgroundPending_ = true;
            backgroundArea_ = QRect(0, 0, w, h);
        } else {
            cv.FillRect(Rect(0, 0, w, h));
        }
        cv.brush().SetColor(color_);
    }
    // Whatever happens, the background is there before the caption.
    struct Background {
        explicit Background(TStCustom2DBarcode* s) : self(s) {}
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;
        ~Background() { self->FillBackground(); }
        TStCustom2DBarcode* self;
    };
    std::optional<Background> background;
    if (backgroundPending_)
        background.emplace(this);

    cv.SetFont(font_);
    // Without a caption its place and bands are not used: no font to measure.
    const bool hasCaption = !caption_.isEmpty();
    const int textHeight = hasCaption ? cv.TextHeight(QStringLiteral("Yg0")) : 0;
    const int captionWidth = hasCaption ? cv.TextWidth(caption_) : 0;

    int x = 0;
    switch (alignment_) {
    case taLeftJustify:
        x = 0;
        break;
    case taRightJustify:
        x = w - captionWidth > 0 ? w - captionWidth : 0;
        break;
    case taCenter:
        x = w - captionWidth > 0 ? w / 2 - captionWidth / 2 : 0;
        break;
    }

    int y = 0;
    int topBand = 0;
    int bottomBand = 0;
    switch (captionLayout_) {
    case tlTop:
        y = 0;
        if (!caption_.isEmpty())
            topBand = textHeight + 4;
        break;
    case tlCenter:
        y = h - textHeight > 0 ? h / 2 - textHeight / 2 : 0;
        break;
    case tlBottom:
        y = h - 2 - textHeight > 0 ? h - 2 - textHeight : 0;
        if (!caption_.isEmpty())
            bottomBand = textHeight + 4;
        break;
    }

    const int available = h - 2 * quietZone_ - topBand - bottomBand;
    const int symbolHeight = SymbolPixelHeight(available);
    const int symbolWidth = SymbolPixelWidth(w);
    if (symbolHeight < available) {
        // Centre the symbol vertically in the room left.
        const int half = (available - symbolHeight) / 2;
        topBand += half;
        bottomBand += half;
    }

    int leftMargin = quietZone_;
    int rightMargin = quietZone_;
    if (w - 2 * quietZone_ > symbolWidth) {
        switch (alignment_) {
        case taLeftJustify:
            rightMargin = w - symbolWidth - quietZone_;
            break;
        case taRightJustify:
            leftMargin = w - symbolWidth - quietZone_;
            break;
        case taCenter:
            leftMargin = rightMargin = (w - symbolWidth) / 2;
            break;
        }
    }
    symbolRect_ = Rect(leftMargin, quietZone_ + topBand, w - rightMargin, h - quietZone_ - bottomBand);
    if (!target)
        return;
    PaintSymbol();
    background.reset();

    if (!caption_.isEmpty()) {
        cv.brush().SetColor(backgroundColor_);
        cv.TextOut(x, y, caption_);
    }
}

bool TStCustom2DBarcode::TakeBackground(QRect& area, QColor& color)
{
    if (!backgroundPending_)
        return false;
    backgroundPending_ = false;
    area = backgroundArea_;
    color = backgroundColor_;
    return true;
}

void TStCustom2DBarcode::FillBackground()
{
    if (!backgroundPending_)
        return;
    backgroundPending_ = false;
    Canvas& cv = SymbolCanvas();
    const QColor keep = cv.brush().Color();
    cv.brush().SetColor(backgroundColor_);
    cv.FillRect(Rect::FromQRect(backgroundArea_));
    cv.brush().SetColor(keep);
}

void TStCustom2DBarcode::Paint(Canvas& canvas)
{
    LayoutBitmap(Width(), Height());
    canvas.Draw(0, 0, bitmap_->Image());
}

void TStCustom2DBarcode::DrawOnCanvasAt(Canvas& canvas, QPoint at)
{
    DrawOnCanvasAtResolution(canvas, at, canvas.LogPixelsX(), canvas.LogPixelsY());
}

void TStCustom2DBarcode::DrawOnCanvasAtResolution(Canvas& canvas, QPoint at, int dpiX, int dpiY, bool symbolOnly)
{
    // Composed straight onto the canvas, moved to `at` and clipped to the
    // scaled control: on a printer the modules stay rectangles and the
    // caption text, exact at any resolution, with no picture in between.
    QPainter* p = canvas.Painter();
    if (!p)
        return;
    CanvasStateGuard keep(canvas);
    // Without a vertical resolution the caption keeps its screen size.
    canvas.SetFontPixelsPerInch(dpiY > 0 ? dpiY : bitmap_->canvas().FontPixelsPerInch());
    canvas.SetFont(font_);
    AtResolution(dpiX, dpiY, [&](int boxW, int boxH) {
        if (boxW <= 0 || boxH <= 0)
            return;
        const QSize whole = WholeSize(boxW, boxH);
        const int w = whole.width();
        const int h = whole.height();
        p->save();
        struct Restore {
            QPainter* p;
            ~Restore() { p->restore(); }
        } restore{p};
        p->translate(at);
        QRect clip(0, 0, w, h);
        if (symbolOnly && caption_.isEmpty())
            clip = LaidOutSymbolArea(whole, dpiY);
        p->setClipRect(clip, Qt::IntersectClip);
        Compose(&canvas, w, h);
    });
}

QSize TStCustom2DBarcode::DrawnSizeAtResolution(int dpiX, int dpiY)
{
    QSize size;
    AtResolution(dpiX, dpiY, [&](int w, int h) { size = w > 0 && h > 0 ? WholeSize(w, h) : QSize(0, 0); });
    return size;
}

QRect TStCustom2DBarcode::DrawnSymbolAtResolution(int dpiX, int dpiY)
{
    QRect symbol;
    AtResolution(dpiX, dpiY, [&](int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        symbol = LaidOutSymbolArea(WholeSize(w, h), dpiY);
    });
    return symbol;
}

QRect TStCustom2DBarcode::LaidOutSymbolArea(QSize whole, int dpiY)
{
    // The caption's band moves the symbol: measured with the font at the
    // resolution drawn at, not the screen's.
    Canvas& measure = bitmap_->canvas();
    struct Restore {
        Canvas& canvas;
        int ppi;
        ~Restore() { canvas.SetFontPixelsPerInch(ppi); }
    } restore{measure, measure.FontPixelsPerInch()};
    if (dpiY > 0)
        measure.SetFontPixelsPerInch(dpiY);
    Compose(nullptr, whole.width(), whole.height());
    const Rect& r = symbolRect_;
    return QRect(QPoint(r.Left - quietZone_, r.Top - quietZone_), QPoint(r.Right + quietZone_ - 1, r.Bottom + quietZone_ - 1))
        .intersected(QRect(QPoint(0, 0), whole));
}

QSize TStCustom2DBarcode::WholeSize(int w, int h) const
{
    const std::int64_t width = std::int64_t(SymbolPixelWidth(w)) + 2 * std::int64_t(quietZone_);
    std::int64_t height = h;
    if (!relativeBarHeight_)
        height = std::int64_t(SymbolPixelHeight(h)) + 2 * std::int64_t(quietZone_);
    return QSize(int(std::clamp<std::int64_t>(std::max<std::int64_t>(w, width), 0, INT_MAX)),
                 int(std::clamp<std::int64_t>(std::max<std::int64_t>(h, height), 0, INT_MAX)));
}

void TStCustom2DBarcode::CopySettingsFrom(const TStCustom2DBarcode& other, const QString& code)
{
    SetBounds(other.Left(), other.Top(), other.Width(), other.Height());
    font_ = other.font_;
    SetParentFont(other.ParentFont());
    code_ = code;
    backgroundColor_ = other.backgroundColor_;
    caption_ = other.caption_;
    extendedSyntax_ = other.extendedSyntax_;
    relativeBarHeight_ = other.relativeBarHeight_;
    barHeightToWidth_ = other.barHeightToWidth_;
    barHeight_ = other.barHeight_;
    quietZone_ = other.quietZone_;
    alignment_ = other.alignment_;
    captionLayout_ = other.captionLayout_;
    color_ = other.color_;
    eccLevel_ = other.eccLevel_;
    barWidth_ = other.barWidth_;
    layoutStale_ = true;
}

QImage TStCustom2DBarcode::RenderAtResolution(int dpiX, int dpiY, QRect& symbol)
{
    // Only the symbol's own pixels, an eighth of a byte each: a 32-bit
    // picture of the control's whole area costs many times the encoding.
    QImage bits;
    symbol = QRect();
    AtResolution(dpiX, dpiY, [&](int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        const QRect area = LaidOutSymbolArea(WholeSize(w, h), dpiY);
        if (area.isEmpty())
            return;
        bits = QImage(area.size(), QImage::Format_Mono);
        if (bits.isNull())
            throw E2DBarcodeError(QStringLiteral("Not enough memory for the picture of the symbol"));
        bits.setColorTable({backgroundColor_.rgba(), color_.rgba()});
        bits.fill(0);
        RasterSymbol(bits, area.topLeft());
        symbol = area;
    });
    return bits;
}

void TStCustom2DBarcode::AtResolution(int dpiX, int dpiY, const std::function<void(int w, int h)>& compose)
{
    // Composed with the module width and size scaled (fractions dropped);
    // the target's font resolution sizes the caption. Whatever happens, the
    // module width comes back and the control's own layout is measured
    // again; its picture is composed again when next painted or asked for.
    const int savedBarWidth = barWidth_;
    struct Restore {
        TStCustom2DBarcode* self;
        int barWidth;
        ~Restore()
        {
            self->barWidth_ = barWidth;
            self->layoutStale_ = true;
            try {
                self->Compose(nullptr, self->Width(), self->Height());
            } catch (...) {
                // The error that brought us here, if any, is the one to report.
            }
        }
    } restore{this, savedBarWidth};

    int w = Width();
    int h = Height();
    if (dpiX != 0 && dpiY != 0) {
        const Canvas& screen = bitmap_->canvas();
        const double fx = double(dpiX) / screen.LogPixelsX();
        const double fy = double(dpiY) / screen.LogPixelsY();
        // Held in int range before the conversion; a symbol that ends up too
        // large is refused by the symbology's measuring.
        const auto scaled = [](int v, double f) { return int(std::clamp(v * f, double(INT_MIN), double(INT_MAX))); };
        barWidth_ = scaled(barWidth_, fx);
        w = std::max(scaled(w, fx), 0);
        h = std::max(scaled(h, fy), 0);
    }
    compose(w, h);
}
