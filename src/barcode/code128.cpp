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

void Code128Converter::Reader::Skip(int n)
{
    const int fromFront = n < frontCount ? n : frontCount;
    if (fromFront == 1 && frontCount == 2)
        front[0] = front[1];
    frontCount -= fromFront;
    rest += n - fromFront;
}

void Code128Converter::Reader::PutInFront(char16_t c)
{
    if (frontCount == 1)
        front[1] = front[0];
    front[0] = c;
    ++frontCount;
}

void Code128Converter::Append(int value)
{
    values_->Append(value);
    ++added_;
}

int Code128Converter::DigitRunLength() const
{
    const int remaining = in_.Remaining();
    int n = 0;
    while (n < remaining && IsDigit(in_.Peek(n)))
        ++n;
    return n;
}

void Code128Converter::PadOddDigitRun()
{
    if (DigitRunLength() % 2 != 0)
        in_.PutInFront(u'0');
}

void Code128Converter::AddSetABValue()
{
    const int v = SetABValue(in_.Peek(0));
    if (v < 0)
        InvalidCharacter();
    Append(v);
    in_.Skip(1);
}

void Code128Converter::AddSetCValue()
{
    const int special = SpecialValue(in_.Peek(0));
    if (special >= 0) {
        Append(special);
        in_.Skip(1);
        return;
    }
    // A digit pair, or a last digit alone (which reads as "0d").
    const QChar first = in_.Peek(0);
    if (!IsDigit(first))
        InvalidCharacter();
    int value = first.unicode() - '0';
    int used = 1;
    if (in_.Remaining() > 1) {
        const QChar second = in_.Peek(1);
        if (!IsDigit(second))
            InvalidCharacter();
        value = value * 10 + (second.unicode() - '0');
        used = 2;
    }
    Append(value);
    in_.Skip(used);
}

int Code128Converter::Code128Values(char16_t start, QStringView code, TStSymbolValues& values)
{
    in_ = Reader{};
    in_.rest = reinterpret_cast<const char16_t*>(code.utf16());
    in_.end = in_.rest + code.size();
    if (start)
        in_.PutInFront(start);
    values_ = &values;
    added_ = 0;
    set_ = subset_;
    pad_ = subset_ == Code128Set::C;

    while (in_.Remaining() > 0) {
        if (pad_ && IsDigit(in_.Peek(0))) {
            pad_ = false;
            PadOddDigitRun();
        }
        if (extendedSyntax_ && in_.Peek(0) == QLatin1Char('\\') && in_.Remaining() > 1) {
            char16_t next = in_.Peek(1).unicode();
            if (next >= 'a' && next <= 'c')
                next = char16_t(next - 'a' + 'A');
            if (next == 'A' && set_ != Code128Set::A) {
                Append(CodeA);
                set_ = Code128Set::A;
                in_.Skip(2);
                continue;
            }
            if (next == 'B' && set_ != Code128Set::B) {
                Append(CodeB);
                set_ = Code128Set::B;
                in_.Skip(2);
                continue;
            }
            if (next == 'C' && set_ != Code128Set::C) {
                Append(CodeC);
                set_ = Code128Set::C;
                pad_ = true;
                in_.Skip(2);
                continue;
            }
            if (next == '\\') {
                Append(BackslashValue);
                in_.Skip(2);
                continue;
            }
            // Not an escape: drop the backslash, take what follows as it stands.
            in_.Skip(1);
        }
        if (set_ == Code128Set::C)
            AddSetCValue();
        else
            AddSetABValue();
    }
    values_ = nullptr;
    return added_;
}
