#pragma once
// The linear barcode control. It holds the content of a symbol, encodes it
// into a module list whenever the content or an encoding property changes,
// and draws that list at the resolution of whatever canvas it is drawn on, so
// one encoding serves the screen and every printer.

#include "barcode/stbarcodeinfo.h"
#include "platform/canvas.h"
#include "barcode/publishedcontrol.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>

class TStBarCode : public PublishedControl {
    Q_OBJECT
    // The base control's published properties.
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(Font Font READ GetFont WRITE SetFont)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    // The symbol's own properties, in stream order.
    Q_PROPERTY(bool AddCheckChar READ AddCheckChar WRITE SetAddCheckChar)
    Q_PROPERTY(TStBarCodeType BarCodeType READ BarCodeType WRITE SetBarCodeType)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)
    Q_PROPERTY(double BarToSpaceRatio READ BarToSpaceRatio WRITE SetBarToSpaceRatio)
    Q_PROPERTY(int BarNarrowToWideRatio READ BarNarrowToWideRatio WRITE SetBarNarrowToWideRatio)
    Q_PROPERTY(double BarWidth READ BarWidth WRITE SetBarWidth)
    Q_PROPERTY(bool BearerBars READ BearerBars WRITE SetBearerBars)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(TStCode128CodeSubset Code128Subset READ Code128Subset WRITE SetCode128Subset)
    Q_PROPERTY(bool ExtendedSyntax READ ExtendedSyntax WRITE SetExtendedSyntax)
    Q_PROPERTY(bool ShowCode READ ShowCode WRITE SetShowCode)
    Q_PROPERTY(bool ShowGuardChars READ ShowGuardChars WRITE SetShowGuardChars)
    Q_PROPERTY(QString SupplementalCode READ SupplementalCode WRITE SetSupplementalCode)
    Q_PROPERTY(bool TallGuardBars READ TallGuardBars WRITE SetTallGuardBars)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion STORED false)

