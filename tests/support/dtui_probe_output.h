#pragma once
// What dtui-probe prints, read back: "[Block]" then "key=value" lines (a value
// holds everything after the first '='); "document:" takes the lines that
// follow, up to the block's end, as the value of "document", joined with
// newlines.

#include <QMap>
#include <QString>

using ProbeBlocks = QMap<QString, QMap<QString, QString>>;

ProbeBlocks probeBlocks(const QString& text);
