#pragma once
// A GDI-like drawing surface over QPainter. The label and barcode drawing is
// written in GDI terms (pixel rectangles with exclusive right/bottom edges,
// fonts with negative pixel heights, DrawText flags, device resolutions), and
// this class keeps those rules on any Qt paint device: a QImage (whose
// dots-per-metre make it a device of any resolution), a QPrinter, a
// QPdfWriter or a widget being painted.
//
// Pen, brush and font are the canvas's current tools; each drawing call uses
// them as they are at that moment. Nothing is saved or restored implicitly:
// callers that must leave the canvas as they found it use SaveState /
// RestoreState (or CanvasStateGuard).
//
// Drawing is aliased (no antialiasing, no smoothing of stretched pictures),
// as on a GDI device: barcode modules and pixel tests need crisp edges.

#include "platform/canvas_tools.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QPaintDevice;
class QPainter;

// DrawText format flags, with their Windows values.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;      // with DT_SINGLELINE only
inline constexpr unsigned DT_BOTTOM = 0x8;       // with DT_SINGLELINE only
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;  // tab stops every 8 average character widths
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;   // otherwise "&x" underlines x and "&&" is "&"

// What SaveState captures: the tools and the current position.
struct CanvasState {
    Font font;
    Pen pen;
    Brush brush;
    QPoint penPos;
};

class Canvas {
public:
    // Paints on `device`; painting begins at the first drawing call and ends
    // when the canvas is destroyed or Release() is called. The font's
    // resolution starts as the device's vertical resolution, so a font given
    // in points comes out at the device's size (6.25 times the 96-dpi pixel
    // height on a 600-dpi picture).
    explicit Canvas(QPaintDevice* device);
    // Paints through a painter that is already active (a widget's paint event,
    // a print pass). The painter's own state is saved here and restored when
    // the canvas is destroyed; the painter is not ended.
    explicit Canvas(QPainter* painter);
    ~Canvas();

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPaintDevice* Device() const { return device_; }
    // The painter in use, begun if need be: for drawing this class has no call
    // for (rich text). Its pen, brush and font are not the canvas's tools.
    QPainter* Painter();
    // Ends painting on a device this canvas began itself (the tools stay);
    // the next drawing call begins again. Needed before the device (a QImage)
    // is resized or copied. No effect for a canvas over a given painter.
    void Release();

    // ---- tools -------------------------------------------------------------
    Font& font() { return state_.font; }
    const Font& font() const { return state_.font; }
    Pen& pen() { return state_.pen; }
    const Pen& pen() const { return state_.pen; }
    Brush& brush() { return state_.brush; }
    const Brush& brush() const { return state_.brush; }

    // Font::Assign into the canvas font (size kept across resolutions).
    void SetFont(const Font& f) { state_.font.Assign(f); }
    void SetPen(const Pen& p) { state_.pen = p; }
    void SetBrush(const Brush& b) { state_.brush = b; }

    // The canvas font's resolution (see Font::PixelsPerInch). A control that
    // draws on another device with its own screen-sized font sets this to
    // ScreenPixelsPerInch() before SetFont, so the pixel height is kept.
    int FontPixelsPerInch() const { return state_.font.PixelsPerInch(); }
    void SetFontPixelsPerInch(int ppi) { state_.font.SetPixelsPerInch(ppi); }

    CanvasState SaveState() const { return state_; }
    void RestoreState(const CanvasState& s) { state_ = s; }

    QPoint PenPos() const { return state_.penPos; }
    void SetPenPos(const QPoint& p) { state_.penPos = p; }

    // ---- device capabilities ----------------------------------------------
    int LogPixelsX() const;
    int LogPixelsY() const;
    // The device's whole paper in device pixels for a printer or PDF writer;
    // 0 for a screen or memory device, unless SetPhysicalSize said otherwise
    // (a picture standing in for a printed page).
    int PhysicalWidth() const;
    int PhysicalHeight() const;
    void SetPhysicalSize(const QSize& size) { physicalOverride_ = size; }
    // True for a QPrinter or QPdfWriter, or a picture given a physical size.
    bool IsPrinter() const;
    // The device's drawable size in its pixels.
    int DeviceWidth() const;
    int DeviceHeight() const;

