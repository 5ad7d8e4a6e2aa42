// Data codewords of the PDF417 encoder: the standard's compactions and this
// program's segment rules, escapes and their errors.

#include "barcode/pdf417encoder.h"
#include "barcode/st2derror.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAreArray;

// Checks the data codewords that TStPDF417Encoder produces for known texts: text compaction with
// its sub-mode latches and shifts, numeric compaction for long digit runs, byte compaction, and
// raw codewords and Global Label Identifiers written as backslash escapes. Encode is the shared
// path: a fresh encoder encodes the text, its NumCodewords must be one more than the data list,
// and that list is returned for comparison. Other tests check base-900 conversion of digit strings
// and of six-byte groups, the 900 pads filling the rest of the buffer, the exception class and
// message for each bad escape and for oversized input, and the text value table.
std::vector<int> Encode(const QString& code)
{
    TStPDF417Encoder enc;
    enc.EncodeCodewords(code);
    EXPECT_EQ(enc.NumCodewords(), int(enc.DataCodewords().size()) + 1);
    return enc.DataCodewords();
}

QString Repeat(QChar c, int n) { return QString(n, c); }

// codewords holds only the data list, without the one extra codeword that NumCodewords counts.
struct CodewordCase {
    const char* name;
    QString code;
    std::vector<int> codewords;
};

// Base-900 values below were worked out with arbitrary-precision arithmetic
// outside this program.
const CodewordCase kCases[] = {
    {"empty", QString(), {}},
    {"pairs completed with 29", QStringLiteral("ABC"), {1, 89}},
    {"latch to lower", QStringLiteral("abc"), {810, 32}},
    {"standard numeric example", QStringLiteral("000213298174000"), {902, 1, 624, 434, 632, 282, 200}},
    {"fourteen digits stay text", QStringLiteral("12345678901234"), {841, 63, 125, 187, 249, 1, 63, 149}},
    {"one byte", Repeat(QChar(233), 1), {901, 233}},
    {"six bytes", Repeat(QChar(233), 6), {924, 391, 899, 481, 514, 273}},
    {"seven bytes", Repeat(QChar(233), 7), {901, 391, 899, 481, 514, 273, 233}},
    {"last character after digits is a byte", QStringLiteral("12345678901234A"), {902, 171, 209, 269, 12, 434, 901, 65}},
    {"byte then text", QString(QChar(233)) + QStringLiteral("ABCDEF"), {901, 233, 900, 1, 63, 125}},
    {"numeric then text", QStringLiteral("123456789012345ABCDEF"), {902, 1, 812, 292, 890, 124, 745, 900, 1, 63, 125}},
    {"punctuation shift", QStringLiteral("A!B"), {29, 301}},
    {"punctuation shift at the end", QStringLiteral("A!!"), {29, 329, 329}},
    {"punctuation latch", QStringLiteral("A!!!B"), {28, 760, 310, 871}},
    {"lower shift to alpha", QStringLiteral("aBc"), {810, 811, 2 * 30 + 29}},
    {"raw codeword", QStringLiteral("\\C900"), {900}},
    {"raw codeword completes the pair", QStringLiteral("A\\C123"), {29, 123}},
    {"GLI below 900", QStringLiteral("\\G000003"), {927, 3}},
    {"GLI 900", QStringLiteral("\\G000900"), {926, 0, 0}},
    {"GLI user range", QStringLiteral("\\G810900"), {925, 0}},
    // The pad before the identifier is a shift; text after it latches anew.
    {"GLI inside text", QStringLiteral("ab\\G000003cd"), {810, 59, 927, 3, 900, 812, 119}},
    {"two backslashes", QStringLiteral("\\\\"), {875}},
    {"backslash and q", QStringLiteral("\\q"), {875, 826}},
    {"hex escape", QStringLiteral("\\x41"), {29}},
    {"decimal escape", QStringLiteral("\\065B"), {1}},
    {"escape to a byte inside text", QStringLiteral("A\\200B"), {29, 913, 200, 59}},
    // The pad before the byte is Punctuation's latch to Alpha: the last ";"
    // must be shifted again.
    {"byte escape after punctuation", QStringLiteral("A;;\\200;"), {28, 750, 29, 913, 200, 870}},
    {"last backslash is a character", QStringLiteral("AB\\"), {1, 875}},
};

