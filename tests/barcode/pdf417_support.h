#pragma once
// Helpers of the PDF417 tests: draw a control at a size that holds its whole
// symbol, and read a picture back with zxing-cpp.

#include "barcode/pdf417barcode.h"

#include <QByteArray>
#include <QImage>

#include <optional>

// Sizes the control to its symbol plus quiet zones (rows of `rowHeight`
// pixels when RelativeBarHeight is on) and draws it with
// DrawOnCanvasAtResolution at (margin, margin) of a white picture; dpi 0
// draws at screen size.
QImage RenderPDF417(TStPDF417Barcode& bc, int dpi = 0, int margin = 16, int rowHeight = 8);

// The label element's settings: left aligned, rows sharing the height, one
// pixel modules, 8 columns, error correction level 2.
void ApplyLabelElementSettings(TStPDF417Barcode& bc);

// The byte content of the one PDF417 symbol zxing-cpp finds, or nothing.
std::optional<QByteArray> DecodePDF417(const QImage& image);

// The 8-bit text a symbol carries for `code` once its escapes are read, as
// the reader returns it (only for codes whose escapes name characters).
QByteArray CarriedText(const QString& code);
