// Any content and any property value either encodes or raises one of the
// encoders' errors: no crash, no hang, no read past the value buffer. A
// seeded random loop over every symbology, plus the cases it turned up.

#include "stbarcode_support.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using BC = TStBarCode;

bool IsEncoderError(const Exception& e)
{
    if (e.className() == QLatin1String("EStBarCodeError"))
        return e.message() == QLatin1String("Invalid character");
    if (e.className() == QLatin1String("ERangeError"))
        return e.message() == QLatin1String("Range check error");
    if (e.className() == QLatin1String("EConvertError"))
        return e.message().endsWith(QLatin1String("' is not a valid integer value"));
    return false;
}

QString RandomText(QRandomGenerator& rng)
{
    // Digits, the characters the symbologies care about, or anything at all.
    static const QString digits = QStringLiteral("0123456789");
    static const QString common = QStringLiteral("0123456789ABCDabcdxyz-$:/.+%* \\");
    const int kind = rng.bounded(3);
    const int length = rng.bounded(rng.bounded(8) == 0 ? 600 : 40);
    QString s;
    for (int i = 0; i < length; ++i) {
        if (kind == 0)
            s.append(digits.at(rng.bounded(10)));
        else if (kind == 1 || rng.bounded(3) != 0)
            s.append(common.at(rng.bounded(int(common.size()))));
        else if (rng.bounded(8) != 0)
            s.append(QChar(char16_t(rng.bounded(256))));
        else
            s.append(QChar(char16_t(0x100 + rng.bounded(0x80)))); // beyond 8 bits, still Latin
    }
    return s;
}

// Draws at a small size: enough to walk every module and the line.
void DrawSmall(BC& bc, int dpi)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    SetImageDpi(image, dpi, dpi);
    Canvas canvas(&image);
    bc.DrawOnCanvas(canvas, Rect(0, 0, 120, 60));
}

TEST(StBarCodeFuzz, RandomContentAndSettings)
{
    QRandomGenerator rng(20240611);
    const double ratios[] = {1.0, 2.0, 0.0, -1.0, 0.001, 1e9, std::numeric_limits<double>::quiet_NaN()};
    const double widths[] = {12.0, 0.0, -5.0, 1e12, std::numeric_limits<double>::infinity()};
    const int wides[] = {2, 3, 1, 0, -4, std::numeric_limits<int>::max()};
    int encoded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        BC bc;
        auto attempt = [&](auto&& step) {
            try {
                step();
                return true;
            } catch (const Exception& e) {
                EXPECT_TRUE(IsEncoderError(e)) << e.className().toStdString() << ": " << e.what();
                EXPECT_EQ(bc.BarInfo().Count() == 0 || !bc.SupplementalCode().isEmpty(), true);
                return false;
            }
        };
        attempt([&] { bc.SetCode(QString()); });
        attempt([&] { bc.SetBarCodeType(BC::TStBarCodeType(rng.bounded(10))); });
        attempt([&] { bc.SetCode128Subset(BC::TStCode128CodeSubset(rng.bounded(3))); });
        attempt([&] { bc.SetExtendedSyntax(rng.bounded(2) == 0); });
        attempt([&] { bc.SetAddCheckChar(rng.bounded(2) == 0); });
        attempt([&] { bc.SetBarToSpaceRatio(ratios[rng.bounded(int(std::size(ratios)))]); });
        attempt([&] { bc.SetBarNarrowToWideRatio(wides[rng.bounded(int(std::size(wides)))]); });
        bc.SetBarWidth(widths[rng.bounded(int(std::size(widths)))]);
        bc.SetShowCode(rng.bounded(3) != 0);
        bc.SetShowGuardChars(rng.bounded(2) == 0);
        bc.SetTallGuardBars(rng.bounded(2) == 0);
        bc.SetBearerBars(rng.bounded(2) == 0);
        if (rng.bounded(4) == 0)
            attempt([&] { bc.SetSupplementalCode(rng.bounded(2) ? QStringLiteral("12") : RandomText(rng).left(5)); });
        const bool ok = attempt([&] { bc.SetCode(RandomText(rng)); });
        ok ? ++encoded : ++refused;
        attempt([&] { DrawSmall(bc, rng.bounded(2) ? 96 : 600); });
    }
    // The loop exercised both outcomes.
    EXPECT_GT(encoded, 300);
    EXPECT_GT(refused, 300);
}

// Cases the loop found or that sit on a limit, kept as fixed cases.
TEST(StBarCodeFuzz, KeptCases)
{
    struct Case {
        BC::TStBarCodeType type;
        BC::TStCode128CodeSubset subset;
        bool extended;
        QString code;
    };
    const Case cases[] = {
        {BC::bcCode128, BC::csCodeC, true, "\\C\\C\\C\\C1"},         // repeated pads
        {BC::bcCode128, BC::csCodeC, true, "\\"},                      // a lone backslash in set C
        {BC::bcCode128, BC::csCodeB, true, QString(300, QLatin1Char('\\'))},
        {BC::bcCode128, BC::csCodeC, false, QString(QChar(138))},      // a start character alone
        {BC::bcCode93, BC::csCodeA, false, QString(127, QChar(0))},   // two values each: past the buffer
        {BC::bcCodabar, BC::csCodeA, false, "a"},                      // one character: empty line
        {BC::bcCode39, BC::csCodeA, false, "*"},                       // one star both starts and ends
    };
    for (const Case& c : cases) {
        BC bc;
        bc.SetBarCodeType(c.type);
        bc.SetCode128Subset(c.subset);
        bc.SetExtendedSyntax(c.extended);
        try {
            bc.SetCode(c.code);
        } catch (const Exception& e) {
            EXPECT_TRUE(IsEncoderError(e)) << e.what();
        }
        EXPECT_LE(bc.Values().Count(), TStSymbolValues::Capacity);
        EXPECT_NO_THROW(DrawSmall(bc, 300));
    }
}

} // namespace