    // ---- shapes (right and bottom exclusive) -------------------------------
    // Fills with the brush only; a clear brush fills nothing.
    void FillRect(const Rect& r);
    // Outline with the pen (a one-pixel pen covers the outermost pixels of the
    // box, wider pens are centred on that outline), inside with the brush.
    // With a clear pen the figure is one pixel smaller to the right and
    // bottom, as GDI draws it.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const Rect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const Rect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void MoveTo(int x, int y) { state_.penPos = QPoint(x, y); }
    // Draws from the pen position to (x, y), leaving out the end point for a
    // one-pixel pen, and moves the pen position there.
    void LineTo(int x, int y);
    void Pixel(int x, int y, const QColor& color);

    // ---- text ----------------------------------------------------------------
    // The text's cell starts at (x, y) (top left). With a solid brush the cell
    // background is filled with the brush colour first. Moves the pen position
    // to the end of the text.
    void TextOut(int x, int y, const QString& text);
    // As TextOut, clipped to `clip`; with a solid brush the whole of `clip` is
    // filled first.
    void TextRect(const Rect& clip, int x, int y, const QString& text);
    // Formats text into `r` by the DT_ flags. Lines end at CR LF, CR or LF
    // (unless DT_SINGLELINE) and, with DT_WORDBREAK, between words that would
    // pass the right edge (a word wider than the box keeps its line). Each
    // line is a font cell high (ascent plus descent). Clipped to `r` unless
    // DT_NOCLIP; each line's cell background is filled when the brush is solid.
    // With DT_CALCRECT nothing is drawn: `r` is given the width of the widest
    // line and the height of all lines (right = left + width, bottom = top +
    // height). Returns the height of the text.
    int DrawText(const QString& text, Rect& r, unsigned flags);
    int TextWidth(const QString& text) const;
    // The cell height of the font (ascent plus descent), whatever the text.
    int TextHeight(const QString& text) const;
    QSize TextExtent(const QString& text) const;
    // The font's ascent, descent and average character width in pixels.
    int FontAscent() const;
    int FontDescent() const;
    int AverageCharWidth() const;

    // ---- pictures --------------------------------------------------------------
    // Stretches the whole picture over `dest`, nearest neighbour, opaque.
    void StretchDraw(const Rect& dest, const QImage& image);
    // Stretches the source area of the picture (top-left origin) onto the
    // destination; a negative width or height mirrors. Nearest neighbour.
    void StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const QImage& image);
    // Copies the picture unscaled with its top left at (x, y).
    void Draw(int x, int y, const QImage& image);
    // Copies `srcArea` of the picture onto `dest`, stretching if the sizes differ.
    void CopyRect(const Rect& dest, const QImage& image, const Rect& srcArea);

private:
    QPainter* active();
    void applyPen(QPainter* p, bool forLines) const;
    void fillArea(QPainter* p, const QRect& r, const Brush& b) const;
    void drawThinLine(QPainter* p, QPoint from, QPoint to);
    void drawTextLine(QPainter* p, int x, int y, const QString& line, bool expandTabs, int underlineIndex) const;
    QFont qfont() const;

    QPaintDevice* device_ = nullptr;
    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    bool external_ = false;
    CanvasState state_;
    QSize physicalOverride_;
};

// Saves a canvas's tools and position and puts them back when it goes out of
// scope, also when an exception passes.
class CanvasStateGuard {
public:
    explicit CanvasStateGuard(Canvas& canvas) : canvas_(canvas), saved_(canvas.SaveState()) {}
    ~CanvasStateGuard() { canvas_.RestoreState(saved_); }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas& canvas_;
    CanvasState saved_;
};

// An off-screen picture with its own canvas: the composing surface of the
// barcode controls. Resizing or reading the picture ends the canvas's
// painting first; the canvas keeps its tools.
class Bitmap {
public:
    // A picture of the given size at the screen's resolution, filled white.
    explicit Bitmap(int width = 0, int height = 0);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Keeps the overlapping part of the picture; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // The device resolution the picture stands for (the screen's at first);
    // the canvas font's resolution follows the vertical one.
    void SetDpi(int dpiX, int dpiY);
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }

    Canvas& canvas() { return *canvas_; }
    // The finished picture.
    const QImage& Image();
    // Takes a copy of `image` (converted to 32-bit RGB).
    void Assign(const QImage& image);

private:
    QImage image_;
    int dpiX_ = 96;
    int dpiY_ = 96;
    std::unique_ptr<Canvas> canvas_;
};
