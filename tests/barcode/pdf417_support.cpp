/*
 * Test helpers that draw a PDF417 control into a picture and read pictures back. RenderPDF417
 * sizes the control to its symbol plus quiet zones and then paints it scaled to the requested
 * resolution. DecodePDF417 hands a grayscale copy to zxing-cpp, limited to PDF417. CarriedText
 * predicts the bytes a reader should return for a code written in the escape notation, so a test
 * can compare the two. ApplyLabelElementSettings holds one fixed set of settings that the
 * render-tool test also passes to the tool.
 */
#include "pdf417_support.h"

#include "platform/canvas.h"

#include <ZXing/ReadBarcode.h>

QImage RenderPDF417(TStPDF417Barcode& bc, int dpi, int margin, int rowHeight)
{
    int columns = 0;
    int rows = 0;
    // ComputeSize fills both counts by reference; only the row count is used, and only for the
    // relative-height case below.
    bc.ComputeSize(columns, rows);
    const int width = bc.SymbolPixelWidth(0) + 2 * bc.QuietZone();
    // With RelativeBarHeight on, each row gets rowHeight pixels, e.g. 5 rows at the default 8 give
    // 40 pixels before the quiet zones are added.
    const int height =
        (bc.RelativeBarHeight() ? rows * rowHeight : bc.SymbolPixelHeight(0)) + 2 * bc.QuietZone();
    bc.SetBounds(0, 0, width, height);

    // The control is sized in screen pixels, so the picture is scaled by dpi over the screen
    // density; at 300 dpi on a 96 ppi screen the scale is 3.125, and a 100 pixel width becomes 312
    // once int() drops the fraction.
    const double scale = dpi > 0 ? dpi / double(ScreenPixelsPerInch()) : 1.0;
    QImage image(int(width * scale) + 2 * margin, int(height * scale) + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Stores the resolution in the picture so that a saved file carries it; dpi 0 records the
    // screen density.
    SetImageDpi(image, dpi > 0 ? dpi : ScreenPixelsPerInch(), dpi > 0 ? dpi : ScreenPixelsPerInch());
    {
        // The inner block ends the canvas before the picture is returned.
        Canvas canvas(&image);
        bc.DrawOnCanvasAtResolution(canvas, QPoint(margin, margin), dpi, dpi);
    }
    return image;
}

void ApplyLabelElementSettings(TStPDF417Barcode& bc)
{
    bc.SetAlignment(TStCustom2DBarcode::taLeftJustify);
    bc.SetRelativeBarHeight(true);
    bc.SetBarWidth(1);
    bc.SetNumColumns(8);
    bc.SetECCLevel(TStPDF417Barcode::ecLevel2);
}

std::optional<QByteArray> DecodePDF417(const QImage& image)
{
    // Grayscale8 gives one byte per pixel, which matches ImageFormat::Lum; the row stride is
    // passed because Qt rows may be padded.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // No symbol found, or one that failed to decode, gives nothing rather than empty bytes.
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

namespace {

// The value of `s` when every character is a digit of `base`, else 0.
int StrictNumber(const QByteArray& s, int base)
{
    // An empty field reads as 0, the same result as a field with a bad digit.
    if (s.isEmpty())
        return 0;
    int v = 0;
    for (char c : s) {
        // A character that is no hex digit maps to 99, so any base rejects it; letters fail base
        // 10 because they map to 10 or more.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (d >= base)
            return 0;
        // Example: "065" in base 10 goes 0, then 6, then 65.
        v = v * base + d;
    }
    return v;
}

} // namespace

QByteArray CarriedText(const QString& code)
{
    // A reading of the escape notation of its own, for the decoding tests.
    const QByteArray s = code.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A backslash that ends the string is kept as an ordinary character.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[i + 1];
        if (c >= '0' && c <= '9') {
            // Three decimal digits name one byte, e.g. \065 gives 'A'; i += 3 and the loop's ++i
            // together step past the backslash and all three digits.
            out += char(StrictNumber(s.mid(i + 1, 3), 10));
            i += 3;
        } else if (c == 'x' || c == 'X') {
            // Two hex digits after x, e.g. \x41 gives 'A'; i += 3 skips the x and both digits.
            out += char(StrictNumber(s.mid(i + 2, 2), 16));
            i += 3;
        } else if (c == 'G' || c == 'g') {
            // Skips the backslash, the letter and the six characters after them, adding nothing.
            i += 7; // a Global Label Identifier carries no text
        } else if (c == '\\') {
            out += '\\';
            // A doubled backslash yields one backslash.
            i += 1;
        } else {
            // Any other escape keeps its backslash, and the following character is copied on the
            // next pass.
            out += '\\';
        }
    }
    return out;
}
