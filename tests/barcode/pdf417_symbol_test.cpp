// Symbol construction: pattern data, error correction, levels, sizes and
// row indicators.

#include "barcode/pdf417barcode.h"
#include "barcode/pdf417symbol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using ::testing::ElementsAreArray;

// Bar and space widths of a 17-module pattern, leftmost first.
std::vector<int> Widths(std::uint32_t pattern)
{
    // Walks bits 16 down to 0: a repeated bit lengthens the last width, and a change starts a new
    // one. For example, leading bits 1,1,1,0,0 give widths 3 then 2.
    std::vector<int> w;
    // -1 never equals a bit, so bit 16 always starts a new width and w.back() is never called on
    // an empty vector.
    int prev = -1;
    for (int bit = 16; bit >= 0; --bit) {
        const int v = (pattern >> bit) & 1;
        if (v == prev)
            ++w.back();
        else
            w.push_back(1);
        prev = v;
    }
    return w;
}

TEST(PDF417Symbol, PatternTableFollowsTheClusterRule)
{
    // Every pattern: a bar first and a space last, 4 bars and 4 spaces of 1
    // to 6 modules, in the cluster (b1 - b2 + b3 - b4) mod 9 of its table;
    // no pattern twice.
    std::set<std::uint32_t> seen;
    for (int cluster = 0; cluster < 3; ++cluster) {
        for (int value = 0; value < 929; ++value) {
            const std::uint32_t p = kPDF417CodewordPatterns[cluster][value];
            // Below 2^17 with bit 16 set means the pattern fits in 17 modules and begins with a
            // bar.
            ASSERT_LT(p, 1u << 17);
            ASSERT_TRUE(p & (1u << 16)) << cluster << " " << value;
            const std::vector<int> w = Widths(p);
            ASSERT_EQ(w.size(), 8u) << cluster << " " << value;
            for (int x : w)
                ASSERT_TRUE(x >= 1 && x <= 6) << cluster << " " << value;
            // Adding 9 keeps C++'s remainder non-negative; clusters 0, 1 and 2 must give 0, 3 and
            // 6.
            EXPECT_EQ((w[0] - w[2] + w[4] - w[6] + 9) % 9, 3 * cluster) << value;
            // One set covers all three tables, so a pattern repeated across clusters also fails.
            EXPECT_TRUE(seen.insert(p).second) << cluster << " " << value;
        }
    }
}

TEST(PDF417Symbol, CodewordPatternRejectsValuesOutsideTheRange)
{
    // A first argument of 4 must select the same table as index 1.
    EXPECT_EQ(pdf417::CodewordPattern(4, 928), kPDF417CodewordPatterns[1][928]);
    // Each out-of-range value must throw E2DBarcodeError; if the call returns normally,
    // ADD_FAILURE records it.
    for (int bad : {-1, 929, 65535}) {
        try {
            pdf417::CodewordPattern(0, bad);
            ADD_FAILURE() << bad;
        } catch (const E2DBarcodeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid Codeword"));
        }
    }
}

// The codeword polynomial (length descriptor highest) at x mod 929.
int Evaluate(const std::vector<int>& c, int x)
{
    // long long, with a reduction at every step, keeps v * x below overflow, since v stays under
    // 929.
    long long v = 0;
    for (int cw : c)
        v = (v * x + cw) % 929;
    return int(v);
}

TEST(PDF417Symbol, ErrorCorrectionVanishesAtThePowersOfThree)
{
    // A fixed seed makes the random data codewords the same on every run.
    std::mt19937 rng(417);
    for (int level = 0; level <= 8; ++level) {
        const int k = pdf417::ECCCodewordCount(level);
        // 928 - k is the largest data count, which makes a sequence of 928 codewords in all.
        for (int n : {1, 2, 37, 928 - k}) {
            std::vector<int> cw(n + k);
            for (int i = 0; i < n; ++i)
                cw[i] = int(rng() % 929);
            // ComputeECC reads n data codewords and writes k check codewords directly after them
            // in the same vector.
            pdf417::ComputeECC(cw.data(), n, k, cw.data() + n);
            int x = 1;
            for (int i = 1; i <= k; ++i) {
                // x takes the values 3, 9, 27, ... up to 3^k mod 929.
                x = x * 3 % 929;
                ASSERT_EQ(Evaluate(cw, x), 0) << "level " << level << " n " << n << " root 3^" << i;
            }
            // One more root would be a different code.
            x = x * 3 % 929;
            EXPECT_NE(Evaluate(cw, x), 0) << "level " << level << " n " << n;
        }
    }
}

