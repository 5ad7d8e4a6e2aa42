#pragma once
// Character patterns and parity tables of the published linear symbology
// standards. Pattern strings are read by the module builders: "0"/"1" either
// as single modules (EAN/UPC sets) or as narrow/wide elements, digits as
// element widths in modules (Code 93, Code 128).

namespace StBarCodeTables {

// EAN/UPC digit sets: L (odd parity, EAN set A), G (even parity, EAN set B), R.
extern const char* const UpcL[10];
extern const char* const UpcG[10];
extern const char* const UpcR[10];

// EAN-13 left-half parity by the first digit: A takes L, B takes G.
extern const char* const Ean13Parity[10];
// UPC-E parity for number system 0 by check digit: E takes G, O takes L.
extern const char* const UpcEParity[10];
// Two-digit supplement by value mod 4, five-digit supplement by its checksum.
extern const char* const Supp2Parity[4];
extern const char* const Supp5Parity[10];

// Narrow ("0") / wide ("1") element patterns, bar first.
extern const char* const Interleaved2of5[10];
extern const char* const Codabar[20];
extern const char* const Code11[11];
extern const char* const Code11StartStop;
extern const char* const Code39[44];

// Element widths in modules, bar first.
extern const char* const Code93[47];
extern const char* const Code93Start;
extern const char* const Code93Stop;
extern const char* const Code128[107];

// Code 93 full-ASCII entries for characters 0 to 127: one plain character, or
// a shift ("$", "%", "/", "+" standing for the shift characters) and a character.
extern const char* const Code93Ascii[128];

} // namespace StBarCodeTables
