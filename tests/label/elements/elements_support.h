#pragma once
// Helpers of the element tests: pages of a given resolution, a program folder
// holding the placeholder pictures, zxing-cpp reading of rendered pictures,
// and pixel measurements.

#define ZX_USE_UTF8 1
#include "../fake_field_host.h"
#include "label/elements/rendercontext.h"
#include "label/fields.h"
#include "platform/canvas.h"
#include "temp_prog_dir.h"

#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <string>
#include <vector>

// A white page of w x h pixels at dpiX x dpiY dots per inch.
// Draws an element onto a target of w by h through its one drawing entry.
inline void DrawOn(const LabelElement& element, Canvas& canvas, int w, int h, ElementRenderContext context)
{
    context.TargetWidth = w;
    context.TargetHeight = h;
    element.draw(canvas, context);
}

inline QImage MakePage(int w, int h, int dpiX = 600, int dpiY = 600)
{
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(Qt::white);
    SetImageDpi(page, dpiX, dpiY);
    return page;
}

// A program folder with the placeholder pictures the build drew.
struct ProgDirWithPictures {
    TempProgDir dir;
    ProgDirWithPictures()
    {
        dir.copyFromBin(QStringLiteral("Barcode.bmp"));
        dir.copyFromBin(QStringLiteral("pdf417.bmp"));
    }
    QString path() const { return dir.progDir(); }
};

// The field engine over the fake shell, and a context for drawing from a
// design surface of 500 by 250 pixels.
struct RenderFixture {
    FakeFieldHost host;
    FieldEngine engine{host, host.data};
    ElementRenderContext context(int printMode, int ppiX = 600, int ppiY = 600, int cw = 500, int ch = 250)
    {
        ElementRenderContext c;
        c.PrintMode = printMode;
        c.Fields = &engine;
        c.ClientWidth = cw;
        c.ClientHeight = ch;
        c.PrinterPixelsPerInchX = ppiX;
        c.PrinterPixelsPerInchY = ppiY;
        return c;
    }
};

// Every symbol of the given formats that zxing-cpp finds, as UTF-8 texts.
inline std::vector<std::string> Decode(const QImage& image, ZXing::BarcodeFormats formats)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    // Large sharp pictures: reading them again scaled down only finds the
    // same symbols twice.
    hints.setTryDownscale(false);
    std::vector<std::string> texts;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            texts.push_back(r.text());
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// The smallest rectangle holding every pixel for which `match` holds; empty
// when none does.
template <typename Match>
QRect BoundingBox(const QImage& image, Match match)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (match(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool IsDark(QRgb c) { return qGray(c) < 128; }
inline bool IsNotWhite(QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; }

// The values of every property a label file could hold (stored ones that
// can be written), by name.
inline QVariantMap StorableProperties(const QObject& o)
{
    QVariantMap values;
    const QMetaObject* m = o.metaObject();
    for (int i = 0; i < m->propertyCount(); ++i) {
        const QMetaProperty p = m->property(i);
        if (p.isStored() && p.isWritable())
            values.insert(QString::fromLatin1(p.name()), p.read(&o));
    }
    return values;
}

// The property names a label file writes for the object: every stored
// property whose Is<Name>Stored() member says it differs from its default
// (a property without such a member is always written).
inline QStringList WrittenProperties(QObject& o)
{
    QStringList names;
    const QMetaObject* m = o.metaObject();
    for (int i = 0; i < m->propertyCount(); ++i) {
        const QMetaProperty p = m->property(i);
        if (!p.isStored() || !p.isWritable() || QLatin1String(p.name()) == QLatin1String("objectName"))
            continue;
        const QByteArray member = QByteArray("Is") + p.name() + "Stored";
        bool stored = true;
        if (m->indexOfMethod(member + "()") >= 0)
            QMetaObject::invokeMethod(&o, member.constData(), Qt::DirectConnection, Q_RETURN_ARG(bool, stored));
        if (stored)
            names << QString::fromLatin1(p.name());
    }
    return names;
}
