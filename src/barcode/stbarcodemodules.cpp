// Symbol values to the module list: start, data, check, stop and guard
// patterns of each symbology, and the UPC/EAN supplement.

#include "barcode/stbarcode.h"
#include "barcode/stbarcodetables.h"

#include <algorithm>

using namespace StBarCodeTables;

namespace {

constexpr TStBarKindSet Plain = BarKinds({bkBar});
constexpr TStBarKindSet Space = BarKinds({bkSpace});
constexpr TStBarKindSet GuardBar = BarKinds({bkBar, bkGuard});
constexpr TStBarKindSet GuardSpace = BarKinds({bkSpace, bkGuard});
constexpr TStBarKindSet SupplementBar = BarKinds({bkLoweredBar, bkSupplement});
constexpr TStBarKindSet GapSpace = BarKinds({bkSpace, bkGap});

// Writes elements straight into the module list: one resize for the whole
// symbol instead of a growth check and a reload of the list's end on every
// element. Whatever was not written is dropped when it goes.
class BarWriter {
public:
    BarWriter(TStBarCodeInfo& info, int room) : info_(info)
    {
        const int written = info.Count();
        out_ = info.Extend(room);
        data_ = out_ - written;
        end_ = out_ + room;
    }
    ~BarWriter() { info_.Truncate(int(out_ - data_)); }
    BarWriter(const BarWriter&) = delete;
    BarWriter& operator=(const BarWriter&) = delete;

    void Add(int modules, TStBarKindSet kind)
    {
        if (out_ == end_) [[unlikely]]
            Grow(1);
        *out_++ = TStBarData{kind, modules};
    }
    template <int N>
    void Copy(const TStBarData (&elements)[N], int count = N)
    {
        if (end_ - out_ < count) [[unlikely]]
            Grow(count);
        for (int i = 0; i < count; ++i)
            out_[i] = elements[i];
        out_ += count;
    }
    // "0" a space module, "1" a bar module (another digit: a bar of that
    // many modules), the space keeping the kind's other bits.
    void Pattern(const char* pattern, TStBarKindSet kinds)
    {
        constexpr TStBarKindSet barBits = BarKinds({bkBar, bkLoweredBar});
        const TStBarKindSet space = TStBarKindSet((kinds & ~barBits) | BarKinds({bkSpace}));
        for (const char* p = pattern; *p; ++p) {
            if (*p == '0')
                Add(1, space);
            else
                Add(*p - '0', kinds);
        }
    }
    // Narrow/wide elements from a mask (element i wide when bit i is set),
    // bar first.
    void NarrowWide(unsigned mask, int count, int wide)
    {
        if (end_ - out_ < count) [[unlikely]]
            Grow(count);
        for (int i = 0; i < count; ++i)
            out_[i] = TStBarData{i % 2 == 0 ? Plain : Space, (mask >> i) & 1u ? wide : 1};
        out_ += count;
    }

private:
    void Grow(int atLeast)
    {
        const int written = int(out_ - data_);
        const int room = std::max(atLeast, written + 16);
        info_.Truncate(written);
        out_ = info_.Extend(room);
        data_ = out_ - written;
        end_ = out_ + room;
    }

    TStBarCodeInfo& info_;
    TStBarData* data_; // the list's first element
    TStBarData* out_;
    TStBarData* end_;
};

// The characters of each symbology as module-list elements, made once from
// the pattern tables.
struct ElementTables {
    TStBarData upc[3][10][7]; // sets L, G, R as plain bars and spaces
    TStBarData guardEnd[3];    // "101"
    TStBarData guardCentre[5]; // "01010"
    TStBarData guardUpcE[6];   // "010101"
    TStBarData code128[107][7];
    int code128Count[107];
    TStBarData code93[47][6];
    TStBarData code93Start[6];
    TStBarData code93Stop[7];
    TStBarData code39[44][10]; // with the space between characters
    unsigned interleaved2of5[10];
    unsigned codabar[20];
    unsigned code11[11];
    unsigned code11StartStop;

