#pragma once
// Code 128 content to symbol values. The symbol starts in the chosen subset
// (or the start character the content leads with); a character that set
// cannot hold is reached with a SHIFT (one character) or a change of code
// set, as the symbology allows, so the symbol always reads as the content.
// Only a character no set holds is refused. Extended syntax escapes change
// the set where the content says so; characters 130 to 139 stand for the
// symbology's function, shift, code-set, start and stop characters. A
// content's start character (136, 137 or 138) is expected in front.

#include "barcode/stbarcodeinfo.h"

#include <QString>
#include <QStringView>

enum class Code128Set { A, B, C };

class Code128Converter {
public:
    Code128Converter(Code128Set subset, bool extendedSyntax)
        : subset_(subset), extendedSyntax_(extendedSyntax) {}

    // Fills values from the content (start character in front) and returns
    // how many were appended. Raises EStBarCodeError "Invalid character" for
    // a character without a value, ERangeError past the buffer.
    int Code128Values(QStringView code, TStSymbolValues& values) { return Code128Values(0, code, values); }
    // The same with the start character given apart (0: it leads the code).
    int Code128Values(char16_t start, QStringView code, TStSymbolValues& values);

    // The value of a character in code set A or B, or -1 when that set does
    // not hold it.
    static int SetValue(Code128Set set, QChar c);
    // The value of a special character (130 to 139), or -1.
    static int SpecialValue(QChar c);

private:
    // The characters still to read: the start character put in front, then
    // the content's.
    struct Reader {
        char16_t front[2] = {0, 0};
        int frontCount = 0;
        const char16_t* rest = nullptr;
        const char16_t* end = nullptr;

        int Remaining() const { return frontCount + int(end - rest); }
        // The k-th character from here; k < Remaining().
        QChar Peek(int k) const { return QChar(k < frontCount ? front[k] : rest[k - frontCount]); }
        void Skip(int n);
        void PutInFront(char16_t c);
    };

    void AddSetABValue();
    void AddSetCValue();
    void SwitchTo(Code128Set set);
    bool AddSpecial();
    void Append(int value);

    Code128Set subset_;
    bool extendedSyntax_;

    Reader in_;
    int added_ = 0;
    Code128Set set_ = Code128Set::A;
    TStSymbolValues* values_ = nullptr;
};
