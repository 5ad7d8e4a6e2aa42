#pragma once
// A reader for the part of RTF that the program's own descriptions use and
// that simple editors write: the font and colour tables, bold, italic,
// underline, font size, colour, paragraph alignment, paragraph and line
// breaks, hex and Unicode escapes. Everything else is passed over: unknown
// control words are ignored, and groups that hold no visible text (style
// sheets, document information, pictures, "\*" destinations) are skipped
// whole. Bad input gives a best effort, never an error: truncated text keeps
// what was read, groups nested too deep are read flat.

#include <QByteArray>
#include <QColor>
#include <QFont>

class QTextDocument;

struct RtfDefaults {
    QFont font;               // the family and size of text the RTF leaves unset
    QColor color = Qt::black; // \cf0 and text without a colour
};

// Replaces the document's content with what the RTF says. Input that does not
// start with "{\rtf" is taken as plain text.
void ReadRtf(const QByteArray& rtf, QTextDocument& document, const RtfDefaults& defaults = {});

// A text with RTF's special characters escaped, anything outside ASCII as
// \uN? (so descriptions built in code stay 7-bit).
QByteArray RtfEscape(const QString& text);