    ElementTables()
    {
        const char* const* sets[3] = {UpcL, UpcG, UpcR};
        for (int set = 0; set < 3; ++set)
            for (int d = 0; d < 10; ++d)
                for (int m = 0; m < 7; ++m)
                    upc[set][d][m] = sets[set][d][m] == '0' ? TStBarData{Space, 1} : TStBarData{Plain, 1};
        Guard("101", guardEnd);
        Guard("01010", guardCentre);
        Guard("010101", guardUpcE);
        for (int v = 0; v < 107; ++v)
            code128Count[v] = Widths(Code128[v], code128[v]);
        for (int v = 0; v < 47; ++v)
            Widths(Code93[v], code93[v]);
        Widths(Code93Start, code93Start);
        Widths(Code93Stop, code93Stop);
        for (int v = 0; v < 44; ++v) {
            for (int e = 0; e < 9; ++e)
                code39[v][e] = {e % 2 == 0 ? Plain : Space, Code39[v][e] == '1' ? 2 : 1};
            code39[v][9] = {Space, 1};
        }
        for (int v = 0; v < 10; ++v)
            interleaved2of5[v] = Mask(Interleaved2of5[v]);
        for (int v = 0; v < 20; ++v)
            codabar[v] = Mask(Codabar[v]);
        for (int v = 0; v < 11; ++v)
            code11[v] = Mask(Code11[v]);
        code11StartStop = Mask(Code11StartStop);
    }

    template <int N>
    static void Guard(const char* pattern, TStBarData (&out)[N])
    {
        for (int i = 0; i < N; ++i)
            out[i] = pattern[i] == '0' ? TStBarData{GuardSpace, 1} : TStBarData{GuardBar, 1};
    }
    // Element widths in modules, bar first.
    template <int N>
    static int Widths(const char* widths, TStBarData (&out)[N])
    {
        int i = 0;
        for (; widths[i] && i < N; ++i)
            out[i] = {i % 2 == 0 ? Plain : Space, widths[i] - '0'};
        return i;
    }
    static unsigned Mask(const char* pattern)
    {
        unsigned mask = 0;
        for (int i = 0; pattern[i]; ++i)
            if (pattern[i] == '1')
                mask |= 1u << i;
        return mask;
    }
};

const ElementTables& Elements()
{
    static const ElementTables tables;
    return tables;
}

constexpr int MaskLength(const char* pattern)
{
    int n = 0;
    while (pattern[n])
        ++n;
    return n;
}

} // namespace

int TStBarCode::WideModules() const
{
    // A wide element narrower than a narrow one cannot be read: take at least 1.
    return barNarrowToWideRatio_ < 1 ? 1 : barNarrowToWideRatio_;
}

void TStBarCode::BuildModules()
{
    if (loading_)
        return;
    barInfo_->ClearBars();
    if (text_.isEmpty())
        return;
    BuildMainSymbol(PrepareCode(text_));
    BuildSupplement();
}

