// make-pictures FOLDER: draws the placeholder pictures of the barcode
// elements into FOLDER. The design surface stretches them over each barcode
// element and writes the symbology's name across the middle, so they only
// need to look like a barcode: each is a real symbol of our own drawing.

#include "barcode/pdf417barcode.h"
#include "barcode/stbarcode.h"
#include "platform/canvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "BMP"))
        return true;
    std::fprintf(stderr, "make-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

QImage linearPicture()
{
    TStBarCode barcode;
    barcode.SetBarCodeType(TStBarCode::bcCode128);
    barcode.SetCode128Subset(TStBarCode::csCodeB);
    barcode.SetCode(QStringLiteral("Stavora"));
    barcode.SetBounds(0, 0, 200, 75);
    QImage image(barcode.Width(), barcode.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, 96, 96);
    {
        Canvas canvas(&image);
        barcode.DrawOnCanvas(canvas, Rect(0, 0, barcode.Width(), barcode.Height()));
    }
    return image;
}

QImage pdf417Picture()
{
    TStPDF417Barcode barcode;
    barcode.SetCode(QStringLiteral("Stavora PDF417"));
    QImage image(barcode.Width(), barcode.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, 96, 96);
    {
        Canvas canvas(&image);
        barcode.Paint(canvas);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "make-pictures: cannot make %s\n", argv[1]);
        return 1;
    }
    try {
        const bool ok = save(linearPicture(), folder.filePath(QStringLiteral("Barcode.bmp")))
                        && save(pdf417Picture(), folder.filePath(QStringLiteral("pdf417.bmp")));
        return ok ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-pictures: %s\n", e.what());
        return 1;
    }
}
