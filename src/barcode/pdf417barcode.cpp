#include "barcode/pdf417barcode.h"
#include "barcode/rasterfill.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

const QString kTooLarge = QStringLiteral("Code too large for barcode");
const QString kBothHeightsMissing = QStringLiteral("Either BarHeight or BarHeightToWidth is required");
constexpr int kModules = 17; // modules per codeword column
const QString kTooWide = QStringLiteral("Barcode too large to draw");
// Half the int range: the layout adds margins and positions to a symbol's
// size, and those sums must stay in range too.
constexpr std::int64_t kMaxSymbolPixels = INT32_MAX / 2;

int CheckedSymbolPixels(std::int64_t pixels)
{
    if (pixels > kMaxSymbolPixels)
        throw E2DBarcodeError(kTooWide);
    return int(pixels);
}

} // namespace

TStPDF417Barcode::TStPDF417Barcode(QObject* owner) : TStCustom2DBarcode(owner)
{
    eccLevel_ = -1;
    SetBounds(Left(), Top(), 273, 81);
    EncodeSymbol();
    LayoutBitmap(Width(), Height());
}

TStPDF417Barcode::~TStPDF417Barcode() = default;

std::unique_ptr<TStPDF417Barcode> TStPDF417Barcode::SymbolFor(const QString& code) const
{
    std::unique_ptr<TStPDF417Barcode> s(new TStPDF417Barcode(nullptr, Bare{}));
    s->CopySettingsFrom(*this, code);
    s->truncated_ = truncated_;
    s->numRows_ = numRows_;
    s->numColumns_ = numColumns_;
    // Its picture is never composed; it only gives the screen's resolution.
    s->bitmap().SetSize(1, 1);
    s->Refresh(true);
    return s;
}

TStPDF417Barcode::TStPDF417ECCLevels TStPDF417Barcode::ECCLevel() const
{
    if (eccLevel_ >= 0 && eccLevel_ <= 8)
        return TStPDF417ECCLevels(ecLevel0 + eccLevel_);
    return ecAuto;
}

void TStPDF417Barcode::SetECCLevel(TStPDF417ECCLevels v)
{
    const int level = (v >= ecLevel0 && v <= ecLevel8) ? int(v) - int(ecLevel0) : -1;
    AssignSetting(eccLevel_, level, true);
}

void TStPDF417Barcode::SetNumColumns(int v)
{
    if (v < 0 || v > pdf417::kMaxColumns)
        throw E2DBarcodeError(QStringLiteral("Invalid Number of columns"));
    AssignSetting(numColumns_, v, true);
}

void TStPDF417Barcode::SetNumRows(int v)
{
    if (v < 0 || v > pdf417::kMaxRows)
        throw E2DBarcodeError(QStringLiteral("Invalid number of rows"));
    AssignSetting(numRows_, v, true);
}

void TStPDF417Barcode::SetTruncated(bool v) { AssignSetting(truncated_, v, false); }

void TStPDF417Barcode::SetBarHeight(int v)
{
    if (v < 1 && BarHeightToWidth() == 0 && !RelativeBarHeight())
        throw E2DBarcodeError(kBothHeightsMissing);
    if (v < 0)
        throw E2DBarcodeError(QStringLiteral("Bar Height cannot be less than one"));
    TStCustom2DBarcode::SetBarHeight(v);
}

void TStPDF417Barcode::SetBarHeightToWidth(int v)
{
    if (v == 0 && BarHeight() == 0 && !RelativeBarHeight())
        throw E2DBarcodeError(kBothHeightsMissing);
    TStCustom2DBarcode::SetBarHeightToWidth(v);
}

void TStPDF417Barcode::SetBarWidth(int v)
{
    if (v < 1)
        throw E2DBarcodeError(QStringLiteral("Bar Width cannot be less than one"));
    TStCustom2DBarcode::SetBarWidth(v);
}

void TStPDF417Barcode::SetRelativeBarHeight(bool v)
{
    if (!v && BarHeightToWidth() == 0 && BarHeight() == 0)
        throw E2DBarcodeError(kBothHeightsMissing);
    TStCustom2DBarcode::SetRelativeBarHeight(v);
}

int TStPDF417Barcode::EffectiveECCLevel() const
{
    return pdf417::EffectiveECCLevel(eccLevel_, encoder_.NumCodewords());
}

