// Code 128 symbol values: start characters, code sets and the shifts and
// changes of set that keep every character what it is, digit pairs,
// escapes, special characters, check and stop.

#include "stbarcode_support.h"

#include <gtest/gtest.h>

namespace {

using BC = TStBarCode;

// Builds a string from UTF-16 code units. The cases use it for control characters and for values
// above 127, both accepted and refused.
QString Chars(std::initializer_list<int> chars)
{
    QString s;
    for (int c : chars)
        s.append(QChar(char16_t(c)));
    return s;
}

// Values() is indexed from 1 to Count, so the copy holds start, data, check and stop in order.
std::vector<int> ValuesOf(const BC& bc)
{
    std::vector<int> v;
    for (int i = 1; i <= bc.Values().Count(); ++i)
        v.push_back(bc.Values().At(i));
    return v;
}

// One worked symbol: the settings, the text, and every symbol value the encoder must produce.
struct ValuesCase {
    const char* name;
    BC::TStCode128CodeSubset subset;
    bool extended;
    bool check;
    QString code;
    std::vector<int> values; // start ... check, stop
};

TEST(Code128Values, WorkedExamples)
{
    // Check values use the Code 128 weighted sum. For ABC it is 104 + 33 + 2×34 + 3×35 = 310, and
    // 310 mod 103 = 1. For 12345 in set C it is 105 + 12 + 2×34 + 3×100 + 4×21 = 569, mod 103 =
    // 54, with the odd 5 coded in set B (100) as 21.
    const ValuesCase cases[] = {
        {"SetB", BC::csCodeB, false, true, "ABC", {104, 33, 34, 35, 1, 106}},
        {"SetBCheckBoxOffStillChecked", BC::csCodeB, false, false, "ABC", {104, 33, 34, 35, 1, 106}},
        {"SetCOddRunEndsInSetB", BC::csCodeC, false, true, "12345", {105, 12, 34, 100, 21, 54, 106}},
        {"SetCLoneDigitAfterAFunctionInSetB", BC::csCodeC, false, true, "1234" + Chars({131}) + "567",
         {105, 12, 34, 97, 56, 100, 23, 102, 106}},
        {"EscapeToC", BC::csCodeB, true, true, "\\C1234", {104, 99, 12, 34, 20, 106}},
        {"EscapeToCOddRunEndsInSetB", BC::csCodeB, true, true, "\\c123", {104, 99, 12, 100, 19, 88, 106}},
        {"EscapeOfSetInForceIsTheLetter", BC::csCodeB, true, true, "\\B", {104, 34, 35, 106}},
        {"EscapedBackslash", BC::csCodeB, true, true, "\\\\", {104, 60, 61, 106}},
        {"EscapeToAAndBack", BC::csCodeB, true, false, "a\\A" + Chars({9}) + "\\bz", {104, 65, 101, 73, 100, 90, 101, 106}},
        {"TrailingBackslashIsPlain", BC::csCodeB, true, false, "A\\", {104, 33, 60, 51, 106}},
        {"NoExtendedSyntaxBackslashIsPlain", BC::csCodeB, false, true, "\\C", {104, 60, 35, 28, 106}},
        {"GivenStartSetsTheCodeSet", BC::csCodeC, false, true, Chars({137}) + "12", {104, 17, 18, 54, 106}},
        {"LowerCaseInSetAShifted", BC::csCodeA, false, true, "a", {103, 98, 65, 22, 106}},
        {"LowerCaseRunInSetASwitchesToB", BC::csCodeA, false, true, "Mrs", {103, 45, 100, 82, 83, 102, 106}},
        {"DeleteInSetB", BC::csCodeB, false, true, Chars({127}), {104, 95, 96, 106}},
        {"LettersInSetCSwitchToB", BC::csCodeC, false, true, "12ab", {105, 12, 100, 65, 66, 55, 106}},
        {"ControlCharactersInSetBSwitchToA", BC::csCodeB, false, false, Chars({0, 31}), {104, 101, 64, 95, 0, 106}},
        {"SpecialCharacters", BC::csCodeB, false, false, Chars({130, 131, 132, 133, 134, 135, 136, 137, 138, 139}),
         {104, 98, 97, 96, 98, 100, 99, 103, 104, 105, 106, 63, 106}},
        {"SetCSpecialThenLastDigitAlone", BC::csCodeC, false, false, "12" + Chars({135}) + "3",
         {105, 12, 99, 100, 19, 73, 106}},
    };
    for (const ValuesCase& c : cases) {
        // A fresh barcode per case, so no setting carries over; every setting is made before
        // SetCode.
        BC bc;
        bc.SetBarCodeType(BC::bcCode128);
        bc.SetCode128Subset(c.subset);
        bc.SetExtendedSyntax(c.extended);
        bc.SetAddCheckChar(c.check);
        bc.SetCode(c.code);
        EXPECT_EQ(ValuesOf(bc), c.values) << c.name;
        // Every value draws its six widths (the stop seven), eleven modules each.
        int modules = 0;
        // Each value draws 11 modules and each 106 draws two more. For ABC, 6 values and one stop
        // give 66 + 2 = 68. Every 106 in the list is counted this way, including one inside the
        // data, as in the special-characters case.
        for (const TStBarData& d : bc.BarInfo().Items())
            modules += d.Modules;
        const int stops = int(std::count(c.values.begin(), c.values.end(), 106));
        EXPECT_EQ(modules, 11 * int(c.values.size()) + 2 * stops) << c.name;
    }
}

TEST(Code128Values, RefusedCharacters)
{
    struct Refused {
        BC::TStCode128CodeSubset subset;
        QString code;
    };
    // Only characters that no code set holds.
    const Refused cases[] = {
        {BC::csCodeB, Chars({128})}, {BC::csCodeA, Chars({129})}, {BC::csCodeB, Chars({140})},
        {BC::csCodeB, Chars({255})}, {BC::csCodeB, Chars({0x263A})}, {BC::csCodeC, "12" + Chars({233})},
        {BC::csCodeA, "a" + Chars({233})},
    };
    // A refused character raises EStBarCodeError and clears the bars, yet Code reports the refused
    // text.
    for (const Refused& r : cases) {
        BC bc;
        bc.SetBarCodeType(BC::bcCode128);
        bc.SetCode128Subset(r.subset);
        try {
            bc.SetCode(r.code);
            ADD_FAILURE() << "accepted " << r.code.toStdString();
        } catch (const EStBarCodeError& e) {
            EXPECT_EQ(e.message(), "Invalid character");
            EXPECT_EQ(e.className(), "EStBarCodeError");
        }
        EXPECT_EQ(bc.BarInfo().Count(), 0);
        EXPECT_EQ(bc.Code(), r.code); // the text changed before the error
    }
}

// The value buffer holds 255 values, start, check and stop included.
TEST(Code128Values, BufferLimit)
{
    // 252 x in set B, with start, check and stop, fill the 255 values exactly. One more x needs
    // 256, raises ERangeError and leaves no bars.
    BC bc;
    bc.SetBarCodeType(BC::bcCode128);
    bc.SetCode128Subset(BC::csCodeB);
    bc.SetCode(QString(252, QLatin1Char('x')));
    EXPECT_EQ(bc.Values().Count(), 255);
    EXPECT_THROW(bc.SetCode(QString(253, QLatin1Char('x'))), ERangeError);
    EXPECT_EQ(bc.BarInfo().Count(), 0);

    // The check character is always there, so the box off makes no room.
    EXPECT_THROW(bc.SetAddCheckChar(false), ERangeError);
    EXPECT_EQ(bc.BarInfo().Count(), 0);
    bc.SetCode(QString());
    bc.SetCode128Subset(BC::csCodeC);
    // 504 sevens pack into 252 pairs, again 255 values. 505 need a change to set B and the lone
    // digit, 257 values in all.
    bc.SetCode(QString(504, QLatin1Char('7'))); // 252 pairs
    EXPECT_EQ(bc.Values().Count(), 255);
    try {
        bc.SetCode(QString(505, QLatin1Char('7'))); // 252 pairs and a last digit in set B
        ADD_FAILURE() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.message(), "Range check error");
        EXPECT_EQ(e.className(), "ERangeError");
    }
    EXPECT_EQ(bc.BarInfo().Count(), 0);
}

} // namespace