public:
    enum TStBarCodeType : std::uint8_t {
        bcUPC_A,
        bcUPC_E,
        bcEAN_8,
        bcEAN_13,
        bcInterleaved2of5,
        bcCodabar,
        bcCode11,
        bcCode39,
        bcCode93,
        bcCode128,
    };
    Q_ENUM(TStBarCodeType)

    enum TStCode128CodeSubset : std::uint8_t { csCodeA, csCodeB, csCodeC };
    Q_ENUM(TStCode128CodeSubset)

    explicit TStBarCode(QObject* owner = nullptr);
    ~TStBarCode() override;

    // ---- base control properties (the rest are the shared ones) ---------------
    // The background, filled before the symbol is drawn.
    QColor Color() const { return color_; }
    void SetColor(const QColor& v);
    int Cursor() const { return cursor_; }
    void SetCursor(int v) { cursor_ = v; }
    // The font of the human-readable line.
    void SetFont(const ::Font& v);

    // ---- symbol properties -----------------------------------------------------
    bool AddCheckChar() const { return addCheckChar_; }
    void SetAddCheckChar(bool v);
    TStBarCodeType BarCodeType() const { return barCodeType_; }
    void SetBarCodeType(TStBarCodeType v);
    QColor BarColor() const { return barColor_; }
    void SetBarColor(const QColor& v);
    // Bar module width over space module width; 1.0 for the symbologies
    // whose elements are all bars and spaces of whole modules.
    double BarToSpaceRatio() const { return barToSpaceRatio_; }
    void SetBarToSpaceRatio(double v);
    // Modules of a wide element.
    int BarNarrowToWideRatio() const { return barNarrowToWideRatio_; }
    void SetBarNarrowToWideRatio(int v);
    // Thousandths of an inch per bar module.
    double BarWidth() const { return barWidth_; }
    void SetBarWidth(double v);
    bool BearerBars() const { return bearerBars_; }
    void SetBearerBars(bool v);
    // The content: the control's text. Code 39 content is kept upper-case
    // and Codabar content lower-case.
    QString Code() const { return text_; }
    void SetCode(const QString& v);
    TStCode128CodeSubset Code128Subset() const { return code128Subset_; }
    void SetCode128Subset(TStCode128CodeSubset v);
    bool ExtendedSyntax() const { return extendedSyntax_; }
    void SetExtendedSyntax(bool v);
    bool ShowCode() const { return showCode_; }
    void SetShowCode(bool v);
    bool ShowGuardChars() const { return showGuardChars_; }
    void SetShowGuardChars(bool v);
    QString SupplementalCode() const { return supplementalCode_; }
    void SetSupplementalCode(const QString& v);
    bool TallGuardBars() const { return tallGuardBars_; }
    void SetTallGuardBars(bool v);
    QString Version() const { return QStringLiteral("4.03"); }
    void SetVersion(const QString&) {}

    // Whether a component stream writes each property: Qt 6 takes no member
    // function for STORED, so the writer asks for Is<Name>Stored() by name.
    Q_INVOKABLE bool IsColorStored() const { return !ParentColor(); }
    Q_INVOKABLE bool IsCursorStored() const { return cursor_ != 0; }
    Q_INVOKABLE bool IsAddCheckCharStored() const { return true; }
    Q_INVOKABLE bool IsBarCodeTypeStored() const { return true; }
    Q_INVOKABLE bool IsBarColorStored() const { return true; }
    Q_INVOKABLE bool IsBarToSpaceRatioStored() const { return barToSpaceRatio_ != 0.0; }
    Q_INVOKABLE bool IsBarNarrowToWideRatioStored() const { return barNarrowToWideRatio_ != 2; }
    Q_INVOKABLE bool IsBarWidthStored() const { return barWidth_ != 0.0; }
    Q_INVOKABLE bool IsBearerBarsStored() const { return true; }
    Q_INVOKABLE bool IsCodeStored() const { return !text_.isEmpty(); }
    Q_INVOKABLE bool IsCode128SubsetStored() const { return true; }
    Q_INVOKABLE bool IsExtendedSyntaxStored() const { return extendedSyntax_; }
    Q_INVOKABLE bool IsShowCodeStored() const { return true; }
    Q_INVOKABLE bool IsShowGuardCharsStored() const { return true; }
    Q_INVOKABLE bool IsSupplementalCodeStored() const { return !supplementalCode_.isEmpty(); }
    Q_INVOKABLE bool IsTallGuardBarsStored() const { return true; }

    // ---- reading from a component stream -----------------------------------------
    // While loading, encoding is put off; Loaded() encodes once with every
    // stored property in place.
    void BeginLoading() { loading_ = true; }
    bool IsLoading() const { return loading_; }
    virtual void Loaded();

    // ---- encoding ------------------------------------------------------------------
    // Empties the module list and, unless the code is empty, encodes it with
    // the current symbology (main symbol, then supplement).
    virtual void BuildModules();
    // Fills the symbol values from a text under the current symbology and
    // returns their count.
    int SymbolValues(const QString& text);
    // Up to two check values of a (prepared) text under the current
    // symbology; -1 where there is none.
    std::array<int, 2> ComputeChecks(const QString& text);
    // The content as the symbol prepares it: a "0" in front of Interleaved
    // 2 of 5 digits, stars around Code 39, the start character of Code 128.
    QString PreparedCode(const QString& code) const;
    // The text shown with the symbol, before the outer UPC-A digits are taken off.
    QString HumanReadableLine();

    const TStBarCodeInfo& BarInfo() const { return *barInfo_; }
    const TStSymbolValues& Values() const { return values_; }

    // A control with this one's symbol settings, font and bounds holding
    // `code`, encoded (raising what the encoding raises) or, with `encode`
    // off, holding it without modules. This control is left as it is.
    std::unique_ptr<TStBarCode> SymbolFor(const QString& code, bool encode = true) const;

    // ---- drawing -------------------------------------------------------------------------
    // Draws the control in its own client area (origin 0,0) on `canvas`.
    void Paint(Canvas& canvas) override;
    // Draws the symbol into `rect` of another canvas at that canvas's
    // resolution; the canvas's tools are left as they were. The background
    // covers the rectangle and the symbol's quiet zones, also where a
    // symbol wider than the rectangle leaves it.
    virtual void DrawOnCanvas(Canvas& canvas, const Rect& rect);
    // DrawOnCanvas in two steps: the background alone, then the bars and
    // the human-readable line alone.
    void DrawBackgroundOnCanvas(Canvas& canvas, const Rect& rect);
    void DrawInkOnCanvas(Canvas& canvas, const Rect& rect);
    // What DrawOnCanvas covers of `canvas` for `rect`: the rectangle, the
    // symbol with its quiet zones and its human-readable line.
    Rect SymbolFootprint(Canvas& canvas, const Rect& rect);
    // Modules of quiet zone either side of a drawn symbol.
    static constexpr int QuietModules = 10;
    // Module widths and symbol widths in pixels, from the last draw.
    void MeasureSymbol();
    void ComputeModuleWidths(int dpi);
    int BarModuleWidth() const { return barModuleWidth_; }
    int SpaceModuleWidth() const { return spaceModuleWidth_; }
    std::int64_t MainWidth() const { return mainWidth_; }
    std::int64_t GapWidth() const { return gapWidth_; }
    std::int64_t SupplementWidth() const { return supplementWidth_; }

    static double MinModuleWidth(int dpi) { return dpi * 0.01 < 1.0 ? 1.0 : dpi * 0.01; }
    static int RectWidth(const Rect& r) { return r.Right - r.Left; }
    static int RectHeight(const Rect& r) { return r.Bottom - r.Top; }

