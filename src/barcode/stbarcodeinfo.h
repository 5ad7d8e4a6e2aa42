#pragma once
// The module list of a linear symbol (bars and spaces with their widths in
// modules and what kind of element each is), the buffer of symbol values an
// encoder fills, and the errors the encoders raise.

#include "platform/exception.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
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

// One element of the module list. Plain data without member initialisers,
// so the encoder can make room for a symbol without clearing it first;
// TStBarData{} is still all zero.
struct TStBarData {
    TStBarKindSet Kind;
    std::int32_t Modules;

    bool operator==(const TStBarData&) const = default;
};

// Makes room in a vector without writing to it: every element is written
// before it is read.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

static_assert(std::is_trivial_v<TStBarData>);
using TStBarList = std::vector<TStBarData, DefaultInitAllocator<TStBarData>>;

// The module list of the current symbol, kept left to right.
class TStBarCodeInfo {
public:
    TStBarCodeInfo() = default;
    virtual ~TStBarCodeInfo() { ClearBars(); }

    void AddBar(std::int32_t modules, TStBarKindSet kind) { bars_.push_back({kind, modules}); }
    void ClearBars() { bars_.clear(); }
    int Count() const { return int(bars_.size()); }
    const TStBarData& Bars(int index) const { return bars_.at(std::size_t(index)); }
    const TStBarList& Items() const { return bars_; }
    // For the encoder: room for `count` more elements, written in place;
    // Truncate then drops what was not written.
    TStBarData* Extend(int count)
    {
        const std::size_t old = bars_.size();
        bars_.resize(old + std::size_t(count));
        return bars_.data() + old;
    }
    void Truncate(int count) { bars_.resize(std::size_t(count)); }

private:
    TStBarList bars_;
};

// The values of a symbol's characters at positions 1 to 255; a position past
// the count reads 0.
class TStSymbolValues {
public:
    static constexpr int Capacity = 255;

    // Nothing is cleared: a position past the count reads 0 whatever it holds.
    void Clear() { count_ = 0; }
    // Appends a value; more than the buffer holds is a range-check error.
    void Append(int value)
    {
        if (count_ >= Capacity)
            throw ERangeError(QStringLiteral("Range check error"));
        values_[std::size_t(++count_)] = std::uint8_t(value);
    }
    int At(int position) const
    {
        return position >= 1 && position <= count_ ? values_[std::size_t(position)] : 0;
    }
    int Count() const { return count_; }

private:
    std::array<std::uint8_t, Capacity + 1> values_{};
    int count_ = 0;
};
