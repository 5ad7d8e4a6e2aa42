// The printing road under the faults that matter most: never the wrong
// patient, never an unreadable or lost label, never a failure that looks
// like success, and never a second print inside the first.
#include "print_road.h"

#include <gtest/gtest.h>

namespace {

// A 1-D barcode whose code is a field token opens, prints filled with the
// patient's data, and reads back, in every symbology.
TEST(PrintSafety, EverySymbologyWithATokenCodeOpensPrintsAndReads)
{
    const struct {
        const char* type;
        const char* code;
        const char* subset;
        const char* format; // for zxing-cpp; null: no decoder, the printed line is read
        const char* expected;
    } cases[] = {
        // 94347659190 and its check digit 3.
        {"bcUPC_A", "[NHSNO \"\\S\"]0", "csCodeB", "UPC-A", "943476591903"},
        // 712345 is 07123400005 in full, check digit 0.
        {"bcUPC_E", "[ID]12345", "csCodeB", "UPC-E", "07123450"},
        {"bcEAN_8", "[ID]654321", "csCodeB", "EAN-8", "76543210"},
        // Blanks removed and padded to twelve digits; check digit 9.
        {"bcEAN_13", "[NHSNo]", "csCodeB", "EAN-13", "9434765919009"},
        // A "0" in front makes room for the check digit 9.
        {"bcInterleaved2of5", "[NHSNO \"\\S\"]", "csCodeB", "ITF", "094347659199"},
        {"bcCodabar", "a[ID]123b", "csCodeB", "Codabar", "7123"},
        {"bcCode11", "[ID]-45", "csCodeB", nullptr, "7-45"},
        {"bcCode39", "[SURNAME]", "csCodeB", "Code39", "SMITH"},
        {"bcCode93", "[NHSNo]", "csCodeB", "Code93", "943 476 5919"},
        {"bcCode128", "[NHSNO \"\\S\"]", "csCodeC", "Code128", "9434765919"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PrintRoad road;
        road.useDemoBridge({});
        const QString file = road.label(
            QStringLiteral("codes.lbl"),
            {{QStringLiteral("BarCodeType = bcCode128"), QStringLiteral("BarCodeType = ") + QLatin1String(c.type)},
             {QStringLiteral("Code = '[NHSNo]'"), QStringLiteral("Code = '%1'").arg(QLatin1String(c.code))},
             {QStringLiteral("Code128Subset = csCodeB"), QStringLiteral("Code128Subset = ") + QLatin1String(c.subset)},
             {QStringLiteral("Left = 40\n    Top = 70\n    Width = 100"), QStringLiteral("Left = 8\n    Top = 70\n    Width = 300")},
             // The PDF417 moves out of the wider symbols' quiet zone.
             {QStringLiteral("Left = 345"), QStringLiteral("Left = 470")}});
        const RoadRun run = road.run({file});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.transcript.join('\n')) << qPrintable(run.errors);
        ASSERT_EQ(run.printed.size(), 1) << qPrintable(run.transcript.join('\n'));
        if (c.format)
            EXPECT_EQ(PdfBarcodeOf(run.printed[0], c.format), c.expected);
        else
            EXPECT_TRUE(PdfText(run.printed[0]).contains(QLatin1String(c.expected))) << qPrintable(PdfText(run.printed[0]));
    }
}

} // namespace
