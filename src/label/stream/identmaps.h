#pragma once
// Integer properties that label files may give by name, as the VCL text form
// does: a font's character set (DEFAULT_CHARSET) and a control's cursor
// (crDefault). Chosen by the property's own name.

#include <QString>

// The number an identifier stands for in property `property`; false when the
// property has no names or the name is unknown (case ignored).
bool IdentToInt(const QString& property, const QString& ident, int& value);
// The identifier for a number, or empty when it has none.
QString IntToIdent(const QString& property, int value);
