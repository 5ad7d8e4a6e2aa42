#pragma once
// Solid fills written straight into the 32-bit picture a painter draws on,
// where that gives exactly the pixels the painter's own solid fill would set:
// an opaque colour painted over, no transformation but a whole-pixel move,
// and a clip of at most one rectangle. Filling a symbol's thousands of short
// bars this way costs a fraction of QPainter's work per span.

#include <QColor>
#include <QRect>

#include <cstdint>
#include <utility>
#include <vector>

class QImage;
class QPainter;

class RasterFill {
public:
    // False where the painter must draw itself; then nothing is touched.
    bool Open(QPainter* p, const QColor& color);

    // Rows top to top + height - 1 (logical), each filled over the spans
    // [x0, x1) (logical).
    void FillRows(int top, int height, const std::vector<std::pair<int, int>>& spans);

    // Rows of one top and height, each filled over its spans [x0, x1).
    struct Band {
        int top;
        int height;
        std::vector<std::pair<int, int>> spans;
    };
    // Fills `area` (logical) in the opaque `background` with the bands
    // (sorted by top, apart, inside the area) over it, writing each pixel
    // once.
    void FillArea(const QRect& area, const QColor& background, const std::vector<Band>& bands);

    // Sets the bands' bits (logical, `origin` at the picture's pixel (0, 0))
    // in a cleared 1-bit picture, cut off at its edges; each band's bit row
    // is composed once and copied to its rows.
    static void SetBits(QImage& bits, QPoint origin, const std::vector<Band>& bands);

private:
    std::uint8_t* bits_ = nullptr;
    qsizetype stride_ = 0;
    int dx_ = 0;
    int dy_ = 0;
    QRect clip_; // device pixels
    std::uint32_t pixel_ = 0;
    std::vector<std::pair<int, int>> clipped_;
    std::vector<std::uint32_t> line_;
};
