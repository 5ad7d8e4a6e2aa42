#pragma once
// The symbology-independent half of the 2-D barcode controls: the stored
// settings, the off-screen bitmap in which symbol and caption are composed,
// their placement, painting and drawing onto other canvases at any
// resolution. A symbology supplies encoding, measuring and drawing of the
// modules.
//
// Every property assignment follows one rule: checks, then nothing happens
// for an equal value, else the value is stored, the symbol is encoded again
// (for encoding settings) and the layout measured again (the bitmap is
// composed when next painted or asked for); when that raises
// E2DBarcodeError the old value and its symbol come back and the error is
// raised again. Any other error leaves the new value stored.

#include "barcode/st2derror.h"
#include "platform/canvas.h"
#include "barcode/publishedcontrol.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class TStCustom2DBarcode : public PublishedControl {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE SetVersion STORED false)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(::Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TStCustom2DBarcode(QObject* owner = nullptr);
    ~TStCustom2DBarcode() override;

    // ---- plain control properties (the rest are the shared ones) --------------
    QString Version() const { return QStringLiteral("4.03"); }
    void SetVersion(const QString&) {}

    // ---- barcode settings --------------------------------------------------------
    const QString& Code() const { return code_; }
    void SetCode(const QString& v);
    int BarWidth() const { return barWidth_; }
    virtual void SetBarWidth(int v);
    const QColor& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const QColor& v);
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& v);
    bool ExtendedSyntax() const { return extendedSyntax_; }
    void SetExtendedSyntax(bool v);
    bool RelativeBarHeight() const { return relativeBarHeight_; }
    virtual void SetRelativeBarHeight(bool v);
    int BarHeightToWidth() const { return barHeightToWidth_; }
    virtual void SetBarHeightToWidth(int v);
    int BarHeight() const { return barHeight_; }
    virtual void SetBarHeight(int v);
    int QuietZone() const { return quietZone_; }
    void SetQuietZone(int v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    TTextLayout CaptionLayout() const { return captionLayout_; }
    void SetCaptionLayout(TTextLayout v);
    // The bar colour.
    const QColor& Color() const { return color_; }
    void SetColor(const QColor& v);
    // The caption's font (and colour). Assigning it clears ParentFont.
    void SetFont(const ::Font& v);

    // The last composition; assigning copies a picture into it and asks for a
    // repaint, which composes it again.
    QImage GetBitmap() const;
    void SetBitmap(const QImage& image);
    ::Bitmap& bitmap() { return *bitmap_; }

    // Where the last layout put the symbol inside the bitmap.
    const Rect& SymbolRect() const { return symbolRect_; }

    // The symbol's size in pixels for the control's own width and height.
    int BarCodeWidth() const { return SymbolPixelWidth(Width()); }
    int BarCodeHeight() const { return SymbolPixelHeight(Height()); }

    // ---- drawing -------------------------------------------------------------------
    // Composes the bitmap at the control's size and copies it to (0, 0).
    void Paint(Canvas& canvas) override;
    // Draws onto another canvas at the resolution of its device.
    void DrawOnCanvasAt(Canvas& canvas, QPoint at);
    // Draws onto the canvas as if its device had dpiX by dpiY dots per inch;
    // 0 in either direction draws at screen size.
    // With symbolOnly, only the symbol with its quiet zones (and the caption)
    // is drawn: the rest of the box keeps what is under it.
    void DrawOnCanvasAtResolution(Canvas& canvas, QPoint at, int dpiX, int dpiY, bool symbolOnly = false);
    // The size DrawOnCanvasAtResolution covers: the control's size scaled to
    // the resolution, grown where the symbol with its quiet zones is larger.
    QSize DrawnSizeAtResolution(int dpiX, int dpiY);
    // Where the symbol with its quiet zones lands inside that area.
    QRect DrawnSymbolAtResolution(int dpiX, int dpiY);
    // The symbol with its quiet zones at dpiX by dpiY, one bit a pixel
    // (colour 0 the background, 1 the bars), sized to the symbol alone: a
    // small picture to keep and scale where it is painted. `symbol` receives
    // where it lies in the area DrawOnCanvasAtResolution covers, which draws
    // the same pixels there; the caption is not in it. Null, with an empty
    // `symbol`, where there is nothing to draw. The control is left as it was.
    QImage RenderAtResolution(int dpiX, int dpiY, QRect& symbol);
    // Sizes the bitmap to w by h and composes symbol and caption in it.
    void LayoutBitmap(int w, int h);

    // ---- the symbology's part -------------------------------------------------------
    virtual int SymbolPixelWidth(int availableWidth) const = 0;
    virtual int SymbolPixelHeight(int availableHeight) const = 0;

protected:
    // Alignment and enabling are stored values only: no repaint.
    void StateChanged() override {}

    // Draws the modules into SymbolRect() of the bitmap's canvas, whose pen
    // and brush are in the bar colour.
    virtual void PaintSymbol() = 0;
    // Sets the bits of the modules laid out in SymbolRect() in a 1-bit
    // picture (cleared) whose pixel (0, 0) is `origin` of the layout.
    virtual void RasterSymbol(QImage& bits, QPoint origin) = 0;
    // Turns Code into the symbol's codewords.
    virtual void EncodeSymbol() = 0;

    // The assignment rule. `checkBeforeStore` runs after the comparison,
    // just before the store.
    template <typename T, typename Check>
    void AssignSetting(T& field, const T& value, bool encodes, Check checkBeforeStore);
    template <typename T>
    void AssignSetting(T& field, const T& value, bool encodes)
    {
        AssignSetting(field, value, encodes, [] {});
    }
    // Encodes (when asked) and lays out at the control's size.
    void Refresh(bool encodes);
    // Takes every setting and the bounds of another control, with `code` for
    // its code, without encoding.
    void CopySettingsFrom(const TStCustom2DBarcode& other, const QString& code);
    // w by h grown to hold the whole symbol and its quiet zones: a symbol is
    // never cut by its box.
    QSize WholeSize(int w, int h) const;
    // The canvas the symbol is being composed on (the control's bitmap, a
    // target of RenderAtResolution, or the page DrawOnCanvasAtResolution
    // draws on).
    Canvas& SymbolCanvas() { return composing_ ? *composing_ : bitmap_->canvas(); }

    // The background of the area being composed, put off while the symbol is
    // painted where a symbology can write it straight into the picture
    // together with its modules, each pixel once. PaintSymbol either takes
    // it (TakeBackground) or fills it (FillBackground) before it draws;
    // otherwise it is filled after.
    bool TakeBackground(QRect& area, QColor& color);
    void FillBackground();

    int eccLevel_ = -1; // -1 automatic, else 0..8
    int barWidth_ = 2;  // written directly while rendering at a resolution

private:
    QString code_;
    QColor backgroundColor_ = Qt::white;
    QString caption_;
    bool extendedSyntax_ = true;
    bool relativeBarHeight_ = false;
    int barHeightToWidth_ = 4;
    int barHeight_ = 2;
    int quietZone_ = 8;
    TAlignment alignment_ = taCenter;
    TTextLayout captionLayout_ = tlBottom;
    // Lays out symbol and caption at w by h and composes them on `target`
    // from its origin; with no canvas, only lays out.
    void Compose(Canvas* target, int w, int h);
    // Runs `compose` with the module width scaled to the resolution and the
    // control's size scaled likewise (w by h); restores the module width.
    void AtResolution(int dpiX, int dpiY, const std::function<void(int w, int h)>& compose);
    // Lays out at `whole`, the caption measured at dpiY (0: screen size) as
    // the drawing sets it, and gives the symbol with its quiet zones there.
    QRect LaidOutSymbolArea(QSize whole, int dpiY);

    Rect symbolRect_;
    std::unique_ptr<::Bitmap> bitmap_;
    Canvas* composing_ = nullptr;
    bool backgroundPending_ = false;
    QRect backgroundArea_;
    bool layoutStale_ = true; // the picture no longer shows the settings
    QColor color_ = Qt::black;
};

template <typename T, typename Check>
void TStCustom2DBarcode::AssignSetting(T& field, const T& value, bool encodes, Check checkBeforeStore)
{
    if (field == value)
        return;
    checkBeforeStore();
    T old = field;
    field = value;
    try {
        Refresh(encodes);
    } catch (const E2DBarcodeError&) {
        field = std::move(old);
        try {
            Refresh(encodes);
        } catch (const E2DBarcodeError&) {
        }
        throw;
    }
}
