#pragma once
// The 1-D barcode element: a barcode control whose code may hold field
// tokens. It draws the real symbol of its filled-in code wherever it is
// drawn; a code that cannot be encoded shows a placeholder picture with the
// name of its symbology on the design surface.

#include "barcode/stbarcode.h"
#include "label/elements/picture.h"
#include "label/elements/rendercontext.h"
#include "label/fieldtypes.h"

#include <optional>

// The placeholder pictures the barcode elements load from the program folder.
inline constexpr const char* BarcodePlaceholderFile = "Barcode.bmp";
inline constexpr const char* PDF417PlaceholderFile = "pdf417.bmp";

// Loads a placeholder picture from the program folder; EFOpenError or
// EInvalidGraphic when it is missing or unreadable.
TPicture LoadPlaceholderPicture(const QString& progDir, const QString& fileName);

// A placeholder picture read only when something paints it: a print that
// draws real symbols never decodes it.
class PlaceholderPicture {
public:
    // EFOpenError when the file cannot be opened.
    PlaceholderPicture(const QString& progDir, const char* fileName);
    // The decoded picture; an empty one when the file is no picture.
    const TPicture& Picture() const;
    bool Decoded() const { return picture_.has_value(); }

private:
    QString path_;
    mutable std::optional<TPicture> picture_;
};

// The name the design face writes for a symbology, a blank either side:
// " Code 128 ".
QString SymbologyName(TStBarCode::TStBarCodeType type);

// The placeholder face: the picture stretched over rect, the name in a white
// cell at its middle.
void DrawPlaceholderFace(Canvas& canvas, const Rect& rect, const PlaceholderPicture& picture, const QString& name);

class TEStBarcode : public TStBarCode, public LabelElement {
    Q_OBJECT
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)

public:
    // Fails with EFOpenError when "Barcode.bmp" cannot be opened in progDir.
    // A new element is a Code 128 in subset B, which holds every printable
    // character; a label file always says which subset it uses.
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

    const TPicture& Placeholder() const { return placeholder_.Picture(); }
    bool PlaceholderDecoded() const { return placeholder_.Decoded(); }

    // While a label file is read the symbol is not encoded; Loaded() encodes
    // it once.
    Q_INVOKABLE void BeginLoading() { TStBarCode::BeginLoading(); }
    Q_INVOKABLE void Loaded() override { TStBarCode::Loaded(); }

    // The placeholder face over the element's own area.
    void Paint(Canvas& canvas) override;

    // The code with its tokens filled in (an EAN-13 without blanks, padded
    // with zeros to 12 digits).
    QString FilledCode(const ElementRenderContext& context) const;

    // The element's box on the context's target: positions are scaled by
    // 1.25 times the design size and sizes by 0.75 times it, so printed
    // symbols come out a third wider than the element.
    Rect TargetRect(const ElementRenderContext& context) const;

    // Draws the symbol of the filled-in code into TargetRect. A code that
    // cannot be encoded fails a print with the barcode named, shows the
    // background in the preview and the placeholder on the design surface.
    void draw(Canvas& canvas, const ElementRenderContext& context) const override;
    // The box's and the quiet zones' background now; the bars and the line
    // when the returned step runs.
    std::function<void()> drawBackground(Canvas& canvas, const ElementRenderContext& context) const override;

    // What draw covers on the target: the box, the symbol with its quiet
    // zones and its human-readable line. Empty when the code cannot be
    // encoded.
    Rect Footprint(Canvas& canvas, const ElementRenderContext& context) const;

private:
    std::unique_ptr<TStBarCode> Symbol(const ElementRenderContext& context, bool encode) const;
    // The symbol drawn: encoded, or in the preview one without bars; none
    // on the design surface when the code cannot be encoded.
    std::unique_ptr<TStBarCode> DrawnSymbol(const ElementRenderContext& context) const;

    TEFieldtype field_ = TEFieldtype::None;
    PlaceholderPicture placeholder_;
};
