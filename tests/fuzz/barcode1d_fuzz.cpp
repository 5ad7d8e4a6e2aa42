// The 1-D barcode encoder: the first byte picks the symbology, the second
// the options, the rest is the content (Latin-1). It encodes or refuses with
// one of the encoder's errors, and what encodes draws.
#include "fuzz_support.h"

#include "barcode/stbarcode.h"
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
    if (size < 2 || size > 4096)
        return 0;
    fuzz::startApplication();
    auto allowed = [](const Exception& e) {
        const QString c = e.className();
        return c == QLatin1String("EStBarCodeError") || c == QLatin1String("ERangeError")
            || c == QLatin1String("EConvertError");
    };
    TStBarCode bc;
    const int options = data[1];
    try {
        bc.SetBarCodeType(TStBarCode::TStBarCodeType(data[0] % 10));
        bc.SetCode128Subset(TStBarCode::TStCode128CodeSubset(options % 3));
        bc.SetExtendedSyntax(options & 4);
        bc.SetAddCheckChar(options & 8);
        bc.SetShowCode(options & 16);
        bc.SetBearerBars(options & 32);
        bc.SetCode(QString::fromLatin1(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    } catch (const Exception& e) {
        fuzz::check(allowed(e), "the encoder refuses with its own errors", e.className() + QLatin1Char(' ') + e.message());
        return 0;
    }
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, 96, 96);
    Canvas canvas(&image);
    try {
        bc.DrawOnCanvas(canvas, Rect(0, 0, 160, 60));
    } catch (const Exception& e) {
        fuzz::check(allowed(e), "drawing refuses with the encoder's errors", e.className() + QLatin1Char(' ') + e.message());
    }
    return 0;
}
