#pragma once
// The symbol side of PDF417 (ISO/IEC 15438): error-correction level, symbol
// size, Reed-Solomon check codewords over GF(929), row indicators and the
// codeword bar-space patterns. Pure functions: the control feeds them its
// codeword buffer and settings.

#include <cstdint>
#include <vector>

// 17-bit bar-space patterns per cluster (0, 3, 6) and codeword value 0..928,
// highest bit = leftmost module, 1 = dark.
extern const std::uint32_t kPDF417CodewordPatterns[3][929];

namespace pdf417 {

inline constexpr int kModulus = 929;
// Codewords a symbol may hold in all (data and error correction); beyond
// this a Reed-Solomon code over GF(929) cannot protect the symbol.
inline constexpr int kMaxSymbolCodewords = 928;
inline constexpr int kMaxColumns = 30;
inline constexpr int kMaxRows = 90;
inline constexpr int kPadCodeword = 900;

// Bar and space widths of the start pattern, the stop pattern and the
// one-module stop of the truncated form, starting with a bar.
inline constexpr int kStartPattern[] = {8, 1, 1, 1, 1, 1, 1, 3};
inline constexpr int kStopPattern[] = {7, 1, 1, 3, 1, 1, 1, 2, 1};
inline constexpr int kTruncatedStopPattern[] = {1};

// The level actually used: `eccLevel` when 0..8, otherwise chosen from the
// codeword count (data codewords + 1).
int EffectiveECCLevel(int eccLevel, int count);

// Number of error-correction codewords of a level: 2^(level+1).
inline int ECCCodewordCount(int level) { return 1 << (level + 1); }

struct SymbolSize {
    int Columns = 0;
    int Rows = 0;
};

// Rows and data columns for `count` codewords (length descriptor included)
// plus `eccCount` check codewords; 0 for numColumns or numRows means
// automatic. The result may be too small: the caller checks the fit.
SymbolSize ComputeSize(int numColumns, int numRows, int count, int eccCount);

// Generator polynomial of `eccCount` check codewords: coefficients of
// x^0 .. x^(eccCount-1) of (x - 3)(x - 3^2)...(x - 3^eccCount) mod 929, the
// leading 1 left out. Computed once per level.
const std::vector<int>& GeneratorCoefficients(int eccCount);

// Computes the check codewords of data[0..n-1] (each 0..928) and writes them,
// highest order first, to ecc[0..eccCount-1].
void ComputeECC(const int* data, int n, int eccCount, int* ecc);

// Row indicator values of row `row` (0-based) of a symbol of `rows` rows,
// `columns` data columns and error-correction level `level`.
int LeftRowIndicator(int row, int rows, int columns, int level);
int RightRowIndicator(int row, int rows, int columns, int level);

// The pattern of `value` in the cluster of `row` (rows cycle through clusters
// 0, 3, 6). Raises E2DBarcodeError "Invalid Codeword" outside 0..928.
std::uint32_t CodewordPattern(int row, int value);

} // namespace pdf417
