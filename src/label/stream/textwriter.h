#pragma once
// Writes a StreamObject tree in the text form: one line per property, two
// blanks of indent per level, CR LF line ends, texts quoted with doubled
// quotes and #n for control characters, long texts split over lines joined
// by "+", binary data as hexadecimal between braces.

#include "label/stream/streamtree.h"

#include <QByteArray>
#include <QString>

// UTF-8 bytes of the whole text, ending with the root's "end" line.
QByteArray WriteComponentText(const StreamObject& root);

// One value as it stands after "Name = " (texts and binary data may span
// lines; `indent` is the level of the property's own line).
QString FormatStreamValue(const StreamValue& value, int indent);

// A text as a quoted literal on one line: 'it''s'#13#10'two'.
QString QuoteStreamText(const QString& text);
