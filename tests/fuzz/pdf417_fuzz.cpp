// The PDF417 encoder: the first byte picks the error correction level and
// the columns, the rest is the content. It encodes within the symbol's
// bounds or refuses with its own error, and what encodes draws.
#include "fuzz_support.h"

#include "barcode/pdf417barcode.h"
#include "platform/canvas.h"
#include "platform/canvas_tools.h"
#include "platform/exception.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    fuzz::startApplication();
    TStPDF417Barcode bc;
    try {
        bc.SetECCLevel(TStPDF417Barcode::TStPDF417ECCLevels(data[0] % 10));
        bc.SetNumColumns(data[0] / 10 % 31);
        bc.SetCode(QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        const std::vector<int> codewords = bc.SymbolCodewords();
        fuzz::check(codewords.size() <= 928, "a symbol holds at most 928 codewords",
                    QString::number(codewords.size()));
        for (int cw : codewords)
            fuzz::check(cw >= 0 && cw < 929, "codewords are below 929", QString::number(cw));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        SetImageDpi(image, 96, 96);
        Canvas canvas(&image);
        bc.DrawOnCanvasAt(canvas, QPoint(0, 0));
    } catch (const Exception& e) {
        // "\g" with six characters that are no number is the runtime's own
        // conversion error, as for every number the text spells.
        fuzz::check(e.className() == QLatin1String("E2DBarcodeError") || e.className() == QLatin1String("ERangeError")
                        || e.className() == QLatin1String("EConvertError"),
                    "the encoder refuses with its own errors", e.className() + QLatin1Char(' ') + e.message());
    }
    return 0;
}
