// Every symbology drawn at printer resolutions and read back by an
// independent decoder (zxing-cpp; Code 11, which it does not read, through a
// row reader over the published patterns).

#include "stbarcode_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using BC = TStBarCode;
using ZXing::BarcodeFormat;

// One row of the parameterised table. The code is encoded after setup has run, and the rendered
// image must decode, for the listed formats and options, to exactly the texts in expected; with
// one entry, that means one symbol read and nothing else.
struct DecodeCase {
    const char* name;
    BC::TStBarCodeType type;
    QString code;
    std::function<void(BC&)> setup; // properties set before the code
    ZXing::BarcodeFormats formats;
    DecodeOptions options;
    std::vector<std::string> expected;
};

// Setup for cases that keep every default property; a plain function converts to the std::function
// field.
void Nothing(BC&) {}

// Builds a string one UTF-16 unit per value, so codes above 127, such as the 137 that
// Code128StartB puts first, can be written without depending on the source file's encoding.
QString Latin1(std::initializer_list<int> chars)
{
    QString s;
    for (int c : chars)
        s.append(QChar(char16_t(c)));
    return s;
}

// The table lives in a function-local static, built once on first use, so the suite's generator,
// its name function and the screen-resolution test all index the same vector. A case's position is
// its parameter, so inserting one renumbers those after it but keeps the names.
const std::vector<DecodeCase>& Cases()
{
    static const std::vector<DecodeCase> cases = {
        // UPC-A: 11 digits get their check digit; 12 are taken as given.
        {"UpcA11", BC::bcUPC_A, "12345678901", Nothing, BarcodeFormat::UPCA, {}, {"123456789012"}},
        {"UpcA12", BC::bcUPC_A, "036000291452", Nothing, BarcodeFormat::UPCA, {}, {"036000291452"}},
        {"UpcATallGuards", BC::bcUPC_A, "036000291452", [](BC& b) { b.SetTallGuardBars(true); },
         BarcodeFormat::UPCA, {}, {"036000291452"}},
        {"UpcASupp2", BC::bcUPC_A, "12345678901", [](BC& b) { b.SetSupplementalCode("12"); },
         BarcodeFormat::UPCA, {.requireAddOn = true}, {"123456789012 12"}},
        // UPC-E parity follows the check digit of the expanded UPC-A code; one
        // case for each expansion rule (last digit 0-2, 3, 4, 5-9).
        {"UpcE_123456", BC::bcUPC_E, "123456", Nothing, BarcodeFormat::UPCE, {}, {"01234565"}},
        {"UpcE_654321", BC::bcUPC_E, "654321", Nothing, BarcodeFormat::UPCE, {}, {"06543217"}},
        {"UpcE_987650", BC::bcUPC_E, "987650", Nothing, BarcodeFormat::UPCE, {}, {"09876505"}},
        {"UpcE_100003", BC::bcUPC_E, "100003", Nothing, BarcodeFormat::UPCE, {}, {"01000039"}},
        {"UpcE_123404", BC::bcUPC_E, "123404", Nothing, BarcodeFormat::UPCE, {}, {"01234048"}},
        {"UpcESupp5", BC::bcUPC_E, "425261", [](BC& b) { b.SetSupplementalCode("52495"); }, BarcodeFormat::UPCE,
         {.requireAddOn = true}, {"04252614 52495"}},
        {"Ean8", BC::bcEAN_8, "9638507", Nothing, BarcodeFormat::EAN8, {}, {"96385074"}},
        {"Ean8Full", BC::bcEAN_8, "12345670", Nothing, BarcodeFormat::EAN8, {}, {"12345670"}},
        {"Ean13", BC::bcEAN_13, "590123412345", Nothing, BarcodeFormat::EAN13, {}, {"5901234123457"}},
        {"Ean13Supp2", BC::bcEAN_13, "400638133393", [](BC& b) { b.SetSupplementalCode("12"); },
         BarcodeFormat::EAN13, {.requireAddOn = true}, {"4006381333931 12"}},
        {"Ean13Supp5", BC::bcEAN_13, "590123412345", [](BC& b) { b.SetSupplementalCode("52495"); },
         BarcodeFormat::EAN13, {.requireAddOn = true}, {"5901234123457 52495"}},
        // Interleaved 2 of 5: a "0" in front where the pairs need it; the
        // check digit is the standard one (the decoder verifies it).
        {"Itf", BC::bcInterleaved2of5, "12345678", [](BC& b) { b.SetAddCheckChar(false); }, BarcodeFormat::ITF,
         {}, {"12345678"}},
        {"ItfOddPadded", BC::bcInterleaved2of5, "1234567", [](BC& b) { b.SetAddCheckChar(false); },
         BarcodeFormat::ITF, {}, {"01234567"}},
        {"ItfCheckPadded", BC::bcInterleaved2of5, "1234", Nothing, BarcodeFormat::ITF,
         {.validateItfCheck = true}, {"012348"}},
        {"ItfCheck", BC::bcInterleaved2of5, "123456789", Nothing, BarcodeFormat::ITF, {.validateItfCheck = true},
         {"1234567895"}},
        {"ItfBearersWide3", BC::bcInterleaved2of5, "0123456789012345678",
         [](BC& b) {
             // Nineteen digits plus the check digit make an even twenty, so no leading 0 is added.
             // The weights 3 and 1 from the right sum to 161, so the check digit is 9.
             b.SetBearerBars(true);
             b.SetBarNarrowToWideRatio(3);
         },
         BarcodeFormat::ITF, {.validateItfCheck = true}, {"01234567890123456789"}},
        // Codabar keeps its start and stop letters (stored lower-case).
        {"Codabar", BC::bcCodabar, "A1234567B", Nothing, BarcodeFormat::Codabar, {.codabarStartEnd = true},
         {"A1234567B"}},
        {"CodabarAllSymbols", BC::bcCodabar, "c-$:/.+0d", [](BC& b) { b.SetBarNarrowToWideRatio(3); },
         BarcodeFormat::Codabar, {.codabarStartEnd = true}, {"C-$:/.+0D"}},
        {"Code39", BC::bcCode39, "code 39-$/+%.", Nothing, BarcodeFormat::Code39, {}, {"CODE 39-$/+%."}},
        {"Code39Stars", BC::bcCode39, "*ABC*", Nothing, BarcodeFormat::Code39, {}, {"ABC"}},
        // Code 93 is always full ASCII; long contents need the restarting
        // check weights, which the decoder verifies.
        {"Code93", BC::bcCode93, "CODE93", Nothing, BarcodeFormat::Code93, {}, {"CODE93"}},
        {"Code93FullAscii", BC::bcCode93, "Hello, World! {a+b=c} ~", Nothing, BarcodeFormat::Code93, {},
         {"Hello, World! {a+b=c} ~"}},
        {"Code93Long", BC::bcCode93, "The quick brown fox jumps over 13 lazy dogs.", Nothing,
         BarcodeFormat::Code93, {}, {"The quick brown fox jumps over 13 lazy dogs."}},
        // Their check characters are part of the symbol: the box off still
        // gives a symbol that reads.
        {"Code93CheckBoxOff", BC::bcCode93, "CODE93", [](BC& b) { b.SetAddCheckChar(false); },
         BarcodeFormat::Code93, {}, {"CODE93"}},
        {"Code128CheckBoxOff", BC::bcCode128, "9434765919",
         [](BC& b) {
             // Ten digits give five subset C pairs; the read still succeeds with the box off
             // because the symbol keeps its check character.
             b.SetCode128Subset(BC::csCodeC);
             b.SetAddCheckChar(false);
         },
         BarcodeFormat::Code128, {}, {"9434765919"}},
        {"Code128BCheckBoxOff", BC::bcCode128, "Hello",
         [](BC& b) {
             // The same with subset B, where each letter of Hello takes one symbol character.
             b.SetCode128Subset(BC::csCodeB);
             b.SetAddCheckChar(false);
         },
         BarcodeFormat::Code128, {}, {"Hello"}},
        {"Code128B", BC::bcCode128, "Hello World 128", [](BC& b) { b.SetCode128Subset(BC::csCodeB); },
         BarcodeFormat::Code128, {}, {"Hello World 128"}},
        {"Code128COddEndsInB", BC::bcCode128, "12345", [](BC& b) { b.SetCode128Subset(BC::csCodeC); },
         BarcodeFormat::Code128, {}, {"12345"}},
        {"Code128ALowerCase", BC::bcCode128, "Mrs Quenby-Hartle", [](BC& b) { b.SetCode128Subset(BC::csCodeA); },
         BarcodeFormat::Code128, {}, {"Mrs Quenby-Hartle"}},
        {"Code128CText", BC::bcCode128, "NHS 9434765919 x", [](BC& b) { b.SetCode128Subset(BC::csCodeC); },
         BarcodeFormat::Code128, {}, {"NHS 9434765919 x"}},
        {"Code128NhsNumber", BC::bcCode128, "9434765919", [](BC& b) { b.SetCode128Subset(BC::csCodeC); },
         BarcodeFormat::Code128, {}, {"9434765919"}},
        {"Code128AControl", BC::bcCode128, QStringLiteral("AB\tCD"), Nothing, BarcodeFormat::Code128, {},
         {"AB\tCD"}},
        {"Code128Escapes", BC::bcCode128, "\\C1234\\Babc\\\\x",
         [](BC& b) {
             // With extended syntax, backslash-C and backslash-B switch subsets and a doubled
             // backslash stands for one, so the text \C1234\Babc\\x decodes as 1234abc\x; without
             // it the backslashes would be data.
             b.SetCode128Subset(BC::csCodeB);
             b.SetExtendedSyntax(true);
         },
         BarcodeFormat::Code128, {}, {"1234abc\\x"}},
        {"Code128StartB", BC::bcCode128, Latin1({137, 'a', 'b', 'c'}),
         [](BC& b) { b.SetCode128Subset(BC::csCodeA); }, BarcodeFormat::Code128, {}, {"abc"}},
        {"Code128Long", BC::bcCode128, "Patient 0123456789 / Ward 7 / Specimen #42",
         [](BC& b) { b.SetCode128Subset(BC::csCodeB); }, BarcodeFormat::Code128, {},
         {"Patient 0123456789 / Ward 7 / Specimen #42"}},
    };
    return cases;
}