void TStPDF417Barcode::ComputeSize(int& columns, int& rows) const
{
    const int k = pdf417::ECCCodewordCount(EffectiveECCLevel());
    const pdf417::SymbolSize s = pdf417::ComputeSize(numColumns_, numRows_, encoder_.NumCodewords(), k);
    columns = s.Columns;
    rows = s.Rows;
}

int TStPDF417Barcode::SymbolPixelWidth(int) const
{
    int c = 0;
    int r = 0;
    ComputeSize(c, r);
    const int columns = truncated_ ? c + 2 : c + 4;
    return CheckedSymbolPixels((std::int64_t(kModules) * columns + 1) * BarWidth());
}

int TStPDF417Barcode::SymbolPixelHeight(int availableHeight) const
{
    if (RelativeBarHeight())
        return availableHeight;
    int c = 0;
    int r = 0;
    ComputeSize(c, r);
    if (BarHeightToWidth() != 0)
        return CheckedSymbolPixels(std::int64_t(BarHeightToWidth()) * BarWidth() * r);
    return BarHeight() * r;
}

std::vector<int> TStPDF417Barcode::SymbolCodewords() const
{
    int c = 0;
    int r = 0;
    ComputeSize(c, r);
    const int total = std::min(c * r, TStPDF417Encoder::BufferSize);
    const auto& cw = encoder_.Codewords();
    return std::vector<int>(cw.begin(), cw.begin() + std::max(total, 0));
}

void TStPDF417Barcode::EncodeSymbol()
{
    // Encode aside, so that a failure leaves the previous symbol whole.
    TStPDF417Encoder next;
    next.EncodeCodewords(Code());
    const int count = next.NumCodewords();
    const int level = pdf417::EffectiveECCLevel(eccLevel_, count);
    const int k = pdf417::ECCCodewordCount(level);
    const pdf417::SymbolSize size = pdf417::ComputeSize(numColumns_, numRows_, count, k);
    const int total = size.Columns * size.Rows;
    const int n = total - k;
    if (n < 0)
        throw E2DBarcodeError(kTooLarge);
    if (count + k > total)
        throw E2DBarcodeError(kTooLarge);
    // Past 928 codewords neither the length descriptor nor the error
    // correction over GF(929) can describe the symbol.
    if (total > pdf417::kMaxSymbolCodewords)
        throw E2DBarcodeError(kTooLarge);
    auto& cw = next.Codewords();
    for (int i = 1; i < count; ++i) {
        if (cw[i] < 0 || cw[i] >= pdf417::kModulus)
            throw E2DBarcodeError(QStringLiteral("Invalid Codeword"));
    }
    cw[0] = n;
    pdf417::ComputeECC(cw.data(), n, k, cw.data() + n);
    encoder_ = next;
}

namespace {

// Appends the bars of a bar-space width list (starting with a bar) drawn from
// x with modules of bw pixels.
void AddPatternBars(std::vector<QRect>& bars, const int* widths, int count, int x, int y, int bw, int h)
{
    for (int i = 0; i < count; ++i) {
        const int w = widths[i] * bw;
        if (i % 2 == 0)
            bars.emplace_back(x, y, w, h);
        x += w;
    }
}

// Appends the bars of a 17-module codeword pattern drawn from x: adjacent
// dark modules make one bar.
void AddCodewordBars(std::vector<QRect>& bars, std::uint32_t pattern, int x, int y, int bw, int h)
{
    // The pattern's leftmost module at the top bit of a 32-bit word, so runs
    // are counted with leading-bit counts.
    std::uint32_t bits = pattern << (32 - kModules);
    int module = 0;
    while (bits != 0) {
        const int space = std::countl_zero(bits);
        bits <<= space;
        const int run = std::countl_one(bits);
        bits = run < 32 ? bits << run : 0;
        module += space;
        bars.emplace_back(x + module * bw, y, run * bw, h);
        module += run;
    }
}

// The bars as rows of spans: the bars after the first `tall` ones come in
// rows of one top and height, and every row also crosses the tall ones.
std::vector<RasterFill::Band> BarBands(const std::vector<QRect>& bars, std::size_t tall)
{
    std::vector<RasterFill::Band> bands;
    for (std::size_t i = tall; i < bars.size();) {
        RasterFill::Band band{bars[i].y(), bars[i].height(), {}};
        for (std::size_t k = 0; k < tall; ++k)
            band.spans.emplace_back(bars[k].x(), bars[k].x() + bars[k].width());
        for (; i < bars.size() && bars[i].y() == band.top && bars[i].height() == band.height; ++i)
            band.spans.emplace_back(bars[i].x(), bars[i].x() + bars[i].width());
        bands.push_back(std::move(band));
    }
    return bands;
}

// Fills the bars with the canvas's brush. A solid brush fills them all in one
// call on the painter, the same pixels as a FillRect each at a fraction of
// the cost; any other brush goes the FillRect way.
void FillBars(Canvas& cv, const std::vector<QRect>& bars)
{
    if (bars.empty())
        return;
    if (cv.brush().Style() != Brush::bsSolid) {
        for (const QRect& r : bars)
            cv.FillRect(Rect::FromQRect(r));
        return;
    }
    QPainter* p = cv.Painter();
    if (!p)
        return;
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(cv.brush().Color());
    p->drawRects(bars.data(), int(bars.size()));
    p->restore();
}

} // namespace