protected:
    // The content changed: encode and repaint.
    virtual void TextChanged();
    virtual void DrawSymbol(Canvas& canvas, const Rect& rect);
    virtual void SetBarPaint(Canvas& canvas, const Rect& rect);
    std::int64_t DrawBar(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);

private:
    // A prepared code as the content with at most a character in front and
    // one behind (0: none), so an assignment encodes without copying it.
    struct Prepared {
        char16_t prefix = 0;
        QStringView body;
        char16_t suffix = 0;
    };

    void Rebuild();
    Prepared PrepareCode(QStringView code) const;
    int SymbolValuesOf(const Prepared& text);
    void Repaint() { Invalidate(); }
    void DrawText(Canvas& canvas, const QString& text, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom, unsigned flags);

    // Encoding steps (stbarcodeencode.cpp, stbarcodemodules.cpp).
    void BuildMainSymbol(const Prepared& prepared);
    void BuildSupplement();
    int WideModules() const;
    std::array<int, 2> ChecksOfValues();
    int UpcECheckDigit() const;

    bool addCheckChar_ = true;
    TStBarCodeType barCodeType_ = bcUPC_A;
    QColor barColor_ = Qt::black;
    double barToSpaceRatio_ = 1.0;
    int barNarrowToWideRatio_ = 2;
    double barWidth_ = 12.0;
    TStCode128CodeSubset code128Subset_ = csCodeA;
    bool bearerBars_ = false;
    bool showCode_ = true;
    bool showGuardChars_ = false;
    QString supplementalCode_;
    bool tallGuardBars_ = false;
    bool extendedSyntax_ = false;
    std::unique_ptr<TStBarCodeInfo> barInfo_;
    int barModuleWidth_ = 0;
    TStSymbolValues values_;
    int spaceModuleWidth_ = 0;
    std::int64_t mainWidth_ = 0;
    std::int64_t gapWidth_ = 0;
    std::int64_t supplementWidth_ = 0;

    QString text_;
    bool loading_ = false;

    QColor color_ = Qt::white;
    int cursor_ = 0;
};
