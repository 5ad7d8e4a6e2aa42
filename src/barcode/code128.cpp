/*
 * Turns text into Code 128 symbol values, appended to a TStSymbolValues, while set_ tracks the
 * current code set. Code128Values reads the input through a small Reader that can put up to two
 * characters in front of the text; the optional start character goes there. It handles the
 * backslash escapes of the extended syntax, then gives each position to AddSpecial for characters
 * 130 to 139, or else to the set C or the set A/B routine. Those routines shift a single character
 * of the other set, switch set for a run, and leave set C for anything but a digit pair.
 * Code128Values returns the number of values it added.
 */
#include "barcode/code128.h"

namespace {

constexpr int CodeA = 101;
constexpr int CodeB = 100;
constexpr int CodeC = 99;
// A backslash is character 92, so its value in sets A and B is 92 - 32 = 60.
constexpr int BackslashValue = 60;
constexpr int Shift = 98;

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

[[noreturn]] void InvalidCharacter() { throw EStBarCodeError(QStringLiteral("Invalid character")); }

} // namespace

int Code128Converter::SetValue(Code128Set set, QChar c)
{
    const int ch = c.unicode();
    // In set A, control characters 0 to 31 map to 64 to 95 and characters 32 to 95 map to 0 to 63:
    // '\r' (13) gives 77, and 'a' (97) gives -1.
    if (set == Code128Set::A) {
        if (ch < 32)
            return ch + 64;
        return ch <= 95 ? ch - 32 : -1;
    }
    // In any set other than A, characters 32 to 127 map to 0 to 95, so 'a' gives 65 and control
    // characters give -1.
    return ch >= 32 && ch <= 127 ? ch - 32 : -1;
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
    // Front characters are used up first, then the text. With two in front, Skip(1) moves front[1]
    // into front[0] and leaves rest where it is.
    const int fromFront = n < frontCount ? n : frontCount;
    if (fromFront == 1 && frontCount == 2)
        front[0] = front[1];
    frontCount -= fromFront;
    rest += n - fromFront;
}

void Code128Converter::Reader::PutInFront(char16_t c)
{
    // The new character becomes the first to be read, and the one already in front moves behind
    // it.
    if (frontCount == 1)
        front[1] = front[0];
    front[0] = c;
    ++frontCount;
}

void Code128Converter::Append(int value)
{
    values_->Append(value);
    // added_ counts only the values added by the current Code128Values call.
    ++added_;
}

void Code128Converter::SwitchTo(Code128Set set)
{
    Append(set == Code128Set::A ? CodeA : set == Code128Set::B ? CodeB : CodeC);
    set_ = set;
}

bool Code128Converter::AddSpecial()
{
    const char16_t c = in_.Peek(0).unicode();
    const int value = SpecialValue(QChar(c));
    if (value < 0)
        return false;
    Append(value);
    in_.Skip(1);
    // The set the reader of the symbol is in after it.
    if (c >= 136 && c <= 138)
        set_ = c == 136 ? Code128Set::A : c == 137 ? Code128Set::B : Code128Set::C;
    else if (c == 135)
        set_ = Code128Set::C;
    else if (c == 134 && set_ != Code128Set::B)
        set_ = Code128Set::B; // in set B the same value is FNC 4
    return true;
}

void Code128Converter::AddSetABValue()
{
    const QChar c = in_.Peek(0);
    int v = SetValue(set_, c);
    if (v >= 0) {
        Append(v);
        in_.Skip(1);
        return;
    }
    const Code128Set other = set_ == Code128Set::A ? Code128Set::B : Code128Set::A;
    v = SetValue(other, c);
    if (v < 0)
        InvalidCharacter();
    // One character of the other set is shifted; a run of them changes set.
    const bool run = in_.Remaining() > 1 && SetValue(set_, in_.Peek(1)) < 0 && SetValue(other, in_.Peek(1)) >= 0;
    if (run)
        SwitchTo(other);
    else
        Append(Shift);
    Append(v);
    in_.Skip(1);
}

void Code128Converter::AddSetCValue()
{
    const QChar first = in_.Peek(0);
    // "12" gives the value 12. A "1" at the end of the text, or "1a", leaves set C.
    if (IsDigit(first) && in_.Remaining() > 1 && IsDigit(in_.Peek(1))) {
        Append((first.unicode() - '0') * 10 + (in_.Peek(1).unicode() - '0'));
        in_.Skip(2);
        return;
    }
    // Set C holds digit pairs only: a lone digit or any other character is
    // read in set B (set A for control characters).
    SwitchTo(SetValue(Code128Set::B, first) >= 0 ? Code128Set::B : Code128Set::A);
    AddSetABValue();
}

int Code128Converter::Code128Values(char16_t start, QStringView code, TStSymbolValues& values)
{
    in_ = Reader{};
    // rest and end point into the caller's text without copying it, so code must stay valid
    // throughout the call.
    in_.rest = reinterpret_cast<const char16_t*>(code.utf16());
    in_.end = in_.rest + code.size();
    // A start of 0 means no start character is put in front.
    if (start)
        in_.PutInFront(start);
    values_ = &values;
    added_ = 0;
    // Each call starts in the configured subset_, whatever set the previous call ended in.
    set_ = subset_;

    while (in_.Remaining() > 0) {
        // Escapes apply only in extended syntax and only with a character after the backslash; a
        // lone final backslash is encoded as itself.
        if (extendedSyntax_ && in_.Peek(0) == QLatin1Char('\\') && in_.Remaining() > 1) {
            char16_t next = in_.Peek(1).unicode();
            if (next >= 'a' && next <= 'c')
                next = char16_t(next - 'a' + 'A');
            // An escape to the set already in use adds nothing special: it falls through, the
            // backslash is dropped, and the letter is encoded as a plain character. In set B, "\B"
            // gives the value of 'B'.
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
        // Special characters 130 to 139 are tried before the set routines, in every set.
        if (AddSpecial())
            continue;
        if (set_ == Code128Set::C)
            AddSetCValue();
        else
            AddSetABValue();
    }
    // values_ is cleared so it does not keep pointing at the caller's list after the call.
    values_ = nullptr;
    return added_;
}
