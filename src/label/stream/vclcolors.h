#pragma once
// Colours in label files: the sixteen standard colours and the four extra
// ones by name (clWhite, clRed...), any other colour as the number 0x00BBGGRR
// written in decimal. The system colours (clBtnFace, clWindowText...) read as
// the usual desktop values they stood for.

#include <QColor>
#include <QString>

#include <cstdint>

// The identifier for a colour, or empty when it has none. An invalid or
// fully transparent colour is "clNone".
QString ColorToIdent(const QColor& color);
// A colour named by an identifier (case ignored); false for an unknown name.
bool IdentToColor(const QString& ident, QColor& color);

// The 0x00BBGGRR number of a colour, and back (the system colour numbers
// 0xFF0000nn read as their desktop values; an unknown one is false).
std::int32_t ColorToNumber(const QColor& color);
bool NumberToColor(std::int64_t number, QColor& color);
