#pragma once
// Helpers of the linear barcode tests: draw a control into a picture of a
// given resolution, read pictures back with zxing-cpp, and measure the bar
// and space runs of one pixel row.

#include "barcode/stbarcode.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>

// Draws the control with DrawOnCanvas into rect (0,0,width,height) placed
// `margin` pixels inside a white picture of `dpi` dots per inch.
QImage RenderSymbol(TStBarCode& bc, int dpi, int width, int height, int margin = 40);
// The whole symbol (supplement included), one inch high, with room for quiet
// zones of fifteen modules.
QImage RenderReadable(TStBarCode& bc, int dpi);

struct DecodeOptions {
    bool codabarStartEnd = false;
    bool requireAddOn = false;
    bool validateItfCheck = false;
};

// Every symbol zxing-cpp finds in the picture, as UTF-8 text.
std::vector<std::string> DecodeAll(const QImage& image, ZXing::BarcodeFormats formats, DecodeOptions options = {});

// Lengths of the alternating dark and light runs of row y, from the first
// dark pixel to the last; the first run is dark.
std::vector<int> DarkLightRuns(const QImage& image, int y);

// The runs the module list should draw with the control's current module
// widths (adjacent elements of one colour merged), from its last draw.
std::vector<int> ExpectedRuns(const TStBarCode& bc, bool includeSupplement);

// Reads a Code 11 symbol from one row's runs: the characters between the
// start and stop patterns (check characters included), or "" when the runs
// are not a Code 11 symbol.
std::string ReadCode11Row(const std::vector<int>& runs);

// Number of pixels in the picture that differ from `color`.
int CountPixelsNot(const QImage& image, QColor color);

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
