#pragma once
// What the design surface shows of a label's barcodes: the real symbols, as
// they print, drawn from sample values at the label's scale, and where a
// symbol's printed footprint leaves its box, leaves the label or overlaps
// another element.

#include <QHash>
#include <QImage>
#include <QRect>
#include <QStringList>

class Control;
class TMDILabel;

struct SymbolView {
    // The symbols over a transparent surface of the label's client size.
    QImage picture;
    // Each symbol's printed footprint in surface pixels.
    QHash<const Control*, QRect> footprints;
    // The footprints to outline in red, and one line per element saying why:
    // "EStBarcode1 leaves its box by 12 px, overlaps ELabel2".
    QList<QRect> marked;
    QStringList notes;
};

// Lays the document's symbols out as the printer would, from sample values.
SymbolView LayOutSymbols(TMDILabel& document);
