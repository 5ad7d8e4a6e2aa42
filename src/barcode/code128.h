#pragma once
// Code 128 content to symbol values. The code set in force comes from the
// chosen subset and changes only where the content says so (an escape with
// extended syntax); characters 130 to 139 stand for the symbology's function,
// shift, code-set, start and stop characters. A content's start character
// (136, 137 or 138) is expected in front.

#include "barcode/stbarcodeinfo.h"

#include <QString>

enum class Code128Set { A, B, C };

class Code128Converter {
public:
    Code128Converter(Code128Set subset, bool extendedSyntax)
        : subset_(subset), extendedSyntax_(extendedSyntax) {}

    // Fills values from the content (start character in front) and returns
    // how many were appended. Raises EStBarCodeError "Invalid character" for
    // a character without a value, ERangeError past the buffer.
    int Code128Values(const QString& code, TStSymbolValues& values);

    // The value of a character under the sets A and B rule, or -1.
    static int SetABValue(QChar c);
    // The value of a special character (130 to 139), or -1.
    static int SpecialValue(QChar c);

private:
    void AddSetABValue();
    void AddSetCValue();
    int DigitRunLength(int pos) const;
    bool PadOddDigitRun(int pos);
    void Append(int value);
    QChar At(int pos) const { return code_.at(pos - 1); } // positions from 1

    Code128Set subset_;
    bool extendedSyntax_;

    QString code_;
    int pos_ = 1;
    int added_ = 0;
    Code128Set set_ = Code128Set::A;
    bool pad_ = false;
    TStSymbolValues* values_ = nullptr;
};
