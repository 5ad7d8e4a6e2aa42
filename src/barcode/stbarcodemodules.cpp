// Symbol values to the module list: start, data, check, stop and guard
// patterns of each symbology, and the UPC/EAN supplement.

#include "barcode/stbarcode.h"
#include "barcode/stbarcodetables.h"

using namespace StBarCodeTables;

namespace {

constexpr TStBarKindSet Plain = BarKinds({bkBar});
constexpr TStBarKindSet Space = BarKinds({bkSpace});
constexpr TStBarKindSet GuardBar = BarKinds({bkBar, bkGuard});
constexpr TStBarKindSet GuardSpace = BarKinds({bkSpace, bkGuard});
constexpr TStBarKindSet SupplementBar = BarKinds({bkLoweredBar, bkSupplement});
constexpr TStBarKindSet GapSpace = BarKinds({bkSpace, bkGap});

} // namespace

void TStBarCode::AddPattern(const char* pattern, TStBarKindSet kinds)
{
    constexpr TStBarKindSet barBits = BarKinds({bkBar, bkLoweredBar});
    for (const char* p = pattern; *p; ++p) {
        if (*p == '0')
            barInfo_->AddBar(1, TStBarKindSet((kinds & ~barBits) | BarKinds({bkSpace})));
        else
            barInfo_->AddBar(*p - '0', kinds);
    }
}

void TStBarCode::AddParityDigits(const char* parity)
{
    for (int p = 1; parity[p - 1]; ++p) {
        const int digit = values_.At(p);
        AddPattern(parity[p - 1] == 'E' ? UpcG[digit] : UpcL[digit], Plain);
    }
}

void TStBarCode::AddSupplementDigits(const char* parity)
{
    for (int p = 1; parity[p - 1]; ++p) {
        const int digit = values_.At(p);
        AddPattern(parity[p - 1] == 'E' ? UpcG[digit] : UpcL[digit], SupplementBar);
        if (parity[p])
            AddPattern("01", SupplementBar);
    }
}

void TStBarCode::AddWidthString(const char* widths)
{
    for (int i = 0; widths[i]; ++i)
        barInfo_->AddBar(widths[i] - '0', i % 2 == 0 ? Plain : Space);
}

int TStBarCode::WideModules() const
{
    // A wide element narrower than a narrow one cannot be read: take at least 1.
    return barNarrowToWideRatio_ < 1 ? 1 : barNarrowToWideRatio_;
}

void TStBarCode::AddNarrowWide(const char* pattern)
{
    const int wide = WideModules();
    for (int i = 0; pattern[i]; ++i)
        barInfo_->AddBar(pattern[i] == '1' ? wide : 1, i % 2 == 0 ? Plain : Space);
}

void TStBarCode::BuildModules()
{
    if (loading_)
        return;
    barInfo_->ClearBars();
    if (text_.isEmpty())
        return;
    BuildMainSymbol(PreparedCode(text_));
    BuildSupplement();
}

void TStBarCode::BuildMainSymbol(const QString& prepared)
{
    // Every value (check and stop included) is known before the first module
    // goes in, so a rejected code leaves the list empty.
    SymbolValues(prepared);
    const std::array<int, 2> checks = ChecksOfValues();
    const TStSymbolValues& v = values_;

    switch (barCodeType_) {
    case bcUPC_A:
        AddPattern("101", GuardBar);
        for (int i = 1; i <= 6; ++i)
            AddPattern(UpcL[v.At(i)], Plain);
        AddPattern("01010", GuardBar);
        for (int i = 7; i <= 11; ++i)
            AddPattern(UpcR[v.At(i)], Plain);
        AddPattern(UpcR[checks[0]], Plain);
        AddPattern("101", GuardBar);
        break;
    case bcUPC_E:
        AddPattern("101", GuardBar);
        AddParityDigits(UpcEParity[checks[0]]);
        AddPattern("010101", GuardBar);
        break;
    case bcEAN_8:
        AddPattern("101", GuardBar);
        for (int i = 1; i <= 4; ++i)
            AddPattern(UpcL[v.At(i)], Plain);
        AddPattern("01010", GuardBar);
        for (int i = 5; i <= 7; ++i)
            AddPattern(UpcR[v.At(i)], Plain);
        AddPattern(UpcR[checks[0]], Plain);
        AddPattern("101", GuardBar);
        break;
    case bcEAN_13: {
        const char* parity = Ean13Parity[v.At(1)];
        AddPattern("101", GuardBar);
        for (int i = 2; i <= 7; ++i)
            AddPattern(parity[i - 2] == 'A' ? UpcL[v.At(i)] : UpcG[v.At(i)], Plain);
        AddPattern("01010", GuardBar);
        for (int i = 8; i <= 12; ++i)
            AddPattern(UpcR[v.At(i)], Plain);
        AddPattern(UpcR[checks[0]], Plain);
        AddPattern("101", GuardBar);
        break;
    }
    case bcInterleaved2of5: {
        if (checks[0] >= 0)
            values_.Append(checks[0]);
        const int wide = WideModules();
        barInfo_->AddBar(1, GuardBar);
        barInfo_->AddBar(1, GuardSpace);
        barInfo_->AddBar(1, GuardBar);
        barInfo_->AddBar(1, GuardSpace);
        for (int i = 1; i < v.Count(); i += 2) {
            const char* bars = Interleaved2of5[v.At(i)];
            const char* spaces = Interleaved2of5[v.At(i + 1)];
            for (int e = 0; e < 5; ++e) {
                barInfo_->AddBar(bars[e] == '1' ? wide : 1, Plain);
                barInfo_->AddBar(spaces[e] == '1' ? wide : 1, Space);
            }
        }
        barInfo_->AddBar(wide, GuardBar);
        barInfo_->AddBar(1, GuardSpace);
        barInfo_->AddBar(1, GuardBar);
        break;
    }
    case bcCodabar:
        for (int i = 1; i <= v.Count(); ++i) {
            AddNarrowWide(Codabar[v.At(i)]);
            if (i < v.Count())
                barInfo_->AddBar(1, Space);
        }
        break;
    case bcCode11:
        for (int c : checks)
            if (c >= 0)
                values_.Append(c);
        AddNarrowWide(Code11StartStop);
        barInfo_->AddBar(1, Space);
        for (int i = 1; i <= v.Count(); ++i) {
            AddNarrowWide(Code11[v.At(i)]);
            barInfo_->AddBar(1, Space);
        }
        AddNarrowWide(Code11StartStop);
        break;
    case bcCode39:
        for (int i = 1; i <= v.Count(); ++i) {
            const char* pattern = Code39[v.At(i)];
            for (int e = 0; pattern[e]; ++e)
                barInfo_->AddBar(pattern[e] == '1' ? 2 : 1, e % 2 == 0 ? Plain : Space);
            barInfo_->AddBar(1, Space);
        }
        break;
    case bcCode93:
        for (int c : checks)
            if (c >= 0)
                values_.Append(c);
        AddWidthString(Code93Start);
        for (int i = 1; i <= v.Count(); ++i)
            AddWidthString(Code93[v.At(i)]);
        AddWidthString(Code93Stop);
        break;
    case bcCode128:
        if (checks[0] >= 0)
            values_.Append(checks[0]);
        values_.Append(106);
        for (int i = 1; i <= v.Count(); ++i)
            AddWidthString(Code128[v.At(i)]);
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
    for (int i = 0; i < 7; ++i)
        barInfo_->AddBar(1, GapSpace);
    AddPattern("1011", SupplementBar);
    AddSupplementDigits(length == 2 ? Supp2Parity[parity] : Supp5Parity[parity]);
}
