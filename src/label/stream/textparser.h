#pragma once
// Reads the text form of a component stream into a StreamObject tree:
//
//   object MDILabel1: TMDILabel
//     Left = 0
//     Caption = 'it''s'#13#10'two' +
//       ' lines'
//     object ELabel1: TELabel
//       Font.Style = [fsBold]
//       Picture.Data = {0A1B}
//     end
//   end
//
// Any damaged or hostile text either parses or raises EParserError naming
// the line; nothing grows without bound (see StreamLimits).

#include "label/stream/streamtree.h"

#include <QByteArray>
#include <QString>

// The bytes of a file: UTF-8 (a byte-order mark is skipped); text that is not
// valid UTF-8 is taken as Windows-1252, the code page older label files were
// written in.
StreamObject ParseComponentText(const QByteArray& bytes);
StreamObject ParseComponentText(const QString& text);

// Decodes file bytes as ParseComponentText does.
QString DecodeComponentText(const QByteArray& bytes);