void TStBarCode::BuildMainSymbol(const Prepared& prepared)
{
    // Every value (check and stop included) is known before the first module
    // goes in, so a rejected code leaves the list empty.
    SymbolValuesOf(prepared);
    const std::array<int, 2> checks = ChecksOfValues();
    const TStSymbolValues& v = values_;
    const ElementTables& t = Elements();
    // No symbology takes more than ten elements a value, plus its ends.
    BarWriter w(*barInfo_, 10 * (v.Count() + 3) + 16);
    const auto& L = t.upc[0];
    const auto& G = t.upc[1];
    const auto& R = t.upc[2];

    switch (barCodeType_) {
    case bcUPC_A:
        w.Copy(t.guardEnd);
        for (int i = 1; i <= 6; ++i)
            w.Copy(L[v.At(i)]);
        w.Copy(t.guardCentre);
        for (int i = 7; i <= 11; ++i)
            w.Copy(R[v.At(i)]);
        w.Copy(R[checks[0]]);
        w.Copy(t.guardEnd);
        break;
    case bcUPC_E: {
        const char* parity = UpcEParity[checks[0]];
        w.Copy(t.guardEnd);
        for (int p = 1; parity[p - 1]; ++p)
            w.Copy(parity[p - 1] == 'E' ? G[v.At(p)] : L[v.At(p)]);
        w.Copy(t.guardUpcE);
        break;
    }
    case bcEAN_8:
        w.Copy(t.guardEnd);
        for (int i = 1; i <= 4; ++i)
            w.Copy(L[v.At(i)]);
        w.Copy(t.guardCentre);
        for (int i = 5; i <= 7; ++i)
            w.Copy(R[v.At(i)]);
        w.Copy(R[checks[0]]);
        w.Copy(t.guardEnd);
        break;
    case bcEAN_13: {
        const char* parity = Ean13Parity[v.At(1)];
        w.Copy(t.guardEnd);
        for (int i = 2; i <= 7; ++i)
            w.Copy(parity[i - 2] == 'A' ? L[v.At(i)] : G[v.At(i)]);
        w.Copy(t.guardCentre);
        for (int i = 8; i <= 12; ++i)
            w.Copy(R[v.At(i)]);
        w.Copy(R[checks[0]]);
        w.Copy(t.guardEnd);
        break;
    }
    case bcInterleaved2of5: {
        if (checks[0] >= 0)
            values_.Append(checks[0]);
        const int wide = WideModules();
        w.Add(1, GuardBar);
        w.Add(1, GuardSpace);
        w.Add(1, GuardBar);
        w.Add(1, GuardSpace);
        for (int i = 1; i < v.Count(); i += 2) {
            // Bars from the first digit of the pair, spaces from the second.
            const unsigned bars = t.interleaved2of5[v.At(i)];
            const unsigned spaces = t.interleaved2of5[v.At(i + 1)];
            unsigned mask = 0;
            for (int e = 0; e < 5; ++e)
                mask |= ((bars >> e) & 1u) << (2 * e) | ((spaces >> e) & 1u) << (2 * e + 1);
            w.NarrowWide(mask, 10, wide);
        }
        w.Add(wide, GuardBar);
        w.Add(1, GuardSpace);
        w.Add(1, GuardBar);
        break;
    }
    case bcCodabar: {
        const int wide = WideModules();
        for (int i = 1; i <= v.Count(); ++i) {
            w.NarrowWide(t.codabar[v.At(i)], 7, wide);
            if (i < v.Count())
                w.Add(1, Space);
        }
        break;
    }
    case bcCode11: {
        for (int c : checks)
            if (c >= 0)
                values_.Append(c);
        const int wide = WideModules();
        const int n = MaskLength(Code11StartStop);
        w.NarrowWide(t.code11StartStop, n, wide);
        w.Add(1, Space);
        for (int i = 1; i <= v.Count(); ++i) {
            w.NarrowWide(t.code11[v.At(i)], 5, wide);
            w.Add(1, Space);
        }
        w.NarrowWide(t.code11StartStop, n, wide);
        break;
    }
    case bcCode39:
        for (int i = 1; i <= v.Count(); ++i)
            w.Copy(t.code39[v.At(i)]);
        break;
    case bcCode93:
        for (int c : checks)
            if (c >= 0)
                values_.Append(c);
        w.Copy(t.code93Start);
        for (int i = 1; i <= v.Count(); ++i)
            w.Copy(t.code93[v.At(i)]);
        w.Copy(t.code93Stop);
        break;
    case bcCode128:
        if (checks[0] >= 0)
            values_.Append(checks[0]);
        values_.Append(106);
        for (int i = 1; i <= v.Count(); ++i) {
            const int value = v.At(i);
            w.Copy(t.code128[value], t.code128Count[value]);
        }
        break;
    }
}

void TStBarCode::BuildSupplement()
{
    switch (barCodeType_) {
    case bcUPC_A:
    case bcUPC_E:
    case bcEAN_8:
    case bcEAN_13:
        break;
    default:
        return;
    }
    const int length = int(supplementalCode_.size());
    if (length != 2 && length != 5)
        return;
    SymbolValues(supplementalCode_);
    const TStSymbolValues& v = values_;
    int parity;
    if (length == 2)
        parity = (10 * v.At(1) + v.At(2)) % 4;
    else
        parity = (3 * (v.At(1) + v.At(3) + v.At(5)) + 9 * (v.At(2) + v.At(4))) % 10;
    BarWriter w(*barInfo_, 64);
    for (int i = 0; i < 7; ++i)
        w.Add(1, GapSpace);
    w.Pattern("1011", SupplementBar);
    const char* digits = length == 2 ? Supp2Parity[parity] : Supp5Parity[parity];
    for (int p = 1; digits[p - 1]; ++p) {
        const int digit = v.At(p);
        w.Pattern(digits[p - 1] == 'E' ? UpcG[digit] : UpcL[digit], SupplementBar);
        if (digits[p])
            w.Pattern("01", SupplementBar);
    }
}