// Each parameter pairs an index into Cases() with a resolution in dpi.
class DecodeTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(DecodeTest, DecoderReadsTheContent)
{
    const auto [caseIndex, dpi] = GetParam();
    const DecodeCase& c = Cases()[std::size_t(caseIndex)];
    BC bc;
    bc.SetBarCodeType(c.type);
    // Setup runs between choosing the symbology and setting the code, so the code is encoded with
    // those properties already in place.
    c.setup(bc);
    bc.SetCode(c.code);
    // A refused code leaves no modules, so stopping here reports the encoder rather than a failed
    // read.
    ASSERT_GT(bc.BarInfo().Count(), 0);

    const QImage image = RenderReadable(bc, dpi);
    // The whole vector is compared, so a missing, extra or differently read symbol fails; the
    // message carries the case name and resolution.
    EXPECT_EQ(DecodeAll(image, c.formats, c.options), c.expected) << c.name << " at " << dpi << " dpi";
}

// Every case runs at 300 and 600 dpi. The name function turns the parameter into the case name and
// resolution, such as UpcA11_300dpi, which needs every name in the table to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllSymbologies, DecodeTest,
                         ::testing::Combine(::testing::Range(0, int(Cases().size())), ::testing::Values(300, 600)),
                         [](const auto& info) {
                             return std::string(Cases()[std::size_t(std::get<0>(info.param))].name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });

// At screen resolution a module is one pixel: still a readable symbol.
TEST(DecodeAtScreenResolution, OnePixelModulesRead)
{
    for (const DecodeCase& c : Cases()) {
        if (c.options.requireAddOn)
            continue;
        BC bc;
        bc.SetBarCodeType(c.type);
        c.setup(bc);
        bc.SetCode(c.code);
        const QImage image = RenderReadable(bc, 96);
        // Every case, including those with a narrow-to-wide ratio of 3, must come out at exactly
        // one pixel per bar module at 96 dpi.
        EXPECT_EQ(bc.BarModuleWidth(), 1);
        EXPECT_EQ(DecodeAll(image, c.formats, c.options), c.expected) << c.name;
    }
}

// Code 11: no decoder at hand reads it, so a row reader over the published
// patterns reads the drawn symbol; the check characters are those of the
// standard's own example (123-45 gives C 5 and K 2) and of worked sums.
TEST(Code11, RowReaderReadsDataAndChecks)
{
    // One Code 11 row: check sets AddCheckChar, wide the narrow-to-wide ratio, and expected is the
    // data followed by whatever check characters the symbol carries.
    struct Row {
        QString code;
        bool check;
        int wide;
        std::string expected;
    };
    // Worked sums, with C weighted 1 to 10 and K 1 to 9 from the right: for 123, C = 3*1+2*2+1*3 =
    // 10, written as -, and K = 10*1+3*2+2*3+1*4 = 26 mod 11 = 4; for eleven 9s, C = 9*56 mod 11 =
    // 9 and K = 9*51 mod 11 = 8. The last row, with checks off, gets nothing appended.
    const Row rows[] = {
        {"123-45", true, 2, "123-4552"},
        {"123", true, 2, "123-4"},
        {"0123456789-0123456789", true, 2, "0123456789-012345678904"},
        {"99999999999", true, 3, "9999999999998"},
        {"0123456789-", false, 2, "0123456789-"},
    };
    for (const Row& r : rows) {
        for (int dpi : {96, 300, 600}) {
            BC bc;
            bc.SetBarCodeType(BC::bcCode11);
            bc.SetAddCheckChar(r.check);
            bc.SetBarNarrowToWideRatio(r.wide);
            bc.SetCode(r.code);
            const QImage image = RenderReadable(bc, dpi);
            // Widths of the alternating dark and light runs along one row a third of the way down,
            // which ReadCode11Row reads back as characters.
            const std::vector<int> runs = DarkLightRuns(image, image.height() / 3);
            EXPECT_EQ(ReadCode11Row(runs), r.expected) << r.code.toStdString() << " at " << dpi;
        }
    }
}

} // namespace
