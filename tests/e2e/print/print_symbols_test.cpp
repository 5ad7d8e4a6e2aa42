// Every symbol that reaches paper reads as exactly what the label asked, or
// the print fails with the reason: a table of symbol cases printed by
// stavora-print through the road to the built-in PDF printer at 300 and 600
// dots per inch, rendered with pdftoppm and decoded with zxing-cpp.
#include "print_road.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds one linear barcode object in the label's text form at the given left, top, width and
// height; type, code and subset go into BarCodeType, Code and Code128Subset, and the object always
// adds a check character and shows its code as text.
QString LinearElement(const char* type, const char* code, const char* subset, int left, int top, int width, int height)
{
    // The four geometry numbers fill %1 to %4 one call at a time, then one multi-argument call
    // fills %5, %6 and %7 in a single pass, so a %-sequence inside the code text is not replaced
    // again.
    return QStringLiteral(
               "  object EStBarcode1: TEStBarcode\n    Left = %1\n    Top = %2\n    Width = %3\n    Height = %4\n"
               "    Color = clWhite\n    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clBlack\n"
               "    Font.Height = -11\n    Font.Name = 'Arial'\n    Font.Style = []\n    ParentColor = False\n"
               "    ParentFont = False\n    AddCheckChar = True\n    BarCodeType = %5\n    BarColor = clBlack\n"
               "    BarToSpaceRatio = 1.0\n    BarWidth = 12.0\n    BearerBars = False\n    Code = '%6'\n"
               "    Code128Subset = %7\n    ShowCode = True\n    ShowGuardChars = False\n    TallGuardBars = False\n"
               "    Field = None\n  end\n")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(QLatin1String(type), QLatin1String(code), QLatin1String(subset));
}

// The PDF417 code joins surname, forename, NHS number, surname and forename with bars, so the
// decoded text shows every token filled; only the box and NumColumns vary, and the error level
// stays ecLevel2.
QString PDF417Element(int left, int top, int width, int height, int columns)
{
    return QStringLiteral(
               "  object EStPDF417Barcode1: TEStPDF417Barcode\n    Left = %1\n    Top = %2\n    Width = %3\n"
               "    Height = %4\n    Font.Charset = DEFAULT_CHARSET\n    Font.Color = clBlack\n    Font.Height = -11\n"
               "    Font.Name = 'Arial'\n    Font.Style = []\n    ParentFont = False\n    ECCLevel = ecLevel2\n"
               "    NumColumns = %5\n    Alignment = taLeftJustify\n    BarWidth = 1\n    RelativeBarHeight = True\n"
               "    Code = '[SURNAME]|[FORENAME]|[NHSNo]|[SURNAME]|[FORENAME]'\n    Field = None\n"
               "    HideBlankLines = False\n    ResolutionX = 0\n    ResolutionY = 0\n  end\n")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height)
        .arg(columns);
}

// The print fixture's two text lines (name, date of birth) and one symbol.
QString LabelWith(PrintRoad& road, const QString& element)
{
    QFile in(TempProgDir::fixturesDir() + QStringLiteral("/print/codes.lbl"));
    // EXPECT, not ASSERT, because an ASSERT cannot return from a function that returns a QString;
    // a failed open is recorded and the run goes on with empty text.
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    // Keeps the fixture's text up to its own barcode object, that is its two text lines, and drops
    // that object and the form's closing line, which is added back after the new element.
    text.truncate(text.indexOf(QLatin1String("  object EStBarcode1")));
    // Each road writes symbol.lbl under its own directory, and the returned path is what the run
    // is given.
    return road.writeFile(QStringLiteral("symbol.lbl"), (text + element + QStringLiteral("end\n")).toUtf8());
}

