#pragma once
// Turns a text into PDF417 data codewords (ISO/IEC 15438 text, numeric and
// byte compaction). Where segments start and end, and when a text sub-mode
// is shifted rather than latched, are this program's own rules; the
// compactions are the standard's.
//
// The text is taken as 8-bit characters (Latin-1; a character beyond it
// becomes "?", as the ANSI conversion of the label text would make it).
// Inside text segments a backslash starts an escape:
//   \ddd  the character with decimal code ddd      \xhh  ... hexadecimal code hh
//   \Cddd the raw codeword ddd                     \Gdddddd a Global Label Identifier
//   \\    one backslash                            \ + anything else: a backslash

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TStPDF417Encoder {
public:
    // Entry 0 is reserved for the symbol length descriptor; no symbol holds
    // more than 2700 codewords.
    static constexpr int BufferSize = 2701;

    enum TextSubMode { Alpha, Lower, Mixed, Punctuation };

    // Fills the buffer from `code`. Raises E2DBarcodeError ("GLI value out of
    // range", "Invalid character code", "Code too large for barcode" when the
    // buffer would overflow) and EConvertError for a Global Label Identifier
    // that is not a number.
    void EncodeCodewords(const QString& code);

    // Entries 0..BufferSize-1; those past the data hold the pad codeword 900.
    // Raw codewords from escapes are kept as given (possibly out of range).
    std::array<int, BufferSize>& Codewords() { return buffer_; }
    const std::array<int, BufferSize>& Codewords() const { return buffer_; }
    // The next free entry: data codewords + 1.
    int NumCodewords() const { return count_; }
    // The data codewords alone (entries 1 .. count-1).
    std::vector<int> DataCodewords() const;

    // The character's text compaction value (0..29), or -1 when it has none.
    static int TextValue(int ch);
    static bool HasTextValue(int ch) { return TextValue(ch) >= 0; }
    static bool InSubMode(int ch, TextSubMode mode);

    // Base-900 digits of a decimal number of 1..45 digits, most significant
    // first; a value of 0 yields none. Other arguments are refused.
    static std::vector<int> ConvertToBase900(const QByteArray& digits);
    // Six bytes as a base-256 number, as five base-900 codewords.
    static std::array<int, 5> BytesToBase900(const unsigned char* bytes);

private:
    struct CodeChar {
        int Value = 0;
        bool Raw = false; // a codeword to add as it stands
    };

    void AddCodeword(int value);
    void AddTextValue(int value);
    void CompleteTextPair();
    bool IsDigitRun(int pos) const;
    bool IsTextRun(int pos) const;
    void CompactText(int& pos);
    void CompactDigits(int& pos);
    void CompactBytes(int& pos);
    CodeChar ReadCodeChar(int& pos);
    void AddTextChar(int ch, int nextPos);

    // Character at 1-based position `pos`, 0..255.
    int At(int pos) const { return static_cast<unsigned char>(code_[pos - 1]); }
    QByteArray Mid(int pos, int len) const;

    QByteArray code_;
    int length_ = 0;
    std::array<int, BufferSize> buffer_{};
    int count_ = 1;
    bool newPair_ = true;
    TextSubMode subMode_ = Alpha;
    bool shiftPending_ = false; // a pad shift stands before a raw codeword
};
