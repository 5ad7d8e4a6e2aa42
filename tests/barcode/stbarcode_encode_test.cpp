// Symbol values, check characters, module lists, human-readable lines and the
// errors of the linear symbologies, on worked examples.

#include "stbarcode_support.h"

#include <gtest/gtest.h>

namespace {

using BC = TStBarCode;

// Collects the symbol values of the encoded code; Values() is indexed from 1 to Count() inclusive.
std::vector<int> ValuesOf(const BC& bc)
{
    std::vector<int> v;
    for (int i = 1; i <= bc.Values().Count(); ++i)
        v.push_back(bc.Values().At(i));
    return v;
}

// Sets the symbology and check flag before the code, so SetCode encodes with them in place; a
// refused code throws out of here. The heap object lets tests keep changing the same control
// afterwards.
std::unique_ptr<BC> Make(BC::TStBarCodeType type, const QString& code, bool check = true)
{
    auto bc = std::make_unique<BC>();
    bc->SetBarCodeType(type);
    bc->SetAddCheckChar(check);
    bc->SetCode(code);
    return bc;
}

TEST(StBarCodeEncode, ValuesAfterPreparationAndChecks)
{
    struct Case {
        const char* name;
        BC::TStBarCodeType type;
        QString code;
        bool check;
        std::vector<int> values;
    };
    // Worked sums: for Itf 1234 the weights from the right are 3,1,3,1, so 4*3+3+2*3+1 = 22 and
    // the check is 8, after which the five digits take a leading 0. For Code 93 TEST93, C = 464
    // mod 47 = 41 with weights 1 to 6 from the right, and K, weighting C as 1, = 617 mod 47 = 6.
    // Code 39 values 10 and 11 are A and B, 43 the star.
    const Case cases[] = {
        // Standard check: weight 3 on the digit next to the check digit.
        {"Itf1234Check", BC::bcInterleaved2of5, "1234", true, {0, 1, 2, 3, 4, 8}},
        {"Itf123", BC::bcInterleaved2of5, "123", false, {0, 1, 2, 3}},
        {"Itf1234", BC::bcInterleaved2of5, "1234", false, {1, 2, 3, 4}},
        {"Code11_123", BC::bcCode11, "123", true, {1, 2, 3, 10, 4}},
        {"Code11NoCheck", BC::bcCode11, "1-2", false, {1, 10, 2}},
        {"Code39Stars", BC::bcCode39, "AB", true, {43, 10, 11, 43}},
        {"Code39StarsGiven", BC::bcCode39, "*A*", true, {43, 10, 43}},
        {"Code39OneStarAdded", BC::bcCode39, "*A", true, {43, 10, 43}},
        {"CodabarStartStop", BC::bcCodabar, "a123b", true, {16, 1, 2, 3, 17}},
        {"CodabarNoStartStop", BC::bcCodabar, "12", true, {1, 2}},
        // Code 93: "a" takes the (+) shift; "+" stands for itself. C and K
        // come with the box off too: the symbol needs them.
        {"Code93Shift", BC::bcCode93, "a", false, {46, 10, 8, 25}},
        {"Code93Plus", BC::bcCode93, "+", false, {41, 41, 29}},
        {"Code93Control", BC::bcCode93, QString(QChar(0)), false, {44, 30, 24, 28}},
        {"Code93Checks", BC::bcCode93, "TEST93", true, {29, 14, 28, 29, 9, 3, 41, 6}},
    };
    for (const Case& c : cases) {
        auto bc = Make(c.type, c.code, c.check);
        // For Code93Shift, C = 10*1 + 46*2 = 102 mod 47 = 8 and K = 8*1 + 10*2 + 46*3 = 166 mod 47
        // = 25, which is why the values end 8, 25.
        EXPECT_EQ(ValuesOf(*bc), c.values) << c.name;
    }
}

TEST(StBarCodeEncode, ComputedCheckDigits)
{
    struct Case {
        BC::TStBarCodeType type;
        QString code;
        int check;
    };
    // UPC-A 12345678901: the odd positions 1+3+5+7+9+1 = 26, times 3, plus the even 2+4+6+8+0 = 20
    // give 98, so the check is 2. For EAN-13 590123412345, weights 3 and 1 from the right give 83,
    // so the check is 7.
    const Case cases[] = {
        {BC::bcUPC_A, "12345678901", 2},
        {BC::bcUPC_A, "123456789015", 5}, // a given check digit is not verified
        {BC::bcUPC_A, "12345", 0},
        {BC::bcUPC_E, "123456", 5},
        {BC::bcUPC_E, "654321", 7}, // check of 06510000432, as scanners compute it
        {BC::bcUPC_E, "123404", 8},
        {BC::bcEAN_8, "9638507", 4},
        {BC::bcEAN_13, "590123412345", 7},
        {BC::bcEAN_13, "5901234123450", 0},
    };
    for (const Case& c : cases) {
        BC bc;
        bc.SetBarCodeType(c.type);
        // Index 0 holds the single check digit these symbologies use, and index 1 is -1.
        EXPECT_EQ(bc.ComputeChecks(c.code)[0], c.check) << c.code.toStdString();
        EXPECT_EQ(bc.ComputeChecks(c.code)[1], -1);
    }
}

// Wrong lengths are not refused: missing positions read 0, extra ones are cut.
TEST(StBarCodeEncode, WrongLengthsEncodeLikeTheirCompletedForm)
{
    struct Case {
        BC::TStBarCodeType type;
        QString given;
        QString same;
    };
    // Each short or long code must give the same module list as its completed form; the
    // eight-digit UPC-E code is cut to its first six digits.
    const Case cases[] = {
        {BC::bcUPC_A, "12345", "123450000000"},
        {BC::bcUPC_A, "1234567890123", "123456789012"},
        {BC::bcUPC_E, "01234565", "012345"},
        {BC::bcEAN_8, "123", "12300000"},
        {BC::bcEAN_13, "59012341234570", "5901234123457"},
    };
    for (const Case& c : cases) {
        auto a = Make(c.type, c.given);
        auto b = Make(c.type, c.same);
        // Items are compared whole, kinds and module counts, so any difference in layout fails.
        EXPECT_EQ(a->BarInfo().Items(), b->BarInfo().Items()) << c.given.toStdString();
        EXPECT_GT(a->BarInfo().Count(), 0);
    }
}

TEST(StBarCodeEncode, ModuleCountsAndKinds)
{
    // Sums the modules of the items carrying a kind; kinds are a set, so a guard bar counts under
    // both bkBar and bkGuard.
    const auto modules = [](const BC& bc, TStBarKind kind) {
        int n = 0;
        for (const TStBarData& d : bc.BarInfo().Items())
            if (HasKind(d.Kind, kind))
                n += d.Modules;
        return n;
    };
    auto upcA = Make(BC::bcUPC_A, "036000291452");
    // 95 = 3 + 6*7 + 5 + 6*7 + 3 modules of guards and digits; the guards alone make 3 + 5 + 3 =
    // 11.
    EXPECT_EQ(modules(*upcA, bkBar) + modules(*upcA, bkSpace), 95);
    EXPECT_EQ(modules(*upcA, bkGuard), 11); // 101, 01010, 101

    auto upcE = Make(BC::bcUPC_E, "123456");
    // 51 = 3 start guard modules + 6*7 digit modules + 6 end guard modules.
    EXPECT_EQ(modules(*upcE, bkBar) + modules(*upcE, bkSpace), 51);

    upcA->SetSupplementalCode("12");
    // A two-digit add-on takes 4 + 2*7 + 2 = 20 modules after a 7-module gap.
    EXPECT_EQ(modules(*upcA, bkGap), 7);
    EXPECT_EQ(modules(*upcA, bkSupplement), 20); // 1011, two digits, one 01
    upcA->SetSupplementalCode("52495");
    // Five digits: 4 + 5*7 + 4 separators of 2 = 47.
    EXPECT_EQ(modules(*upcA, bkSupplement), 47);
    upcA->SetSupplementalCode("123"); // other lengths add nothing
    EXPECT_EQ(modules(*upcA, bkSupplement) + modules(*upcA, bkGap), 0);

    // Codabar: one-module spaces between characters only; Code 39: after
    // every character, the last star included.
    auto codabar = Make(BC::bcCodabar, "a1b");
    // Three characters of seven elements each, plus the two one-module spaces between them: 23
    // items.
    EXPECT_EQ(codabar->BarInfo().Count(), 3 * 7 + 2);
    EXPECT_TRUE(HasKind(codabar->BarInfo().Items().back().Kind, bkBar));
    auto code39 = Make(BC::bcCode39, "A");
    // Three characters, *A*, each of nine elements and a trailing space: 30 items, the last a
    // one-module space.
    EXPECT_EQ(code39->BarInfo().Count(), 3 * 10);
    EXPECT_EQ(code39->BarInfo().Items().back(), (TStBarData{BarKinds({bkSpace}), 1}));

    // The wide element of a narrow/wide symbology takes BarNarrowToWideRatio
    // modules, except in Code 39 where it is always two.
    for (int wide : {2, 3}) {
        auto itf = Make(BC::bcInterleaved2of5, "12", false);
        itf->SetBarNarrowToWideRatio(wide);
        // The item at Count() - 3 is expected to be the stop pattern's wide bar, marked as both
        // bar and guard, so its width follows the ratio.
        const TStBarData stop = itf->BarInfo().Bars(itf->BarInfo().Count() - 3);
        EXPECT_EQ(stop, (TStBarData{BarKinds({bkBar, bkGuard}), wide}));
        code39->SetBarNarrowToWideRatio(wide);
        // Code 39 stays at 13 modules a character whatever the ratio: six narrow elements, three
        // elements two modules wide, and the one-module gap.
        EXPECT_EQ(modules(*code39, bkBar) + modules(*code39, bkSpace), 3 * 13);
    }
}

TEST(StBarCodeEncode, HumanReadableLines)
{
    struct Case {
        const char* name;
        BC::TStBarCodeType type;
        QString code;
        bool check;
        bool guards;
        bool extended;
        QString line;
    };
    // A control character; the Code 93 and Code 128 lines show it as a space.
    const QString ctl = QString(QChar(1));
    // Codabar shows its start and stop letters only with guard characters on, and then lower case
    // as stored; Code 39 shows its stars only then too.
    const Case cases[] = {
        {"UpcA11", BC::bcUPC_A, "12345678901", true, false, false, "123456789012"},
        {"UpcAShort", BC::bcUPC_A, "12345", true, false, false, "123450000000"},
        {"UpcALong", BC::bcUPC_A, "1234567890123", true, false, false, "123456789012"},
        {"UpcE", BC::bcUPC_E, "12", true, false, false, "120000"},
        {"Ean8", BC::bcEAN_8, "9638507", true, false, false, "96385074"},
        {"Ean13", BC::bcEAN_13, "590123412345", true, false, false, "5901234123457"},
        {"ItfNoCheck", BC::bcInterleaved2of5, "123", false, false, false, "0123"},
        {"ItfCheck", BC::bcInterleaved2of5, "1234", true, false, false, "012348"},
        {"Codabar", BC::bcCodabar, "A123B", true, false, false, "123"},
        {"CodabarGuards", BC::bcCodabar, "A123B", true, true, false, "a123b"},
        {"Code11", BC::bcCode11, "12-3", true, false, false, "12-3"},
        {"Code39", BC::bcCode39, "abc", true, false, false, "ABC"},
        {"Code39Guards", BC::bcCode39, "abc", true, true, false, "*ABC*"},
        {"Code93", BC::bcCode93, "A" + ctl + "B", true, false, false, "A B"},
        {"Code128", BC::bcCode128, "A" + ctl + "B", true, false, false, "A B"},
        {"Code128Escapes", BC::bcCode128, "\\Ax\\\\y\\", true, false, true, "  x \\y\\"},
        {"Code128NoEscapes", BC::bcCode128, "\\Cx", true, false, false, "\\Cx"},
    };
    for (const Case& c : cases) {
        BC bc;
        bc.SetBarCodeType(c.type);
        bc.SetAddCheckChar(c.check);
        bc.SetShowGuardChars(c.guards);
        bc.SetExtendedSyntax(c.extended);
        // Subset B is set for every case, though only the Code 128 rows use it.
        bc.SetCode128Subset(BC::csCodeB);
        bc.SetCode(c.code);
        EXPECT_EQ(bc.HumanReadableLine(), c.line) << c.name;
    }
}

// className and message are compared with what the thrown Exception reports.
struct ErrorCase {
    const char* name;
    BC::TStBarCodeType type;
    QString code;
    QString className;
    QString message;
};

TEST(StBarCodeEncode, RefusedContentLeavesNoModules)
{
    // The four over-long cases each come to 256 symbol values: 254 letters plus two stars, 128
    // lower-case letters that each take a shift and a letter, 255 digits plus the check, and 254
    // digits plus C and K.
    const ErrorCase cases[] = {
        {"UpcALetter", BC::bcUPC_A, "12A45", "EConvertError", "'A' is not a valid integer value"},
        {"UpcEBlank", BC::bcUPC_E, "12 456", "EConvertError", "' ' is not a valid integer value"},
        {"Ean8", BC::bcEAN_8, "1234567x", "EConvertError", "'x' is not a valid integer value"},
        {"Ean13", BC::bcEAN_13, "-1", "EConvertError", "'-' is not a valid integer value"},
        {"Itf", BC::bcInterleaved2of5, "12.3", "EConvertError", "'.' is not a valid integer value"},
        {"Codabar", BC::bcCodabar, "a12e", "EStBarCodeError", "Invalid character"},
        {"Code11", BC::bcCode11, "12+", "EStBarCodeError", "Invalid character"},
        {"Code39", BC::bcCode39, "AB_C", "EStBarCodeError", "Invalid character"},
        {"Code39NonAscii", BC::bcCode39, QString::fromUtf8("\xc3\xa9"), "EStBarCodeError", "Invalid character"},
        {"Code93AboveAscii", BC::bcCode93, QString::fromUtf8("ab\xc3\xa9"), "ERangeError", "Range check error"},
        {"Code39TooLong", BC::bcCode39, QString(254, QLatin1Char('A')), "ERangeError", "Range check error"},
        {"Code93TooLong", BC::bcCode93, QString(128, QLatin1Char('a')), "ERangeError", "Range check error"},
        {"ItfTooLongWithCheck", BC::bcInterleaved2of5, QString(255, QLatin1Char('1')), "ERangeError",
         "Range check error"},
        {"Code11TooLongWithChecks", BC::bcCode11, QString(254, QLatin1Char('1')), "ERangeError",
         "Range check error"},
    };
    for (const ErrorCase& c : cases) {
        BC bc;
        bc.SetBarCodeType(c.type);
        try {
            bc.SetCode(c.code);
            // Reached only if SetCode returns normally.
            ADD_FAILURE() << c.name << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.className(), c.className) << c.name;
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        // Whatever the error, the refused code leaves the module list empty.
        EXPECT_EQ(bc.BarInfo().Count(), 0) << c.name;
        // The refused code is still stored as given, except that Code 39 upper-cases a to z first.
        QString stored = c.code;
        if (c.type == BC::bcCode39)
            for (QChar& ch : stored)
                if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                    ch = ch.toUpper();
        EXPECT_EQ(bc.Code(), stored) << c.name;
    }
}

// The casing happens when the code is set, not when the symbology changes.
TEST(StBarCodeEncode, CasingOnlyWhenTheCodeIsSet)
{
    BC bc;
    bc.SetBarCodeType(BC::bcCode128);
    bc.SetCode("abc");
    // The stored code was cased under Code 128, so Code 39 refuses its lower-case letters when the
    // symbology changes; the text stays and the modules are cleared.
    EXPECT_THROW(bc.SetBarCodeType(BC::bcCode39), EStBarCodeError);
    EXPECT_EQ(bc.Code(), "abc");
    EXPECT_EQ(bc.BarInfo().Count(), 0);
    bc.SetCode("abd");
    EXPECT_EQ(bc.Code(), "ABD");
    EXPECT_GT(bc.BarInfo().Count(), 0);

    bc.SetBarCodeType(BC::bcCodabar);
    // Codabar lower-cases only A to Z, so the accented letter is kept as given and refused.
    EXPECT_THROW(bc.SetCode(QString::fromUtf8("A12B\xc3\x89")), EStBarCodeError);
    EXPECT_EQ(bc.Code(), QString::fromUtf8("a12b\xc3\x89")); // only A to Z change
}

// The cased code may be written over the control's old text: a copy taken
// earlier, the string assigned and the control's own code given back to it
// must all stay what they were.
TEST(StBarCodeEncode, CasingLeavesOtherStringsAlone)
{
    BC bc;
    bc.SetBarCodeType(BC::bcCode39);
    bc.SetCode("ward 7");
    // A copy taken before the next SetCode must keep the old text after the control cases a new
    // one.
    const QString held = bc.Code();
    const QString next = "bed 12";
    bc.SetCode(next);
    EXPECT_EQ(held, "WARD 7");
    EXPECT_EQ(next, "bed 12");
    EXPECT_EQ(bc.Code(), "BED 12");
    // A shorter code, and then one with a lower-case letter at the end, are each cased in full.
    bc.SetCode("bed 9"); // shorter, over an unshared text
    EXPECT_EQ(bc.Code(), "BED 9");
    bc.SetCode("BED 9x");
    EXPECT_EQ(bc.Code(), "BED 9X");

    // A code stored before the symbology changed is cased when given back,
    // from a copy or from the control itself.
    bc.SetBarCodeType(BC::bcCode128);
    bc.SetCode("ab1");
    EXPECT_THROW(bc.SetBarCodeType(BC::bcCode39), EStBarCodeError);
    // The control's own stored text, given back, is cased inside the control, while the copy own
    // stays lower case.
    const QString own = bc.Code();
    bc.SetCode(own);
    EXPECT_EQ(own, "ab1");
    EXPECT_EQ(bc.Code(), "AB1");
    EXPECT_GT(bc.BarInfo().Count(), 0);
    // Changing to Codabar keeps the upper-case text without recasing it; setting it again
    // lower-cases it for Codabar.
    bc.SetBarCodeType(BC::bcCodabar);
    EXPECT_EQ(bc.Code(), "AB1");
    bc.SetCode(bc.Code());
    EXPECT_EQ(bc.Code(), "ab1");
    EXPECT_EQ(own, "ab1");
}

TEST(StBarCodeEncode, RefusedSupplementKeepsTheMainSymbol)
{
    auto bc = Make(BC::bcEAN_13, "590123412345");
    const auto main = bc->BarInfo().Items();
    try {
        bc->SetSupplementalCode("1x");
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "'x' is not a valid integer value");
    }
    // A refused supplement leaves the main symbol's items exactly as before, yet its text is still
    // stored as given.
    EXPECT_EQ(bc->BarInfo().Items(), main);
    EXPECT_EQ(bc->SupplementalCode(), "1x");

    // Symbologies without supplements ignore it altogether.
    auto code39 = Make(BC::bcCode39, "A");
    // Code 39 takes no supplement, so the text is not checked and nothing is thrown.
    EXPECT_NO_THROW(code39->SetSupplementalCode("1x"));
}

} // namespace
