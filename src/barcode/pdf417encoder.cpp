/*
 * Turns a text into PDF417 data codewords. The text is read as Latin-1 and cut into runs, each
 * sent to numeric, text or byte compaction by the rules in IsDigitRun and IsTextRun. Codewords are
 * appended to buffer_ from entry 1, so entry 0 is left free. Text compaction packs two sub-mode
 * values into one codeword, tracked by newPair_, and CompactText, AddTextChar, CompleteTextPair
 * and ReadCodeChar share newPair_, subMode_ and shiftPending_. Positions are 1-based throughout,
 * as Mid's pos - 1 shows.
 */
#include "barcode/pdf417encoder.h"

#include "barcode/st2derror.h"

#include <optional>

namespace {

// Mode codewords of the PDF417 standard; byte compaction uses 924 instead of 901 when the byte
// count is a multiple of 6.
constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913; // one byte inside text compaction
constexpr int kByteLatch6 = 924;
constexpr int kGLIUser = 925;
constexpr int kGLIGeneral = 926;
constexpr int kGLICharset = 927;

constexpr int kPadValue = 29; // ps in Alpha, Lower and Mixed: ignored at the end
// Digits per numeric group; with the leading '1' a group holds at most 45 characters, the limit
// ConvertToBase900 accepts.
constexpr int kMaxDigitGroup = 44;

// A character in more than one sub-mode has the same value in each: space is 26 in Alpha, Lower
// and Mixed, and '\r', '\t', ',', ':', '-', '.', '$', '/' and '*' match in Mixed and Punctuation.
// So one value per character is enough.
struct TextEntry {
    int value = -1;
    unsigned modes = 0; // bit per TextSubMode
};

using TextTable = std::array<TextEntry, 128>;

TextTable BuildTextTable()
{
    TextTable t{};
    auto put = [&t](int ch, int value, TStPDF417Encoder::TextSubMode mode) {
        t[ch].value = value;
        t[ch].modes |= 1u << mode;
    };
    for (int i = 0; i < 26; ++i) {
        put('A' + i, i, TStPDF417Encoder::Alpha);
        put('a' + i, i, TStPDF417Encoder::Lower);
    }
    put(' ', 26, TStPDF417Encoder::Alpha);
    put(' ', 26, TStPDF417Encoder::Lower);
    for (int i = 0; i < 10; ++i)
        put('0' + i, i, TStPDF417Encoder::Mixed);
    const char mixed[] = {'&', '\r', '\t', ',', ':', '#', '-', '.', '$', '/', '+', '%', '*', '=', '^'};
    for (int i = 0; i < int(sizeof mixed); ++i)
        put(mixed[i], 10 + i, TStPDF417Encoder::Mixed);
    put(' ', 26, TStPDF417Encoder::Mixed);
    const char punct[] = {';', '<', '>', '@', '[', '\\', ']', '_', '`', '~', '!', '\r', '\t', ',', ':',
                          '\n', '-', '.', '$', '/', '"', '|', '*', '(', ')', '?', '{', '}', '\''};
    for (int i = 0; i < int(sizeof punct); ++i)
        put(punct[i], i, TStPDF417Encoder::Punctuation);
    return t;
}

const TextTable& Table()
{
    // Built once, on first use; entries for characters no sub-mode holds keep value -1 and an
    // empty mode mask.
    static const TextTable table = BuildTextTable();
    return table;
}

// The runtime's reading of a decimal integer: leading blanks, a sign, then
// digits and nothing after them.
std::optional<long long> ReadInteger(const QByteArray& s)
{
    int i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // Empty input, or blanks or a sign with no digit after them, gives no value; " 12" reads 12,
    // while "12 " and "1a" give none.
    if (i >= s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

std::optional<int> ReadHex(const QByteArray& s)
{
    // Every character must be a hex digit in either case; "4F" gives 79.
    if (s.isEmpty())
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

} // namespace

int TStPDF417Encoder::TextValue(int ch)
{
    // -1 outside 0..127, and for ASCII characters that no sub-mode holds.
    if (ch < 0 || ch >= 128)
        return -1;
    return Table()[ch].value;
}

bool TStPDF417Encoder::InSubMode(int ch, TextSubMode mode)
{
    if (ch < 0 || ch >= 128)
        return false;
    return (Table()[ch].modes >> mode) & 1u;
}

std::vector<int> TStPDF417Encoder::DataCodewords() const
{
    // Entries 1 to count_ - 1, leaving out entry 0.
    return std::vector<int>(buffer_.begin() + 1, buffer_.begin() + count_);
}

QByteArray TStPDF417Encoder::Mid(int pos, int len) const
{
    // pos is 1-based; a start past the end gives an empty result, and a length running past the
    // end is cut short.
    if (pos > length_)
        return {};
    return code_.mid(pos - 1, len);
}

void TStPDF417Encoder::EncodeCodewords(const QString& code)
{
    // Filling with 900 leaves every entry past the data as 900, the PDF417 pad codeword, so unused
    // entries serve as pads.
    buffer_.fill(900);
    count_ = 1;
    newPair_ = true;
    subMode_ = Alpha;
    // Qt replaces characters outside Latin-1 with '?', so they are encoded as that character.
    code_ = code.toLatin1();
    length_ = int(code_.size());
    if (length_ == 0)
        return;

    enum Kind { Numeric, Text, Bytes };
    // A digit run wins over a text run when both start at pos.
    auto decide = [this](int pos) { return IsDigitRun(pos) ? Numeric : IsTextRun(pos) ? Text : Bytes; };

    int pos = 1;
    Kind kind = decide(pos);
    bool first = true;
    while (pos <= length_) {
        const int before = pos;
        switch (kind) {
        case Numeric:
            CompactDigits(pos);
            break;
        case Bytes:
            CompactBytes(pos);
            break;
        case Text:
            // The data starts in text compaction, so only later text needs the latch.
            if (!first)
                AddCodeword(kTextLatch);
            CompactText(pos);
            break;
        }
        if (pos <= before) // cannot happen by the run rules; never loop forever
            pos = before + 1;
        first = false;
        if (pos <= length_)
            kind = decide(pos);
    }
}

void TStPDF417Encoder::AddCodeword(int value)
{
    // count_ therefore never exceeds BufferSize.
    if (count_ >= BufferSize)
        throw E2DBarcodeError(QStringLiteral("Code too large for barcode"));
    buffer_[count_++] = value;
}

void TStPDF417Encoder::AddTextValue(int value)
{
    // The first value of a pair is stored as value * 30 without advancing count_, and the second
    // is added to it; values 7 then 4 give 214. Only the first checks room, since the second
    // writes the same entry.
    if (newPair_) {
        if (count_ >= BufferSize)
            throw E2DBarcodeError(QStringLiteral("Code too large for barcode"));
        buffer_[count_] = value * 30;
    } else {
        buffer_[count_++] += value;
    }
    newPair_ = !newPair_;
}

void TStPDF417Encoder::CompleteTextPair()
{
    if (!newPair_) {
        AddTextValue(kPadValue);
        // In Punctuation the pad value is the latch to Alpha, which the
        // reader follows; keep step with it. Elsewhere it is a shift that a
        // reader may carry past a raw codeword to the next character.
        if (subMode_ == Punctuation)
            subMode_ = Alpha;
        else
            shiftPending_ = true;
    }
    newPair_ = true;
}

bool TStPDF417Encoder::IsDigitRun(int pos) const
{
    // The last character of the data is never examined.
    int n = 0;
    // With content of exactly 14 digits only 13 are examined, so it is not a digit run and falls
    // to text compaction.
    for (int p = pos; p < length_ && n < 14 && IsDigit(At(p)); ++p)
        ++n;
    return n >= 14;
}

bool TStPDF417Encoder::IsTextRun(int pos) const
{
    int n = 0;
    int p = pos;
    while (p < length_ && n < 6 && HasTextValue(At(p))) {
        ++n;
        ++p;
    }
    // Six text characters, or at least one reaching the last position, which is not itself
    // examined. Content "AB" is a text run; content "A" (n = 0) goes to byte compaction.
    return n == 6 || (n >= 1 && p == length_);
}

void TStPDF417Encoder::CompactBytes(int& pos)
{
    // At least one byte is always taken. The run ends where a digit or text run would start, or at
    // the end of the data.
    int end = pos + 1;
    while (end <= length_ && !IsDigitRun(end) && !IsTextRun(end))
        ++end;
    const int n = end - pos;
    AddCodeword(n % 6 == 0 ? kByteLatch6 : kByteLatch);
    int p = pos;
    unsigned char six[6];
    // Each full six bytes become five codewords; 8 bytes give 901, five codewords, then two
    // single-byte codewords.
    while (end - p >= 6) {
        for (int i = 0; i < 6; ++i)
            six[i] = static_cast<unsigned char>(At(p + i));
        for (int cw : BytesToBase900(six))
            AddCodeword(cw);
        p += 6;
    }
    for (; p < end; ++p)
        AddCodeword(At(p));
    pos = end;
}

void TStPDF417Encoder::CompactDigits(int& pos)
{
    AddCodeword(kNumericLatch);
    for (;;) {
        // The leading '1' keeps leading zeros of the group in the number. The loop takes every
        // digit up to the next non-digit, including the last character.
        QByteArray group("1");
        while (pos <= length_ && group.size() <= kMaxDigitGroup && IsDigit(At(pos)))
            group.append(char(At(pos++)));
        if (group.size() == 1)
            break;
        for (int cw : ConvertToBase900(group))
            AddCodeword(cw);
    }
}

void TStPDF417Encoder::CompactText(int& pos)
{
    // Text compaction is entered in Alpha, so the pair and shift state start fresh.
    newPair_ = true;
    subMode_ = Alpha;
    shiftPending_ = false;
    while (pos <= length_) {
        if (!HasTextValue(At(pos)))
            break;
        const CodeChar cc = ReadCodeChar(pos);
        // Raw values, from \C and \G escapes, are written as whole codewords after the half-filled
        // pair is closed.
        if (cc.Raw) {
            CompleteTextPair();
            AddCodeword(cc.Value);
        } else if (!HasTextValue(cc.Value)) {
            // An escape that names a character text compaction cannot hold:
            // carry it as one byte, after which the sub-mode goes on.
            if (cc.Value > 255)
                throw E2DBarcodeError(QStringLiteral("Invalid character code"));
            CompleteTextPair();
            AddCodeword(kByteShift);
            AddCodeword(cc.Value);
            shiftPending_ = false; // a pending shift covers the byte
        } else {
            AddTextChar(cc.Value, pos);
        }
        // Stops before a digit run so numeric compaction can take it.
        if (pos <= length_ && IsDigitRun(pos))
            break;
    }
    CompleteTextPair();
}

void TStPDF417Encoder::AddTextChar(int ch, int nextPos)
{
    if (shiftPending_) {
        // Readers differ on whether a shift before a raw codeword or Global
        // Label Identifier still applies after it; latching to text again
        // means the same to all of them.
        AddCodeword(kTextLatch);
        subMode_ = Alpha;
        newPair_ = true;
        shiftPending_ = false;
    }
    if (!InSubMode(ch, subMode_)) {
        TextSubMode target = Punctuation;
        // The first of Alpha, Lower and Mixed that holds ch, or Punctuation when none does.
        for (TextSubMode m : {Alpha, Lower, Mixed}) {
            if (InSubMode(ch, m)) {
                target = m;
                break;
            }
        }
        // A shift pays when the character after the next one is back in the
        // current sub-mode (or the data ends).
        const bool shift = nextPos >= length_ || InSubMode(At(nextPos + 1), subMode_);
        auto transit = [this](std::initializer_list<int> values, TextSubMode result) {
            for (int v : values)
                AddTextValue(v);
            subMode_ = result;
        };
        // A shift (29, or 27 from Lower to Alpha) leaves subMode_ unchanged, so only the next
        // value is read in the shifted-to sub-mode. Punctuation has no shift out; Lower and Mixed
        // are reached through Alpha.
        switch (subMode_) {
        case Alpha:
            if (target == Lower)
                transit({27}, Lower);
            else if (target == Mixed)
                transit({28}, Mixed);
            else if (shift)
                transit({29}, Alpha);
            else
                transit({28, 25}, Punctuation);
            break;
        case Lower:
            if (target == Alpha)
                shift ? transit({27}, Lower) : transit({28, 28}, Alpha);
            else if (target == Mixed)
                transit({28}, Mixed);
            else if (shift)
                transit({29}, Lower);
            else
                transit({28, 25}, Punctuation);
            break;
        case Mixed:
            if (target == Alpha)
                transit({28}, Alpha);
            else if (target == Lower)
                transit({27}, Lower);
            else if (shift)
                transit({29}, Mixed);
            else
                transit({25}, Punctuation);
            break;
        case Punctuation:
            if (target == Alpha)
                transit({29}, Alpha);
            else if (target == Lower)
                transit({29, 27}, Lower);
            else
                transit({29, 28}, Mixed);
            break;
        }
    }
    // Appended after any latch or shift values, in the sub-mode they lead to.
    AddTextValue(TextValue(ch));
}

TStPDF417Encoder::CodeChar TStPDF417Encoder::ReadCodeChar(int& pos)
{
    CodeChar r;
    const int ch = At(pos);
    // A backslash in the last position is an ordinary character.
    if (ch != '\\' || pos >= length_) {
        r.Value = ch;
        ++pos;
        return r;
    }
    const int c = At(pos + 1);
    if (IsDigit(c)) {
        // Three decimal digits follow; a group that cannot be read gives 0.
        r.Value = int(ReadInteger(Mid(pos + 1, 3)).value_or(0));
        pos += 4;
    } else if (c == 'C' || c == 'c') {
        r.Value = int(ReadInteger(Mid(pos + 2, 3)).value_or(0));
        r.Raw = true;
        pos += 5;
    } else if (c == 'G' || c == 'g') {
        const QByteArray digits = Mid(pos + 2, 6);
        const std::optional<long long> g = ReadInteger(digits);
        if (!g)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(digits)));
        CompleteTextPair();
        const long long v = *g;
        if (v >= 0 && v <= 899) {
            AddCodeword(kGLICharset);
            r.Value = int(v);
        } else if (v >= 900 && v <= 810899) {
            AddCodeword(kGLIGeneral);
            AddCodeword(int(v / 900 - 1));
            r.Value = int(v % 900);
        } else if (v >= 810900 && v <= 811799) {
            AddCodeword(kGLIUser);
            r.Value = int(v - 810900);
        } else {
            throw E2DBarcodeError(QStringLiteral("GLI value out of range"));
        }
        r.Raw = true;
        pos += 8;
    } else if (c == 'X' || c == 'x') {
        // Two hex digits; a group that cannot be read gives 0.
        r.Value = ReadHex(Mid(pos + 2, 2)).value_or(0);
        pos += 4;
    } else if (c == '\\') {
        r.Value = '\\';
        pos += 2;
    } else {
        r.Value = '\\';
        pos += 1;
    }
    return r;
}

std::vector<int> TStPDF417Encoder::ConvertToBase900(const QByteArray& digits)
{
    // Accepts 1 to 45 digits and returns the number's base-900 digits, most significant first.
    bool numeric = !digits.isEmpty() && digits.size() <= 45;
    for (char c : digits)
        numeric = numeric && IsDigit(c);
    if (!numeric)
        throw Exception(QStringLiteral("ConvertToBase900: S should be a numeric string"));

    std::vector<int> out; // least significant first while building
    QByteArray s = digits;
    // From s = 100a + b and a = 9q + r follows s = 900q + 100r + b, so the prefix q is carried on
    // and 100r + b is the next digit.
    while (s.size() > 9) {
        // s = 100 * a + b: divide a by 9 digit by digit; the remainder r
        // gives the base-900 digit 100 * r + b.
        const int b = (s[s.size() - 2] - '0') * 10 + (s[s.size() - 1] - '0');
        QByteArray a = s.left(s.size() - 2);
        int r = 0;
        for (char& d : a) {
            const int cur = r * 10 + (d - '0');
            d = char('0' + cur / 9);
            r = cur % 9;
        }
        out.push_back(r * 100 + b);
        s = a;
    }
    // Nine digits or fewer fit in a long long, so the rest is done with integer division; "1000"
    // gives 100, then 1, returned as [1, 100].
    long long v = s.toLongLong();
    while (v > 0) {
        out.push_back(int(v % 900));
        v /= 900;
    }
    // Leading zero digits of the long division carry no value.
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    return std::vector<int>(out.rbegin(), out.rend());
}

std::array<int, 5> TStPDF417Encoder::BytesToBase900(const unsigned char* bytes)
{
    // Six bytes are read as one 48-bit big-endian number. Since 900^5 exceeds 2^48, five base-900
    // digits, most significant first, always hold it.
    unsigned long long v = 0;
    for (int i = 0; i < 6; ++i)
        v = (v << 8) | bytes[i];
    std::array<int, 5> out{};
    for (int i = 4; i >= 0; --i) {
        out[i] = int(v % 900);
        v /= 900;
    }
    return out;
}