TEST(PDF417Symbol, EffectiveLevel)
{
    struct {
        int ecc, count, level;
    } cases[] = {{-1, 1, 2},   {-1, 40, 2},  {-1, 41, 3}, {-1, 160, 3}, {-1, 161, 4},
                 {-1, 320, 4}, {-1, 321, 5}, {0, 500, 0}, {8, 1, 8},    {9, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(pdf417::EffectiveECCLevel(c.ecc, c.count), c.level) << c.ecc << " " << c.count;
}

TEST(PDF417Symbol, Sizes)
{
    struct {
        const char* name;
        int numColumns, numRows, count, k, columns, rows;
    } cases[] = {
        {"empty text, automatic", 0, 0, 1, 8, 2, 5},
        {"label element: 8 columns, level 2", 8, 0, 101, 8, 8, 14},
        {"automatic: an exact fit is enough", 0, 0, 7, 8, 3, 5},
        {"fixed columns want a codeword to spare", 3, 0, 7, 8, 3, 6},
        {"fixed rows want a codeword to spare", 0, 5, 7, 8, 4, 5},
        {"one row asked: three encoded", 0, 1, 1, 8, 4, 3},
        {"two rows and columns fixed: three rows", 4, 2, 1, 8, 4, 3},
        {"both fixed", 1, 3, 1, 8, 1, 3},
        {"rows fixed, too many codewords: 30 columns", 0, 3, 200, 8, 30, 3},
        {"columns fixed, too many codewords: 90 rows", 1, 0, 200, 8, 1, 90},
        {"automatic growth stops at 30 x 90", 0, 0, 5000, 8, 30, 90},
    };
    for (const auto& c : cases) {
        // Zero columns or rows mean automatic. Example: a count of 7 with k 8 needs 15 codewords;
        // automatically 3 x 5 fits exactly, but 3 fixed columns need one codeword to spare and so
        // take 6 rows.
        const pdf417::SymbolSize s = pdf417::ComputeSize(c.numColumns, c.numRows, c.count, c.k);
        EXPECT_EQ(s.Columns, c.columns) << c.name;
        EXPECT_EQ(s.Rows, c.rows) << c.name;
    }
}

TEST(PDF417Symbol, RowIndicatorsOfTheEmptySymbol)
{
    // Level 2, 5 rows, 2 columns.
    std::vector<int> left, right;
    for (int row = 0; row < 5; ++row) {
        // Rows 3 and 4 of the expected values repeat rows 0 and 1 plus 30 on both sides.
        left.push_back(pdf417::LeftRowIndicator(row, 5, 2, 2));
        right.push_back(pdf417::RightRowIndicator(row, 5, 2, 2));
    }
    EXPECT_THAT(left, ElementsAreArray({1, 7, 1, 31, 37}));
    EXPECT_THAT(right, ElementsAreArray({1, 1, 7, 31, 31}));
}

TEST(PDF417Symbol, EmptyTextSymbol)
{
    TStPDF417Barcode bc;
    // Even empty text encodes one codeword.
    EXPECT_EQ(bc.NumCodewords(), 1);
    EXPECT_EQ(bc.EffectiveECCLevel(), 2);
    int c = 0, r = 0;
    bc.ComputeSize(c, r);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 5);
    const std::vector<int> cw = bc.SymbolCodewords();
    // 10 is 2 columns x 5 rows, and cw[0] = 2 is 10 minus the 8 check codewords of level 2.
    ASSERT_EQ(cw.size(), 10u);
    EXPECT_EQ(cw[0], 2);
    EXPECT_EQ(cw[1], 900);
    // Both expectations double a module count; truncation brings the 103 modules of a row down to
    // four 17-module patterns plus one module, i.e. 69.
    EXPECT_EQ(bc.SymbolPixelWidth(0), 103 * 2);
    bc.SetTruncated(true);
    EXPECT_EQ(bc.SymbolPixelWidth(0), (17 * 4 + 1) * 2);
}

} // namespace