// A case passes either by decoding to exactly its expected text, or, when expected is null, by
// failing with its reason shown, reported and logged.
TEST(PrintSymbols, EachSymbolReadsAsItsTextOrThePrintFailsWithTheReason)
{
    const struct {
        const char* name;
        QString element;
        const char* format;   // zxing-cpp's name of the symbology
        const char* expected; // null: the print fails
        // Read only when expected is null; the same text must appear in the errors, the error box
        // and the log.
        const char* reason;
    } cases[] = {
        // A PDF417 far wider than its box is drawn whole.
        {"PDF417 in a box too small", PDF417Element(8, 80, 60, 60, 8), "PDF417",
         "Smith|Jane|943 476 5919|Smith|Jane", nullptr},
        {"PDF417 past the label's edge", PDF417Element(380, 80, 100, 90, 8), "PDF417", nullptr,
         "Barcode EStPDF417Barcode1 does not fit on the label"},
        // Lower case is shifted or switched to set B, never read as control characters.
        {"Code 128 A with lower case", LinearElement("bcCode128", "Mrs [SURNAME]", "csCodeA", 8, 90, 40, 40), "Code128",
         "Mrs Smith", nullptr},
        {"Code 128 B in a box narrower than the symbol", LinearElement("bcCode128", "[SURNAME]", "csCodeB", 8, 90, 8, 40), "Code128",
         "Smith", nullptr},
        {"Code 128 C in a box narrower than the symbol", LinearElement("bcCode128", "[NHSNO \"\\S\"]", "csCodeC", 8, 90, 8, 40),
         "Code128", "9434765919", nullptr},
        {"Code 128 C with an odd digit run", LinearElement("bcCode128", "[ID]12", "csCodeC", 8, 90, 8, 40), "Code128",
         "712", nullptr},
        {"EAN-13 in a box narrower than the symbol", LinearElement("bcEAN_13", "[NHSNo]", "csCodeB", 8, 90, 8, 40), "EAN-13",
         "9434765919009", nullptr},
        {"Code 39 in a box narrower than the symbol", LinearElement("bcCode39", "[SURNAME]", "csCodeB", 8, 90, 8, 40), "Code39",
         "SMITH", nullptr},
    };
    // Eight cases at two resolutions make sixteen runs, each on a fresh road, so no printer
    // setting or file carries over.
    for (const int dpi : {300, 600}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpi << " dpi");
            PrintRoad road;
            road.useDemoBridge({});
            road.setPrinterResolution(dpi);
            const RoadRun run = road.run({LabelWith(road, c.element)});
            // A refused symbol gives exit code 3 and no PDF at all, never a partial page.
            if (!c.expected) {
                EXPECT_EQ(run.exitCode, 3) << qPrintable(run.transcript.join('\n'));
                EXPECT_TRUE(run.printed.isEmpty());
                EXPECT_TRUE(run.errors.contains(QLatin1String(c.reason))) << qPrintable(run.errors);
                const QString shown = run.transcript.join('\n');
                EXPECT_TRUE(shown.contains(QStringLiteral("Error box (Stavora): ")) && shown.contains(QLatin1String(c.reason)))
                    << qPrintable(shown);
                EXPECT_TRUE(run.log.join('\n').contains(QLatin1String(c.reason))) << qPrintable(run.log.join('\n'));
                // The decode checks below need a printed page, which a failing case does not have.
                continue;
            }
            ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors) << qPrintable(run.transcript.join('\n'));
            ASSERT_EQ(run.printed.size(), 1);
            EXPECT_EQ(PdfBarcodeOf(run.printed[0], c.format), c.expected);
            // The linear elements set ShowCode, so their text line must match too; the PDF417
            // element has no such line.
            if (QLatin1String(c.format) != QLatin1String("PDF417")) {
                // Spaces are removed on both sides, so grouping does not matter: "943 476 5919"
                // and "9434765919" compare equal, while "SMITH" must appear as it stands.
                EXPECT_TRUE(PdfText(run.printed[0]).simplified().remove(QLatin1Char(' ')).contains(
                    QString::fromLatin1(c.expected).remove(QLatin1Char(' '))))
                    << "the human-readable line is whole: " << qPrintable(PdfText(run.printed[0]));
            }
        }
    }
}

} // namespace

namespace {

// The label the demonstration set-up ships prints whole and reads.
TEST(PrintSymbols, TheShippedSampleLabelPrintsWholeAndReads)
{
    // The sample comes from the demonstration set-up's tools, reached from the fixtures directory,
    // and is written unchanged into the road.
    QFile sample(TempProgDir::fixturesDir() + QStringLiteral("/../../tools/demo-setup/Sample.lbl"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    for (const int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        PrintRoad road;
        road.useDemoBridge({});
        road.setPrinterResolution(dpi);
        const RoadRun run = road.run({road.writeFile(QStringLiteral("Sample.lbl"), text)});
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        ASSERT_EQ(run.printed.size(), 1);
        // Exactly these two decoded texts, in this order: the NHS number and the bar-joined PDF417
        // fields.
        EXPECT_EQ(PdfBarcodes(run.printed[0]), (std::vector<std::string>{"9434765919", "Smith|Jane|943 476 5919"}));
    }
}

} // namespace
