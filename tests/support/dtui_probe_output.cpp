/*
 * Parses probe text line by line with two pieces of state: the current block's name and whether
 * document lines are being collected. An empty line ends a document; key lines before any block
 * header are dropped.
 */
#include "dtui_probe_output.h"

#include <QStringList>

ProbeBlocks probeBlocks(const QString& text)
{
    ProbeBlocks out;
    QString current;
    bool inDocument = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            inDocument = false;
        } else if (inDocument) {
            QString& doc = out[current][QStringLiteral("document")];
            doc += (doc.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        } else if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
        } else if (line == QLatin1String("document:")) {
            inDocument = true;
            // Creates the entry, so a document with no lines still shows as an empty value.
            out[current][QStringLiteral("document")];
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !current.isEmpty()) {
            out[current][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return out;
}
