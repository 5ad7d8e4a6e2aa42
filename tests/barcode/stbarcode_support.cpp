// zxing-cpp 1.4 gives UTF-8 text() only when asked.
#define ZX_USE_UTF8 1
#include "stbarcode_support.h"

#include "platform/canvas.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

// The symbol is drawn into a width × height rectangle inset by margin on every side of a white
// image. The canvas lives in its own block, so it is destroyed before the image is returned.
QImage RenderSymbol(TStBarCode& bc, int dpi, int width, int height, int margin)
{
    QImage image(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, dpi, dpi);
    {
        Canvas canvas(&image);
        bc.DrawOnCanvas(canvas, Rect(margin, margin, margin + width, margin + height));
    }
    return image;
}

// The first, tiny draw makes the control measure its widths at this dpi. The second image holds
// the main symbol, gap and supplement plus 30 bar modules of room. It is one inch tall with a
// 10-pixel margin, e.g. 320 pixels high at 300 dpi.
QImage RenderReadable(TStBarCode& bc, int dpi)
{
    RenderSymbol(bc, dpi, 10, 10); // measures at this resolution
    const std::int64_t total = bc.MainWidth() + bc.GapWidth() + bc.SupplementWidth();
    return RenderSymbol(bc, dpi, int(total) + 30 * bc.BarModuleWidth(), dpi, 10);
}

std::vector<std::string> DecodeAll(const QImage& image, ZXing::BarcodeFormats formats, DecodeOptions options)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    // The pictures are sharp and large; reading them again scaled down only
    // trips an assertion of the decoder when it merges the duplicate finds.
    hints.setTryDownscale(false);
    hints.setReturnCodabarStartEnd(options.codabarStartEnd);
    hints.setValidateITFCheckSum(options.validateItfCheck);
    hints.setEanAddOnSymbol(options.requireAddOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
    std::vector<std::string> texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            texts.push_back(r.text());
    // Sorting and dropping duplicates makes a symbol found more than once count once, so callers
    // can expect exactly one text.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// Runs start at the first dark pixel and alternate dark, light, dark; a pixel is dark below gray
// 128. For the row LLDDDLDDL the runs are {3, 1, 2}, and the trailing light pixel is dropped.
std::vector<int> DarkLightRuns(const QImage& image, int y)
{
    std::vector<int> runs;
    bool inSymbol = false;
    bool dark = false;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (!inSymbol) {
            if (!d)
                continue;
            inSymbol = true;
            dark = true;
            length = 0;
        }
        if (d == dark) {
            ++length;
        } else {
            runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    if (inSymbol && dark)
        runs.push_back(length);
    // A trailing light run is the margin, not part of the symbol.
    return runs;
}

// Turns the bar list into pixel runs to compare with DarkLightRuns. Each item is its modules times
// the bar or space module width, and neighbouring items of one colour merge. Zero-width items are
// skipped so they split nothing. With both widths 3, bar 2, bar 1, space 1 gives {9, 3}, and
// dropping the closing space leaves {9}.
std::vector<int> ExpectedRuns(const TStBarCode& bc, bool includeSupplement)
{
    std::vector<int> runs;
    int current = -1; // 1 dark, 0 light
    for (const TStBarData& item : bc.BarInfo().Items()) {
        if (!includeSupplement && (HasKind(item.Kind, bkSupplement) || HasKind(item.Kind, bkGap)))
            break;
        const bool space = HasKind(item.Kind, bkSpace);
        const int w = item.Modules * (space ? bc.SpaceModuleWidth() : bc.BarModuleWidth());
        if (w <= 0)
            continue;
        const int colour = space ? 0 : 1;
        if (colour == current)
            runs.back() += w;
        else
            runs.push_back(w);
        current = colour;
    }
    if (!runs.empty() && current == 0)
        runs.pop_back(); // a closing space draws nothing visible
    return runs;
}

std::string ReadCode11Row(const std::vector<int>& runs)
{
    // The published Code 11 patterns (bar, space, bar, space, bar; W wide).
    static const std::pair<char, const char*> patterns[] = {
        {'0', "NNNNW"}, {'1', "WNNNW"}, {'2', "NWNNW"}, {'3', "WWNNN"}, {'4', "NNWNW"}, {'5', "WNWNN"},
        {'6', "NWWNN"}, {'7', "NNNWW"}, {'8', "WNNWN"}, {'9', "WNNNN"}, {'-', "NNWNN"}, {'*', "NNWWN"}};
    // Each character is five runs and a parting space, and the last character has no parting
    // space, so a row holds 6k − 1 runs. Eleven runs is the two stars alone.
    if (runs.size() < 11 || (runs.size() + 1) % 6 != 0)
        return {};
    const auto [mn, mx] = std::minmax_element(runs.begin(), runs.end());
    // Narrow and wide are told apart at the midpoint of the shortest and longest run: with 3 and 6
    // pixels, a run over 4.5 is wide.
    const double threshold = (*mn + *mx) / 2.0;
    std::string chars;
    for (std::size_t start = 0; start < runs.size(); start += 6) {
        std::string p;
        for (std::size_t e = 0; e < 5; ++e)
            p += runs[start + e] > threshold ? 'W' : 'N';
        if (start + 5 < runs.size() && runs[start + 5] > threshold)
            return {}; // characters are parted by a narrow space
        char c = '?';
        for (const auto& [ch, pattern] : patterns)
            if (p == pattern)
                c = ch;
        if (c == '?')
            return {};
        chars += c;
    }
    // The row must start and end with a star, and both stars are taken off. Any check characters
    // stay in the result.
    if (chars.size() < 2 || chars.front() != '*' || chars.back() != '*')
        return {};
    return chars.substr(1, chars.size() - 2);
}

int CountPixelsNot(const QImage& image, QColor color)
{
    int n = 0;
    const QRgb c = color.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (c & 0xFFFFFF))
                ++n;
    return n;
}
