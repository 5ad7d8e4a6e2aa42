#pragma once
// The 1-D barcode element: a barcode control whose code may hold field
// tokens. On the design surface it shows a placeholder picture with the name
// of its symbology; on a page it draws the real symbol of the substituted
// code.

#include "barcode/stbarcode.h"
#include "label/elements/picture.h"
#include "label/elements/rendercontext.h"
#include "label/fieldtypes.h"

// The placeholder pictures the barcode elements load from the program folder.
inline constexpr const char* BarcodePlaceholderFile = "Barcode.bmp";
inline constexpr const char* PDF417PlaceholderFile = "pdf417.bmp";

// Loads a placeholder picture from the program folder; EFOpenError or
// EInvalidGraphic when it is missing or unreadable.
TPicture LoadPlaceholderPicture(const QString& progDir, const QString& fileName);

// The name the design face writes for a symbology, a blank either side:
// " Code 128 ".
QString SymbologyName(TStBarCode::TStBarCodeType type);

class TEStBarcode : public TStBarCode {
    Q_OBJECT
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)

public:
    // Loads "Barcode.bmp" from progDir and fails with the picture's load
    // error when it cannot.
    Q_INVOKABLE explicit TEStBarcode(const QString& progDir, QObject* owner = nullptr);
    ~TEStBarcode() override;

    // The field printed; None: the code is parsed for tokens. Choosing a
    // field leaves the code text alone.
    TEFieldtype Field() const { return field_; }
    void SetField(TEFieldtype v) { field_ = v; }
    Q_INVOKABLE bool IsFieldStored() const { return true; }
    // The element starts with a font of its own; the file always says
    // whether it follows its label's font, or a label switched back to it
    // would not on opening.
    Q_INVOKABLE bool IsParentFontStored() const { return true; }

    const TPicture& Placeholder() const { return placeholder_; }

    // While a label file is read the symbol is not encoded; Loaded() encodes
    // it once.
    Q_INVOKABLE void BeginLoading() { TStBarCode::BeginLoading(); }
    Q_INVOKABLE void Loaded() override { TStBarCode::Loaded(); }

    // The design face: the placeholder picture stretched over the element
    // with the symbology's name in the middle.
    void Paint(Canvas& canvas) override;

    // Draws the symbol of the substituted code on a page or the preview.
    // Positions are scaled by 1.25 times the design size and sizes by 0.75
    // times it, so printed symbols come out a third wider than the element.
    // Code and font come back also when drawing raises (a rejected code
    // whose human-readable line needs a check digit).
    void PrintTo(Canvas& canvas, int width, int height, const ElementRenderContext& context);

private:
    TEFieldtype field_ = TEFieldtype::None;
    TPicture placeholder_;
};
