// Content to symbol values, check characters and the human-readable line.

#include "barcode/code128.h"
#include "barcode/stbarcode.h"
#include "barcode/stbarcodetables.h"

namespace {

// Turns a code's text into the values of its symbol characters, the check characters and the line
// printed under the bars. PrepareCode adds the start, stop or padding characters a symbology
// needs, and SymbolValuesOf converts each character into values_ through the per-symbology value
// functions, at positions counted from 1. ChecksOfValues then reads values_ to derive up to two
// checks. HumanReadableLine reuses both paths through ComputeChecks and PreparedCode. values_ is
// shared, so each ComputeChecks call overwrites the values left by an earlier SymbolValues call.
// Characters that cannot be encoded, and overflow of the value buffer, raise exceptions.
[[noreturn]] void InvalidCharacter() { throw EStBarCodeError(QStringLiteral("Invalid character")); }

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Each character converts as a one-character integer would.
int DigitValue(QChar c)
{
    if (!IsDigit(c))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - '0';
}

// Digits map to 0-9, the six punctuation characters to 10-15 and the start/stop letters to 16-19
// in either case, so 'b' gives 17; anything else throws EStBarCodeError.
int CodabarValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    switch (u) {
    case '-': return 10;
    case '$': return 11;
    case ':': return 12;
    case '/': return 13;
    case '.': return 14;
    case '+': return 15;
    case 'A': case 'a': return 16;
    case 'B': case 'b': return 17;
    case 'C': case 'c': return 18;
    case 'D': case 'd': return 19;
    default: InvalidCharacter();
    }
}

// Only digits and '-' (value 10) exist in Code 11; every other character throws.
int Code11Value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u == '-')
        return 10;
    InvalidCharacter();
}

// Code 39 and Code 93 share their first 43 characters.
int Code39Value(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    switch (u) {
    case '-': return 36;
    case '.': return 37;
    case ' ': return 38;
    case '$': return 39;
    case '/': return 40;
    case '+': return 41;
    case '%': return 42;
    case '*': return 43;
    // -1 leaves the decision to the caller; 'K', for example, gives 'K' - 'A' + 10 = 20.
    default: return -1;
    }
}

// The first character of a two-character table entry selects a shift value from 43 to 46; any
// character other than '$', '%' or '/' counts as '+'.
int Code93ShiftValue(char shift)
{
    switch (shift) {
    case '$': return 43;
    case '%': return 44;
    case '/': return 45;
    default: return 46; // '+'
    }
}

// Weighted sum with weights 1..maxWeight counted from the right, restarting,
// over values 1 to n and then `extra` values (a check already computed).
int RightWeightedSum(const TStSymbolValues& values, int n, const int* extra, int extraCount, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    const auto add = [&](int v) {
        sum += v * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    };
    // The extra values sit right of value n, so they take the lowest weights first. With values
    // 1,2,3, no extra and maxWeight 10, the sum is 3*1 + 2*2 + 1*3 = 10.
    for (int i = extraCount - 1; i >= 0; --i)
        add(extra[i]);
    for (int i = n; i >= 1; --i)
        add(values.At(i));
    return sum;
}

// The outer % 10 turns a sum that is already a multiple of ten into check 0 rather than 10; a sum
// of 57 gives 3.
int Mod10Check(int sum) { return (10 - sum % 10) % 10; }

// The UPC/EAN check over `count` digits: weight 3 on the digit next to the
// check digit, alternating with 1 towards the left.
int GtinCheck(const TStSymbolValues& v, int first, int count)
{
    int sum = 0;
    // Digits 1,2,3 with count 3 take weights 3,1,3, giving 14 and check 6.
    for (int i = 0; i < count; ++i)
        sum += v.At(first + i) * ((count - 1 - i) % 2 == 0 ? 3 : 1);
    return Mod10Check(sum);
}

} // namespace

namespace {

// Calls f with each character of a prepared code in turn.
template <class F>
void ForEachChar(QStringView body, char16_t prefix, char16_t suffix, F f)
{
    // A zero prefix or suffix means there is none.
    if (prefix)
        f(QChar(prefix));
    for (QChar c : body)
        f(c);
    if (suffix)
        f(QChar(suffix));
}

} // namespace

int TStBarCode::SymbolValues(const QString& text) { return SymbolValuesOf(Prepared{0, text, 0}); }