TEST(PDF417Encoder, CodewordsOfKnownTexts)
{
    // Text values are packed two to a codeword as 30*first+second, with 29 completing an odd
    // count. For "ABC", A=0 and B=1 give 0*30+1=1, then C=2 and the pad give 2*30+29=89.
    for (const CodewordCase& c : kCases)
        EXPECT_THAT(Encode(c.code), ElementsAreArray(c.codewords)) << c.name;
}

TEST(PDF417Encoder, BufferStartsWithPads)
{
    // "ABC" yields data {1, 89}, so NumCodewords is 3. Every slot from index 3 up to BufferSize
    // must still be 900.
    TStPDF417Encoder enc;
    enc.EncodeCodewords(QStringLiteral("ABC"));
    EXPECT_EQ(enc.NumCodewords(), 3);
    for (int i = 3; i < TStPDF417Encoder::BufferSize; ++i)
        ASSERT_EQ(enc.Codewords()[i], 900) << i;
}

TEST(PDF417Encoder, LongDigitRunsAreConsumedInGroupsOf44)
{
    // 45 digits: one group of 44 and one of 1, no byte or text tail.
    const QString digits = Repeat(QLatin1Char('9'), 45);
    // 45 digits become the 902 latch, then one group of 44 and one group of 1.
    const std::vector<int> cw = Encode(digits);
    ASSERT_FALSE(cw.empty());
    EXPECT_EQ(cw.front(), 902);
    // Each group is converted with a "1" in front, so its leading zeros survive. The single 9
    // becomes "19", which is {19}.
    const std::vector<int> group44 = TStPDF417Encoder::ConvertToBase900("1" + QByteArray(44, '9'));
    const std::vector<int> group1 = TStPDF417Encoder::ConvertToBase900("19");
    std::vector<int> expected{902};
    expected.insert(expected.end(), group44.begin(), group44.end());
    expected.insert(expected.end(), group1.begin(), group1.end());
    EXPECT_EQ(cw, expected);
}

