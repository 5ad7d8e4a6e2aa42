#include "barcode/pdf417symbol.h"

#include "barcode/st2derror.h"

#include <array>
#include <mutex>

namespace pdf417 {

int EffectiveECCLevel(int eccLevel, int count)
{
    if (eccLevel >= 0 && eccLevel <= 8)
        return eccLevel;
    if (count <= 40)
        return 2;
    if (count <= 160)
        return 3;
    if (count <= 320)
        return 4;
    return 5;
}

SymbolSize ComputeSize(int numColumns, int numRows, int count, int eccCount)
{
    SymbolSize s;
    if (numRows > 0 && numColumns > 0) {
        s.Columns = numColumns;
        s.Rows = numRows;
        return s;
    }
    if (numRows > 0) {
        // One codeword to spare, so the fixed side never yields a full symbol.
        s.Rows = numRows;
        s.Columns = kMaxColumns;
        for (int c = 1; c <= kMaxColumns; ++c) {
            if (c * numRows - eccCount > count) {
                s.Columns = c;
                break;
            }
        }
        return s;
    }
    if (numColumns > 0) {
        s.Columns = numColumns;
        s.Rows = kMaxRows;
        for (int r = 3; r <= kMaxRows; ++r) {
            if (numColumns * r - eccCount > count) {
                s.Rows = r;
                break;
            }
        }
        return s;
    }
    // Grow rows and columns together; an exact fit is enough here.
    int c = 1;
    int r = 3;
    while (c * r - eccCount < count) {
        if (r < kMaxRows)
            ++r;
        if (c < kMaxColumns && c * r - eccCount < count)
            ++c;
        if (r == kMaxRows && c == kMaxColumns)
            break;
    }
    s.Columns = c;
    s.Rows = r;
    return s;
}

namespace {

std::vector<int> BuildGenerator(int eccCount)
{
    // Multiply out (x - 3^1)...(x - 3^k); g[j] is the coefficient of x^j.
    std::vector<int> g(eccCount + 1, 0);
    g[0] = 1;
    int root = 1;
    for (int i = 1; i <= eccCount; ++i) {
        root = root * 3 % kModulus;
        const int negRoot = kModulus - root;
        for (int j = i; j >= 1; --j)
            g[j] = (g[j - 1] + g[j] * negRoot) % kModulus;
        g[0] = g[0] * negRoot % kModulus;
    }
    g.pop_back(); // the leading coefficient is 1
    return g;
}

} // namespace

const std::vector<int>& GeneratorCoefficients(int eccCount)
{
    static std::array<std::vector<int>, 9> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = 0; level <= 8; ++level)
            tables[level] = BuildGenerator(ECCCodewordCount(level));
    });
    for (int level = 0; level <= 8; ++level) {
        if (ECCCodewordCount(level) == eccCount)
            return tables[level];
    }
    static thread_local std::vector<int> other;
    other = BuildGenerator(eccCount);
    return other;
}

void ComputeECC(const int* data, int n, int eccCount, int* ecc)
{
    const std::vector<int>& g = GeneratorCoefficients(eccCount);
    // Division of data(x) * x^k by g(x) in a shift register; rem[j] holds the
    // coefficient of x^j of the running remainder.
    std::vector<int> rem(eccCount, 0);
    for (int i = 0; i < n; ++i) {
        const int t = (data[i] + rem[eccCount - 1]) % kModulus;
        for (int j = eccCount - 1; j >= 1; --j)
            rem[j] = (rem[j - 1] + kModulus - t * g[j] % kModulus) % kModulus;
        rem[0] = (kModulus - t * g[0] % kModulus) % kModulus;
    }
    // The check codewords are the negated remainder, highest order first.
    for (int j = 0; j < eccCount; ++j)
        ecc[j] = (kModulus - rem[eccCount - 1 - j]) % kModulus;
}

int LeftRowIndicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
    case 0:
        return base + (rows - 1) / 3;
    case 1:
        return base + 3 * level + (rows - 1) % 3;
    default:
        return base + columns - 1;
    }
}

int RightRowIndicator(int row, int rows, int columns, int level)
{
    const int base = 30 * (row / 3);
    switch (row % 3) {
    case 0:
        return base + columns - 1;
    case 1:
        return base + (rows - 1) / 3;
    default:
        return base + 3 * level + (rows - 1) % 3;
    }
}

std::uint32_t CodewordPattern(int row, int value)
{
    if (value < 0 || value >= kModulus)
        throw E2DBarcodeError(QStringLiteral("Invalid Codeword"));
    return kPDF417CodewordPatterns[row % 3][value];
}

} // namespace pdf417
