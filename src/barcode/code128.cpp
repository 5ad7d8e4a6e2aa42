#include "barcode/code128.h"

namespace {

constexpr int CodeA = 101;
constexpr int CodeB = 100;
constexpr int CodeC = 99;
constexpr int BackslashValue = 60;

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

[[noreturn]] void InvalidCharacter() { throw EStBarCodeError(QStringLiteral("Invalid character")); }

} // namespace

int Code128Converter::SetABValue(QChar c)
{
    const int ch = c.unicode();
    if (ch >= 32 && ch <= 126)
        return ch - 32;
    if (ch < 32)
        return ch + 64;
    return SpecialValue(c);
}

int Code128Converter::SpecialValue(QChar c)
{
    // 130 and 133 both give SHIFT; 131 FNC 2, 132 FNC 3, 134 CODE B / FNC 4,
    // 135 CODE C, 136 to 138 the start characters, 139 STOP.
    switch (c.unicode()) {
    case 130: return 98;
    case 131: return 97;
    case 132: return 96;
    case 133: return 98;
    case 134: return 100;
    case 135: return 99;
    case 136: return 103;
    case 137: return 104;
    case 138: return 105;
    case 139: return 106;
    default: return -1;
    }
}

void Code128Converter::Append(int value)
{
    values_->Append(value);
    ++added_;
}

int Code128Converter::DigitRunLength(int pos) const
{
    int n = 0;
    while (pos + n <= code_.size() && IsDigit(At(pos + n)))
        ++n;
    return n;
}

bool Code128Converter::PadOddDigitRun(int pos)
{
    if (DigitRunLength(pos) % 2 == 0)
        return false;
    code_.insert(pos - 1, QLatin1Char('0'));
    return true;
}

void Code128Converter::AddSetABValue()
{
    const int v = SetABValue(At(pos_));
    if (v < 0)
        InvalidCharacter();
    Append(v);
    ++pos_;
}

void Code128Converter::AddSetCValue()
{
    const int special = SpecialValue(At(pos_));
    if (special >= 0) {
        Append(special);
        ++pos_;
        return;
    }
    // A digit pair, or a last digit alone (which reads as "0d").
    const QChar first = At(pos_);
    if (!IsDigit(first))
        InvalidCharacter();
    int value = first.unicode() - '0';
    int used = 1;
    if (pos_ < code_.size()) {
        const QChar second = At(pos_ + 1);
        if (!IsDigit(second))
            InvalidCharacter();
        value = value * 10 + (second.unicode() - '0');
        used = 2;
    }
    Append(value);
    pos_ += used;
}

int Code128Converter::Code128Values(const QString& code, TStSymbolValues& values)
{
    code_ = code;
    values_ = &values;
    pos_ = 1;
    added_ = 0;
    set_ = subset_;
    pad_ = subset_ == Code128Set::C;

    while (pos_ <= code_.size()) {
        if (pad_ && IsDigit(At(pos_))) {
            pad_ = false;
            PadOddDigitRun(pos_);
        }
        if (extendedSyntax_ && At(pos_) == QLatin1Char('\\') && pos_ < code_.size()) {
            char16_t next = At(pos_ + 1).unicode();
            if (next >= 'a' && next <= 'c')
                next = char16_t(next - 'a' + 'A');
            if (next == 'A' && set_ != Code128Set::A) {
                Append(CodeA);
                set_ = Code128Set::A;
                pos_ += 2;
                continue;
            }
            if (next == 'B' && set_ != Code128Set::B) {
                Append(CodeB);
                set_ = Code128Set::B;
                pos_ += 2;
                continue;
            }
            if (next == 'C' && set_ != Code128Set::C) {
                Append(CodeC);
                set_ = Code128Set::C;
                pad_ = true;
                pos_ += 2;
                continue;
            }
            if (next == '\\') {
                Append(BackslashValue);
                pos_ += 2;
                continue;
            }
            // Not an escape: drop the backslash, take what follows as it stands.
            ++pos_;
        }
        if (set_ == Code128Set::C)
            AddSetCValue();
        else
            AddSetABValue();
    }
    values_ = nullptr;
    return added_;
}