TEST(PDF417Encoder, ConvertToBase900)
{
    // "0" gives no codewords at all, and "900" gives {1, 0}. "1000213298174000" is the 15-digit
    // example with its leading 1, and it matches the codewords after 902 in kCases.
    struct {
        QByteArray digits;
        std::vector<int> base900;
    } cases[] = {
        {"0", {}},
        {"1", {1}},
        {"900", {1, 0}},
        {"1000213298174000", {1, 624, 434, 632, 282, 200}},
        {QByteArray(45, '9'), {4, 771, 217, 861, 424, 841, 281, 891, 25, 469, 375, 361, 545, 734, 511, 99}},
        {"1" + QByteArray(44, '0'), {437, 111, 716, 132, 444, 118, 179, 92, 496, 847, 486, 144, 523, 411, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStPDF417Encoder::ConvertToBase900(c.digits), c.base900) << c.digits.constData();

    // An empty string, 46 digits (one past the 45 allowed) and a non-digit all throw with the same
    // message.
    for (const QByteArray& bad : {QByteArray(), QByteArray(46, '1'), QByteArray("12a")}) {
        try {
            TStPDF417Encoder::ConvertToBase900(bad);
            ADD_FAILURE() << "accepted " << bad.constData();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("ConvertToBase900: S should be a numeric string"));
        }
    }
}

TEST(PDF417Encoder, BytesToBase900)
{
    const unsigned char zeros[6] = {0, 0, 0, 0, 0, 0};
    const unsigned char ones[6] = {255, 255, 255, 255, 255, 255};
    // Six bytes always give five codewords, so all zeros give five zeros, unlike ConvertToBase900,
    // where "0" gives none.
    EXPECT_THAT(TStPDF417Encoder::BytesToBase900(zeros), ElementsAreArray({0, 0, 0, 0, 0}));
    // 2^48 - 1 = 281474976710655
    EXPECT_THAT(TStPDF417Encoder::BytesToBase900(ones), ElementsAreArray({429, 11, 71, 222, 855}));
}

TEST(PDF417Encoder, Errors)
{
    // 811800 is above the accepted range and -00001 is below it. Non-numeric identifiers raise
    // EConvertError instead. A decimal escape of 999 is above any byte value.
    struct {
        QString code;
        QString className;
        QString message;
    } cases[] = {
        {QStringLiteral("AB\\G811800"), QStringLiteral("E2DBarcodeError"), QStringLiteral("GLI value out of range")},
        {QStringLiteral("\\G-00001"), QStringLiteral("E2DBarcodeError"), QStringLiteral("GLI value out of range")},
        {QStringLiteral("\\Gabcdef"), QStringLiteral("EConvertError"), QStringLiteral("'abcdef' is not a valid integer value")},
        {QStringLiteral("AB\\G"), QStringLiteral("EConvertError"), QStringLiteral("'' is not a valid integer value")},
        {QStringLiteral("A\\999"), QStringLiteral("E2DBarcodeError"), QStringLiteral("Invalid character code")},
        // More codewords than the buffer holds: bytes, text and digits.
        {Repeat(QChar(200), 3300), QStringLiteral("E2DBarcodeError"), QStringLiteral("Code too large for barcode")},
        {Repeat(QLatin1Char('a'), 5500), QStringLiteral("E2DBarcodeError"), QStringLiteral("Code too large for barcode")},
        {Repeat(QLatin1Char('7'), 8200), QStringLiteral("E2DBarcodeError"), QStringLiteral("Code too large for barcode")},
    };
    // Each oversized text needs over 2700 codewords: 3300 bytes make 550 groups of five codewords,
    // 5500 lower-case letters pair into 2750, and 8200 digits make 186 groups of 15 plus a
    // remainder.
    for (const auto& c : cases) {
        try {
            Encode(c.code);
            // Messages show only the first 20 characters, to keep the oversized texts out of the
            // log.
            ADD_FAILURE() << "no error for " << c.code.left(20).toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.className(), c.className) << c.code.left(20).toStdString();
            EXPECT_EQ(e.message(), c.message) << c.code.left(20).toStdString();
        }
    }
}

TEST(PDF417Encoder, TextTable)
{
    // Every character 0..255 either has a value in at least one sub-mode or
    // none; shared characters keep one value.
    int withValue = 0;
    // For each value 0 to 255, membership in any of the four sub-modes must agree with
    // HasTextValue.
    for (int ch = 0; ch < 256; ++ch) {
        const bool member = TStPDF417Encoder::InSubMode(ch, TStPDF417Encoder::Alpha) ||
                            TStPDF417Encoder::InSubMode(ch, TStPDF417Encoder::Lower) ||
                            TStPDF417Encoder::InSubMode(ch, TStPDF417Encoder::Mixed) ||
                            TStPDF417Encoder::InSubMode(ch, TStPDF417Encoder::Punctuation);
        EXPECT_EQ(member, TStPDF417Encoder::HasTextValue(ch)) << ch;
        withValue += TStPDF417Encoder::HasTextValue(ch) ? 1 : 0;
    }
    // The 95 printable characters, tab, line feed and carriage return.
    EXPECT_EQ(withValue, 98);
    // TextValue returns a single value even for characters found in more than one sub-mode.
    EXPECT_EQ(TStPDF417Encoder::TextValue(' '), 26);
    EXPECT_EQ(TStPDF417Encoder::TextValue('\r'), 11);
    EXPECT_EQ(TStPDF417Encoder::TextValue('\t'), 12);
    EXPECT_EQ(TStPDF417Encoder::TextValue('\n'), 15);
    EXPECT_EQ(TStPDF417Encoder::TextValue('\''), 28);
}

} // namespace
