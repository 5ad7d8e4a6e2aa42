#include "barcode/pdf417symbol.h"

#include "barcode/st2derror.h"

#include <algorithm>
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
    // A symbol of one or two rows is outside the standard and no reader
    // takes it: a row count below three asks for three.
    if (numRows > 0 && numRows < 3)
        numRows = 3;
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

// Built twice on x86-64, once for AVX2 (chosen when the processor has it):
// besides the wider multiply, the AVX form does not stall on the upper
// register halves that Qt's own AVX drawing code leaves dirty, which made
// the plain SSE loop four times slower right after a paint.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx2", "default")))
#endif
void ComputeECC(const int* data, int n, int eccCount, int* ecc)
{
    if (eccCount <= 0)
        return;
    const int k = eccCount;
    const std::vector<int>& g = GeneratorCoefficients(k);
    // Division of data(x) * x^k by g(x) in a shift register, with the
    // generator negated: each step the register moves up one place, its top
    // leaves, and it takes t times the generator, t being the data codeword
    // plus the top that left.
    //
    // Two things keep the step a plain multiply-add loop that the compiler
    // vectorises. The register is left unreduced: place j is then a sum of
    // j + 1 products below 929^2, under 2^29 for the 512 check codewords of
    // level 8, so 32 bits hold it and only t needs reducing. And it does not
    // move in memory: place j lives at (j + offset) mod k and a step lowers
    // the offset, so the generator is read from a doubled copy at a shifted
    // start instead (moving the register would make every load straddle the
    // stores of the step before).
    constexpr std::uint32_t m = kModulus;
    constexpr int kMaxECC = 512;
    // Past level 8's count the sums could pass 32 bits: reduce every step.
    const bool reduceEachStep = k > kMaxECC;
    std::array<std::uint32_t, 3 * kMaxECC> local;
    std::vector<std::uint32_t> heap;
    std::uint32_t* gen2 = local.data(); // the negated generator, twice
    if (reduceEachStep) {
        heap.resize(3 * std::size_t(k));
        gen2 = heap.data();
    }
    std::uint32_t* reg = gen2 + 2 * k;
    for (int j = 0; j < k; ++j) {
        gen2[j] = gen2[j + k] = std::uint32_t((kModulus - g[std::size_t(j)]) % kModulus);
        reg[j] = 0;
    }
    int offset = 0; // where place 0 lives
    for (int i = 0; i < n; ++i) {
        const int top = offset == 0 ? k - 1 : offset - 1; // place k - 1
        const std::uint32_t t = (std::uint32_t(data[i]) + reg[top] % m) % m;
        offset = top; // the top's slot becomes place 0
        reg[offset] = 0;
        const std::uint32_t* gen = gen2 + (k - offset); // gen[p] is the coefficient of the place at p
        if (reduceEachStep) {
            for (int p = 0; p < k; ++p)
                reg[p] = (reg[p] + t * gen[p]) % m;
        } else {
            for (int p = 0; p < k; ++p)
                reg[p] += t * gen[p];
        }
    }
    // The check codewords are the negated remainder, highest order first.
    for (int j = 0; j < k; ++j) {
        const std::uint32_t place = reg[(k - 1 - j + offset) % k];
        ecc[j] = int((m - place % m) % m);
    }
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
