#pragma once
// The drawing tools of a canvas, shaped like the GDI objects the drawing code
// was written against: a rectangle whose right and bottom edges are exclusive,
// a font whose negative height is a pixel height, a pen and a brush.
// They are plain values: changing one changes nothing until the canvas draws.

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

// left, top, right, bottom; right and bottom lie just outside the area, as in
// GDI. (QRect's right() is inclusive, hence a type of our own.)
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const Rect&) const = default;

    static Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// The logical resolution the program's screen canvases and design surfaces
// have: the primary screen's logical dots per inch, 96 when there is none.
int ScreenPixelsPerInch();

// Gives a QImage the resolution of a device of `dpiX` by `dpiY` dots per inch,
// so that its logicalDpiX/Y read back exactly those values.
void SetImageDpi(class QImage& image, int dpiX, int dpiY);

class Font {
    Q_GADGET
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)

public:
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)

    static constexpr int DEFAULT_CHARSET = 1;

    // "MS Sans Serif", height -11 (8 points on a 96-dpi screen), black.
    Font();

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // Negative: the character (em) height in pixels. Positive: the cell height
    // (ascent plus descent) in pixels. 0: the default size.
    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }

    // Points, through PixelsPerInch: Height = -MulDiv(Size, PixelsPerInch, 72).
    int Size() const;
    void SetSize(int points);

    // The resolution at which Size and Height convert into each other.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi > 0 ? ppi : 96; }

    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style) { style_ = style; }
    bool Bold() const { return style_.testFlag(fsBold); }
    bool Italic() const { return style_.testFlag(fsItalic); }
    bool Underline() const { return style_.testFlag(fsUnderline); }
    bool StrikeOut() const { return style_.testFlag(fsStrikeOut); }

    const QColor& Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }

    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch) { pitch_ = pitch; }

    int Charset() const { return charset_; }
    void SetCharset(int charset) { charset_ = charset; }

    // Copies another font as a font object of this resolution takes it: when
    // the two resolutions differ the point size is kept (so the pixel height
    // follows this font's resolution), otherwise the height is copied.
    // PixelsPerInch itself is not copied.
    void Assign(const Font& other);

    // The Qt font that draws this font on a device (pixel sizes are device
    // pixels whatever the device's resolution). Windows family names map to
    // their metric-compatible Liberation faces.
    QFont ToQFont() const;

    // Exact comparison of every attribute, PixelsPerInch included.
    bool operator==(const Font& other) const;
    bool operator!=(const Font& other) const { return !(*this == other); }

private:
    QString name_;
    int height_ = -11;
    int pixelsPerInch_ = 96;
    TFontStyles style_;
    QColor color_ = Qt::black;
    TFontPitch pitch_ = fpDefault;
    int charset_ = DEFAULT_CHARSET;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Font::TFontStyles)

class Pen {
    Q_GADGET
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    // psInsideFrame draws solid, kept inside the figure's bounds for
    // rectangles and ellipses.
    enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
    Q_ENUM(TPenStyle)

    const QColor& Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }

    // 0 and 1 both draw one pixel wide.
    int Width() const { return width_; }
    void SetWidth(int width) { width_ = width; }

    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style) { style_ = style; }

    bool operator==(const Pen&) const = default;

private:
    QColor color_ = Qt::black;
    int width_ = 1;
    TPenStyle style_ = psSolid;
};

class Brush {
    Q_GADGET
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TBrushStyle Style READ Style WRITE SetStyle)

public:
    // The hatches draw their lines in the brush colour over what lies beneath.
    enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
    Q_ENUM(TBrushStyle)

    const QColor& Color() const { return color_; }
    // Choosing a colour for a clear brush makes it solid again, as the
    // drawing code expects after "brush colour X".
    void SetColor(const QColor& color);

    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }

    bool operator==(const Brush&) const = default;

private:
    QColor color_ = Qt::white;
    TBrushStyle style_ = bsSolid;
};

Q_DECLARE_METATYPE(Font)
Q_DECLARE_METATYPE(Pen)
Q_DECLARE_METATYPE(Brush)
