#pragma once
// The module list of a linear symbol (bars and spaces with their widths in
// modules and what kind of element each is), the buffer of symbol values an
// encoder fills, and the errors the encoders raise.

#include "platform/exception.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// An exception that also carries a numeric error code.
class EStException : public Exception {
public:
    explicit EStException(QString message, int errorCode = 0)
        : Exception(std::move(message)), errorCode_(errorCode) {}
    QString className() const override { return QStringLiteral("EStException"); }
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

STAVORA_DECLARE_EXCEPTION(EStBarCodeError, EStException)

// The runtime's range-check failure (a buffer index past its end).

// The bit numbers of a module's kind set. Bit 3 is unused.
enum TStBarKind : std::uint8_t {
    bkSpace = 0,
    bkBar = 1,
    bkLoweredBar = 2, // a supplement bar whose top lies a quarter of the bar height lower
    bkGuard = 4,      // drawn taller when tall guard bars are on
    bkSupplement = 5, // measured into the supplement's width
    bkGap = 6,        // the space between main symbol and supplement
};

using TStBarKindSet = std::uint8_t;

constexpr TStBarKindSet BarKinds(std::initializer_list<TStBarKind> kinds)
{
    TStBarKindSet s = 0;
    for (TStBarKind k : kinds)
        s = TStBarKindSet(s | (1u << k));
    return s;
}

constexpr bool HasKind(TStBarKindSet set, TStBarKind kind) { return (set >> kind) & 1u; }

// One element of the module list.
struct TStBarData {
    TStBarKindSet Kind = 0;
    std::int32_t Modules = 0;

    bool operator==(const TStBarData&) const = default;
};

// The module list of the current symbol, kept left to right.
class TStBarCodeInfo {
public:
    TStBarCodeInfo() = default;
    virtual ~TStBarCodeInfo() { ClearBars(); }

    void AddBar(std::int32_t modules, TStBarKindSet kind) { bars_.push_back({kind, modules}); }
    void ClearBars() { bars_.clear(); }
    int Count() const { return int(bars_.size()); }
    const TStBarData& Bars(int index) const { return bars_.at(std::size_t(index)); }
    const std::vector<TStBarData>& Items() const { return bars_; }

private:
    std::vector<TStBarData> bars_;
};

// The values of a symbol's characters at positions 1 to 255; a position past
// the count reads 0.
class TStSymbolValues {
public:
    static constexpr int Capacity = 255;

    void Clear()
    {
        values_.fill(0);
        count_ = 0;
    }
    // Appends a value; more than the buffer holds is a range-check error.
    void Append(int value)
    {
        if (count_ >= Capacity)
            throw ERangeError(QStringLiteral("Range check error"));
        values_[std::size_t(++count_)] = std::uint8_t(value);
    }
    int At(int position) const
    {
        return position >= 1 && position <= Capacity ? values_[std::size_t(position)] : 0;
    }
    int Count() const { return count_; }

private:
    std::array<std::uint8_t, Capacity + 1> values_{};
    int count_ = 0;
};