int TStBarCode::SymbolValuesOf(const Prepared& text)
{
    // Only the count is reset; stale bytes past it read as 0 through At.
    values_.Clear();
    const auto each = [&text](auto f) { ForEachChar(text.body, text.prefix, text.suffix, f); };
    switch (barCodeType_) {
    case bcUPC_A:
    case bcUPC_E:
    case bcEAN_8:
    case bcEAN_13:
    case bcInterleaved2of5:
        // A non-digit in these numeric symbologies throws EConvertError from DigitValue.
        each([this](QChar c) { values_.Append(DigitValue(c)); });
        break;
    case bcCodabar:
        each([this](QChar c) { values_.Append(CodabarValue(c)); });
        break;
    case bcCode11:
        each([this](QChar c) { values_.Append(Code11Value(c)); });
        break;
    case bcCode39:
        each([this](QChar c) {
            const int v = Code39Value(c.unicode());
            if (v < 0)
                InvalidCharacter();
            values_.Append(v);
        });
        break;
    case bcCode93:
        each([this](QChar c) {
            // Characters past 127 have no table entry, so they raise the same error as a full
            // value buffer.
            if (c.unicode() > 127)
                throw ERangeError(QStringLiteral("Range check error"));
            const char* entry = StBarCodeTables::Code93Ascii[c.unicode()];
            // A one-character entry is encoded directly, while a two-character entry becomes a
            // shift value followed by the value of its second character.
            if (entry[1] == '\0') {
                values_.Append(Code39Value(char16_t(entry[0])));
            } else {
                values_.Append(Code93ShiftValue(entry[0]));
                values_.Append(Code39Value(char16_t(entry[1])));
            }
        });
        break;
    case bcCode128: {
        // Only a start character is ever put in front of Code 128.
        const Code128Set set = code128Subset_ == csCodeA   ? Code128Set::A
                               : code128Subset_ == csCodeB ? Code128Set::B
                                                           : Code128Set::C;
        Code128Converter(set, extendedSyntax_).Code128Values(text.prefix, text.body, values_);
        break;
    }
    }
    return values_.Count();
}

int TStBarCode::UpcECheckDigit() const
{
    // The check digit of the code expanded to its UPC-A form (number system 0).
    const auto d = [this](int i) { return values_.At(i); };
    int a[11] = {0};
    const int last = d(6);
    // The sixth digit chooses where the others land in the expanded form. Digits 1,2,3,4,5,0 give
    // {0,1,2,0,0,0,0,0,3,4,5}, whose weighted sum is 35, so the check is 5.
    if (last <= 2) {
        const int e[11] = {0, d(1), d(2), last, 0, 0, 0, 0, d(3), d(4), d(5)};
        std::copy(std::begin(e), std::end(e), a);
    } else if (last == 3) {
        const int e[11] = {0, d(1), d(2), d(3), 0, 0, 0, 0, 0, d(4), d(5)};
        std::copy(std::begin(e), std::end(e), a);
    } else if (last == 4) {
        const int e[11] = {0, d(1), d(2), d(3), d(4), 0, 0, 0, 0, 0, d(5)};
        std::copy(std::begin(e), std::end(e), a);
    } else {
        const int e[11] = {0, d(1), d(2), d(3), d(4), d(5), 0, 0, 0, 0, last};
        std::copy(std::begin(e), std::end(e), a);
    }
    int sum = 0;
    // Index 0, the number system digit, takes weight 3 and the weights alternate from there.
    for (int i = 0; i < 11; ++i)
        sum += a[i] * (i % 2 == 0 ? 3 : 1);
    return Mod10Check(sum);
}

std::array<int, 2> TStBarCode::ChecksOfValues()
{
    std::array<int, 2> checks{-1, -1};
    const int n = values_.Count();

    switch (barCodeType_) {
    case bcUPC_A:
        // With 11 digits the check is computed; otherwise the given twelfth digit is used as the
        // check as it stands, and it reads 0 if the code is shorter.
        checks[0] = n == 11 ? GtinCheck(values_, 1, 11) : values_.At(12);
        break;
    case bcUPC_E:
        checks[0] = UpcECheckDigit();
        break;
    case bcEAN_8:
        checks[0] = n == 7 ? GtinCheck(values_, 1, 7) : values_.At(8);
        break;
    case bcEAN_13:
        checks[0] = n == 12 ? GtinCheck(values_, 1, 12) : values_.At(13);
        break;
    case bcInterleaved2of5:
        if (addCheckChar_)
            checks[0] = GtinCheck(values_, 1, n);
        break;
    case bcCodabar:
    case bcCode39:
        break;
    case bcCode11:
    case bcCode93:
        // Code 93's C and K, like Code 128's check character, are part of
        // the symbol: without them no reader decodes it, so AddCheckChar
        // only governs the optional checks of the other symbologies.
        if (addCheckChar_ || barCodeType_ == bcCode93) {
            const bool c11 = barCodeType_ == bcCode11;
            const int mod = c11 ? 11 : 47;
            // For Code 11 with values 1,2,3, C = (3 + 4 + 3) % 11 = 10, and K = (10*1 + 3*2 + 2*3
            // + 1*4) % 11 = 4, since C takes the lowest weight in K.
            checks[0] = RightWeightedSum(values_, n, nullptr, 0, c11 ? 10 : 20) % mod;
            checks[1] = RightWeightedSum(values_, n, &checks[0], 1, c11 ? 9 : 15) % mod;
        }
        break;
    case bcCode128:
        if (n > 0) {
            // The start value and the first data value both take weight 1, and each later value at
            // position i+1 takes weight i. Values 104, 33, 34 give 104 + 33 + 68 = 205, and 205 %
            // 103 = 102.
            int sum = values_.At(1);
            for (int i = 1; i < n; ++i)
                sum += values_.At(i + 1) * i;
            checks[0] = sum % 103;
        }
        break;
    }
    return checks;
}

