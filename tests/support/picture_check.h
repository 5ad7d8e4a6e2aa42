#pragma once
// A saved picture of a window must show it: the file reads back, has the
// window's size, and is not one flat colour (a window drawn empty is one
// colour, or nearly).

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

// Why a picture does not show a drawn window, or empty when it does.
inline QString pictureFault(const QImage& picture, const QSize& size)
{
    if (picture.isNull())
        return QStringLiteral("does not read back");
    if (picture.size() != size)
        return QStringLiteral("is %1x%2, not %3x%4")
            .arg(picture.width())
            .arg(picture.height())
            .arg(size.width())
            .arg(size.height());
    QHash<QRgb, int> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y)];
    int commonest = 0;
    for (int n : std::as_const(seen))
        commonest = std::max(commonest, n);
    const double share = double(commonest) / double(std::max<qint64>(1, qint64(picture.width()) * picture.height()));
    if (seen.size() < 8)
        return QStringLiteral("is blank (%1 colours)").arg(seen.size());
    if (share >= 0.97)
        return QStringLiteral("is nearly one colour (%1%)").arg(share * 100.0, 0, 'f', 1);
    return {};
}

inline void expectPictureOfWindow(const QString& file, const QSize& size)
{
    const QString fault = pictureFault(QImage(file), size);
    EXPECT_TRUE(fault.isEmpty()) << qPrintable(file) << " " << qPrintable(fault);
}