bool TStPDF417Barcode::LayBars(std::vector<QRect>& bars, std::size_t& tall)
{
    const int level = EffectiveECCLevel();
    const int k = pdf417::ECCCodewordCount(level);
    int c = 0;
    int r = 0;
    ComputeSize(c, r);
    const int total = c * r;
    if (total - k < 0 || encoder_.NumCodewords() + k > total || total > TStPDF417Encoder::BufferSize)
        throw E2DBarcodeError(kTooLarge);

    const Rect& rect = SymbolRect();
    const int h = (rect.Bottom - rect.Top) / r;
    const int bw = BarWidth();
    if (h <= 0 || bw <= 0)
        return false; // no room for a row or a module: background only
    const int step = kModules * bw;
    // The start and stop patterns are the same in every row: one bar for all
    // rows. Then the codewords row by row.
    const int stopX = rect.Left + (c + (truncated_ ? 2 : 3)) * step;
    bars.clear();
    bars.reserve(std::size_t(r) * std::size_t(c + 2) * 4 + 9);
    AddPatternBars(bars, pdf417::kStartPattern, 8, rect.Left, rect.Top, bw, r * h);
    if (truncated_)
        AddPatternBars(bars, pdf417::kTruncatedStopPattern, 1, stopX, rect.Top, bw, r * h);
    else
        AddPatternBars(bars, pdf417::kStopPattern, 9, stopX, rect.Top, bw, r * h);

    tall = bars.size();

    const auto& cw = encoder_.Codewords();
    int index = 0;
    for (int i = 0; i < r; ++i) {
        const int y = rect.Top + i * h;
        int x = rect.Left + step;
        AddCodewordBars(bars, CodewordPattern(i, pdf417::LeftRowIndicator(i, r, c, level)), x, y, bw, h);
        x += step;
        for (int j = 0; j < c; ++j, x += step)
            AddCodewordBars(bars, CodewordPattern(i, cw[index++]), x, y, bw, h);
        if (!truncated_)
            AddCodewordBars(bars, CodewordPattern(i, pdf417::RightRowIndicator(i, r, c, level)), x, y, bw, h);
    }
    return true;
}

void TStPDF417Barcode::RasterSymbol(QImage& bits, QPoint origin)
{
    std::vector<QRect> bars;
    std::size_t tall = 0;
    if (LayBars(bars, tall))
        RasterFill::SetBits(bits, origin, BarBands(bars, tall));
}

void TStPDF417Barcode::PaintSymbol()
{
    std::vector<QRect> bars;
    std::size_t tall = 0;
    LayBars(bars, tall);
    // Straight into the picture where that sets the painter's pixels, with
    // the background put off for it when the symbol lies inside it.
    Canvas& cv = SymbolCanvas();
    RasterFill direct;
    if (cv.brush().Style() == Brush::bsSolid && !bars.empty() && direct.Open(cv.Painter(), cv.brush().Color())) {
        const std::vector<RasterFill::Band> bands = BarBands(bars, tall);
        QRect bounds;
        for (const QRect& b : bars)
            bounds |= b;
        QRect area;
        QColor background;
        if (TakeBackground(area, background)) {
            if (area.contains(bounds)) {
                direct.FillArea(area, background, bands);
                return;
            }
            direct.FillArea(area, background, {});
        }
        for (const RasterFill::Band& band : bands)
            direct.FillRows(band.top, band.height, band.spans);
        return;
    }
    FillBackground();
    FillBars(cv, bars);
}