std::array<int, 2> TStBarCode::ComputeChecks(const QString& text)
{
    // values_ is overwritten here.
    SymbolValues(text);
    return ChecksOfValues();
}

TStBarCode::Prepared TStBarCode::PrepareCode(QStringView code) const
{
    Prepared p{0, code, 0};
    switch (barCodeType_) {
    case bcInterleaved2of5:
        // Digits go in pairs: with a check digit to come the data must be odd.
        if ((code.size() % 2 == 0) == addCheckChar_)
            p.prefix = u'0';
        break;
    case bcCode39:
        if (!code.startsWith(QLatin1Char('*')))
            p.prefix = u'*';
        // A lone star both starts and ends the code.
        if (!(code.endsWith(QLatin1Char('*')) || (code.isEmpty() && p.prefix)))
            p.suffix = u'*';
        break;
    case bcCode128: {
        const char16_t first = code.isEmpty() ? 0 : code.at(0).unicode();
        // A code whose first character is already 136 to 138 keeps it as its start character.
        // Otherwise, an empty code included, the start for the chosen subset is added.
        if (first < 136 || first > 138)
            p.prefix = char16_t(136 + int(code128Subset_));
        break;
    }
    default:
        break;
    }
    return p;
}

QString TStBarCode::PreparedCode(const QString& code) const
{
    const Prepared p = PrepareCode(code);
    QString s;
    // Room for the body plus at most a prefix and a suffix.
    s.reserve(code.size() + 2);
    ForEachChar(p.body, p.prefix, p.suffix, [&s](QChar c) { s.append(c); });
    return s;
}

QString TStBarCode::HumanReadableLine()
{
    const QString code = text_;
    const auto padded = [](QString s, int length) {
        while (s.size() < length)
            s.append(QLatin1Char('0'));
        return s;
    };
    const auto withCheck = [&](int length) {
        QString s = code.left(length);
        // A code one character short, such as seven digits for EAN-8, gets its computed check
        // appended. Shorter codes are only padded with '0', with no check.
        if (code.size() == length - 1)
            s.append(QChar(char16_t('0' + ComputeChecks(code)[0])));
        return padded(s, length);
    };
    const auto withoutEnds = [this](const QString& s) {
        // qMax keeps a string shorter than two characters from giving a negative length; such a
        // string yields an empty result.
        return showGuardChars_ ? s : s.mid(1, qMax(0, int(s.size()) - 2));
    };

    switch (barCodeType_) {
    case bcUPC_A: return withCheck(12);
    // UPC-E shows only its six data digits, padded with '0'.
    case bcUPC_E: return padded(code.left(6), 6);
    case bcEAN_8: return withCheck(8);
    case bcEAN_13: return withCheck(13);
    case bcInterleaved2of5: {
        // Show the digits the symbol carries, the check digit included.
        const QString prepared = PreparedCode(code);
        if (!addCheckChar_)
            return prepared;
        try {
            return prepared + QChar(char16_t('0' + ComputeChecks(prepared)[0]));
        } catch (const Exception&) {
            return prepared; // a rejected code still shows what was given
        }
    }
    case bcCodabar: return withoutEnds(code);
    case bcCode11: return code;
    case bcCode39: return withoutEnds(PreparedCode(code));
    case bcCode93:
    case bcCode128: {
        QString s;
        s.reserve(code.size());
        for (int i = 0; i < code.size(); ++i) {
            const QChar c = code.at(i);
            // Under extended syntax a subset switch such as "\B" shows as two spaces and an
            // escaped backslash as " \". Either way the line keeps one character per input
            // character.
            if (barCodeType_ == bcCode128 && extendedSyntax_ && c == QLatin1Char('\\') && i + 1 < code.size()) {
                const char16_t next = code.at(i + 1).unicode();
                if (next == 'A' || next == 'B' || next == 'C' || next == 'a' || next == 'b' || next == 'c') {
                    s.append(QStringLiteral("  "));
                    ++i;
                    continue;
                }
                if (next == '\\') {
                    s.append(QStringLiteral(" \\"));
                    ++i;
                    continue;
                }
            }
            // Control characters show as spaces in both Code 93 and Code 128.
            s.append(c.unicode() < 32 ? QChar(QLatin1Char(' ')) : c);
        }
        return s;
    }
    }
    // Any type not handled above shows its text unchanged.
    return code;
}
