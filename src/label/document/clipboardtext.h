#pragma once
// Elements on the clipboard: the label file's own text form, one object
// block per element in back-to-front order, so that a selection copied in
// one label pastes into any other, also in another copy of the program.

#include <QByteArray>
#include <QList>

class Control;
class TMDILabel;
class QMimeData;

namespace ClipboardText {

// The MIME type our blocks travel under (plain text goes along with them).
inline constexpr const char* MimeType = "application/x-stavora-label-elements";

QByteArray Write(const QList<Control*>& elements);
// The blocks of `text` made into elements of `window` (put in front, in the
// text's order) and returned. A name the window already holds is replaced by
// a fresh one. Raises EParserError / EReadError for text that is not label
// elements, leaving the window as it was.
QList<Control*> Paste(TMDILabel& window, const QByteArray& text);

// What the clipboard holds for us: our blocks, or plain text that starts as
// an object block does; empty when neither.
QByteArray FromMime(const QMimeData* mime);
QMimeData* ToMime(const QByteArray& text);

} // namespace ClipboardText
