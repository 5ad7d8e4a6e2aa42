#pragma once
// The PDF417 control: holds a text, encodes it as a PDF417 symbol (ISO/IEC
// 15438) and draws it, with an optional caption, in its own area or onto any
// canvas at a given resolution. The label engine's PDF417 element derives
// from it.

#include "barcode/pdf417encoder.h"
#include "barcode/pdf417symbol.h"
#include "barcode/st2dbarcode.h"

#include <memory>
#include <vector>

class TStPDF417Barcode : public TStCustom2DBarcode {
    Q_OBJECT
    Q_PROPERTY(TStPDF417ECCLevels ECCLevel READ ECCLevel WRITE SetECCLevel)
    Q_PROPERTY(int NumColumns READ NumColumns WRITE SetNumColumns)
    Q_PROPERTY(int NumRows READ NumRows WRITE SetNumRows)
    Q_PROPERTY(bool Truncated READ Truncated WRITE SetTruncated)
    Q_PROPERTY(TStCustom2DBarcode::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(int BarCodeHeight READ BarCodeHeight STORED false)
    Q_PROPERTY(int BarCodeWidth READ BarCodeWidth STORED false)
    Q_PROPERTY(int BarHeight READ BarHeight WRITE SetBarHeight)
    Q_PROPERTY(int BarHeightToWidth READ BarHeightToWidth WRITE SetBarHeightToWidth)
    Q_PROPERTY(int BarWidth READ BarWidth WRITE SetBarWidth)
    Q_PROPERTY(QImage Bitmap READ GetBitmap WRITE SetBitmap STORED false)
    Q_PROPERTY(TStCustom2DBarcode::TTextLayout CaptionLayout READ CaptionLayout WRITE SetCaptionLayout)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(bool ExtendedSyntax READ ExtendedSyntax WRITE SetExtendedSyntax)
    Q_PROPERTY(bool RelativeBarHeight READ RelativeBarHeight WRITE SetRelativeBarHeight)
    Q_PROPERTY(int QuietZone READ QuietZone WRITE SetQuietZone)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)

public:
    enum TStPDF417ECCLevels {
        ecAuto,
        ecLevel0,
        ecLevel1,
        ecLevel2,
        ecLevel3,
        ecLevel4,
        ecLevel5,
        ecLevel6,
        ecLevel7,
        ecLevel8
    };
    Q_ENUM(TStPDF417ECCLevels)

    // A new control already shows the symbol of the empty text, 273 by 81.
    explicit TStPDF417Barcode(QObject* owner = nullptr);
    ~TStPDF417Barcode() override;

    TStPDF417ECCLevels ECCLevel() const;
    void SetECCLevel(TStPDF417ECCLevels v);
    int NumColumns() const { return numColumns_; }
    void SetNumColumns(int v);
    int NumRows() const { return numRows_; }
    void SetNumRows(int v);
    bool Truncated() const { return truncated_; }
    void SetTruncated(bool v);

    void SetBarHeight(int v) override;
    void SetBarHeightToWidth(int v) override;
    void SetBarWidth(int v) override;
    void SetRelativeBarHeight(bool v) override;

    // A control with this one's settings, font and bounds holding `code`,
    // encoded and laid out; raises E2DBarcodeError when the code cannot be
    // encoded. This control is left as it is.
    std::unique_ptr<TStPDF417Barcode> SymbolFor(const QString& code) const;

    int SymbolPixelWidth(int availableWidth) const override;
    int SymbolPixelHeight(int availableHeight) const override;

    // ---- the symbol of the last encoding ----------------------------------------
    // The level in use: ECCLevel, or chosen from the codeword count.
    int EffectiveECCLevel() const;
    // Data columns and rows for the current codeword count.
    void ComputeSize(int& columns, int& rows) const;
    // The pattern of a codeword value in a row's cluster; "Invalid Codeword"
    // outside 0..928.
    std::uint32_t CodewordPattern(int row, int value) const { return pdf417::CodewordPattern(row, value); }
    // Data codewords + 1 (entry 0 is the length descriptor).
    int NumCodewords() const { return encoder_.NumCodewords(); }
    // Every codeword of the symbol in row order: length descriptor, data,
    // pads, error correction.
    std::vector<int> SymbolCodewords() const;

    // Stored when different from the declared default.
    Q_INVOKABLE bool IsECCLevelStored() const { return eccLevel_ != -1; }
    Q_INVOKABLE bool IsNumColumnsStored() const { return numColumns_ != 0; }
    Q_INVOKABLE bool IsNumRowsStored() const { return numRows_ != 0; }
    Q_INVOKABLE bool IsTruncatedStored() const { return truncated_; }
    Q_INVOKABLE bool IsAlignmentStored() const { return Alignment() != taCenter; }
    Q_INVOKABLE bool IsBackgroundColorStored() const { return BackgroundColor() != QColor(Qt::white); }
    Q_INVOKABLE bool IsBarHeightStored() const { return BarHeight() != 2; }
    Q_INVOKABLE bool IsBarHeightToWidthStored() const { return BarHeightToWidth() != 4; }
    Q_INVOKABLE bool IsBarWidthStored() const { return BarWidth() != 2; }
    Q_INVOKABLE bool IsCaptionLayoutStored() const { return CaptionLayout() != tlBottom; }
    Q_INVOKABLE bool IsCodeStored() const { return !Code().isEmpty(); }
    Q_INVOKABLE bool IsExtendedSyntaxStored() const { return !ExtendedSyntax(); }
    Q_INVOKABLE bool IsRelativeBarHeightStored() const { return RelativeBarHeight(); }
    Q_INVOKABLE bool IsQuietZoneStored() const { return QuietZone() != 8; }
    Q_INVOKABLE bool IsCaptionStored() const { return !Caption().isEmpty(); }
    Q_INVOKABLE bool IsColorStored() const { return Color() != QColor(Qt::black); }

protected:
    void EncodeSymbol() override;
    void PaintSymbol() override;
    void RasterSymbol(QImage& bits, QPoint origin) override;

private:
    // The symbol's bars in SymbolRect(): the first `tall` ones (start and
    // stop patterns) cross every row, the rest come row by row. False, with
    // no bars, where there is no room for a row or a module.
    bool LayBars(std::vector<QRect>& bars, std::size_t& tall);
    struct Bare {};
    // A control that has encoded nothing yet.
    TStPDF417Barcode(QObject* owner, Bare) : TStCustom2DBarcode(owner) {}

    bool truncated_ = false;
    TStPDF417Encoder encoder_;
    int numRows_ = 0;
    int numColumns_ = 0;
};
