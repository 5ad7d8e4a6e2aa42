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

inline void expectPictureOfWindow(const QString& file, const QSize& size)
{
    const QImage picture(file);
    ASSERT_FALSE(picture.isNull()) << qPrintable(file) << " does not read back";
    EXPECT_EQ(picture.size(), size) << qPrintable(file);
    QHash<QRgb, int> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y)];
    int commonest = 0;
    for (int n : std::as_const(seen))
        commonest = std::max(commonest, n);
    const double share = double(commonest) / double(std::max<qint64>(1, qint64(picture.width()) * picture.height()));
    EXPECT_GE(seen.size(), 8) << qPrintable(file) << " is blank";
    EXPECT_LT(share, 0.97) << qPrintable(file) << " is nearly one colour";
}
