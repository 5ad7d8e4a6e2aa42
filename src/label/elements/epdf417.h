#pragma once
// The PDF417 element: a PDF417 control whose code may hold field tokens. It
// draws the whole symbol of its filled-in code, never cut by its box, at the
// printer's resolution (its own ResolutionX/Y when set); a code that cannot
// be encoded shows a placeholder picture on the design surface.

#include "barcode/pdf417barcode.h"
#include "label/elements/ebarcode.h"
#include "label/elements/picture.h"
#include "label/elements/rendercontext.h"
#include "label/fieldtypes.h"

class TEStPDF417Barcode : public TStPDF417Barcode, public LabelElement {
    Q_OBJECT
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)
    Q_PROPERTY(bool HideBlankLines READ HideBlankLines WRITE SetHideBlankLines)
    Q_PROPERTY(int ResolutionX READ ResolutionX WRITE SetResolutionX)
    Q_PROPERTY(int ResolutionY READ ResolutionY WRITE SetResolutionY)

public:
    // Resolutions beyond this are refused: no printer has them, and the
    // symbol's picture grows with them.
    static constexpr int MaxResolution = 9600;

    // Fails with EFOpenError when "pdf417.bmp" cannot be opened in progDir.
    Q_INVOKABLE explicit TEStPDF417Barcode(const QString& progDir, QObject* owner = nullptr);
    ~TEStPDF417Barcode() override;

    // The field printed; None: the code is parsed for tokens. Choosing a
    // patient or appointment field writes its token text into the code.
    TEFieldtype Field() const { return field_; }
    void SetField(TEFieldtype v);
    // At print time empty lines of the substituted code are dropped.
    bool HideBlankLines() const { return hideBlankLines_; }
    void SetHideBlankLines(bool v) { hideBlankLines_ = v; }
    // The printer resolution (dots per inch) the symbol is rendered at;
    // 0: the resolution of the page drawn on.
    int ResolutionX() const { return resolutionX_; }
    void SetResolutionX(int v);
    int ResolutionY() const { return resolutionY_; }
    void SetResolutionY(int v);

    Q_INVOKABLE bool IsFieldStored() const { return true; }
    Q_INVOKABLE bool IsHideBlankLinesStored() const { return true; }
    Q_INVOKABLE bool IsResolutionXStored() const { return true; }
    Q_INVOKABLE bool IsResolutionYStored() const { return true; }
    // The settings this element starts with differ from the plain control's
    // defaults, so they are always written: a value set back to the plain
    // control's default would otherwise open as the element's start value.
    Q_INVOKABLE bool IsParentFontStored() const { return true; }
    Q_INVOKABLE bool IsAlignmentStored() const { return true; }
    Q_INVOKABLE bool IsRelativeBarHeightStored() const { return true; }
    Q_INVOKABLE bool IsBarWidthStored() const { return true; }
    Q_INVOKABLE bool IsNumColumnsStored() const { return true; }
    Q_INVOKABLE bool IsECCLevelStored() const { return true; }

    const TPicture& Placeholder() const { return placeholder_.Picture(); }
    bool PlaceholderDecoded() const { return placeholder_.Decoded(); }

    // The placeholder face over the element's own area.
    void Paint(Canvas& canvas) override;

    // The code with its tokens filled in, blank lines dropped when asked,
    // line breaks kept as carriage returns alone.
    QString FilledCode(const ElementRenderContext& context) const;

    // Where and how large the whole symbol lands on the context's target:
    // its top left scaled by 1.25 times the design size; on the printer
    // (PrintMode 1) at ResolutionX by ResolutionY (the page's resolution
    // where 0), elsewhere at the target's effective resolution. Raises
    // E2DBarcodeError when the code cannot be encoded.
    Rect Footprint(Canvas& canvas, const ElementRenderContext& context) const;
    // The element's box on the target: its top left as above, its size
    // scaled from the screen to the resolution drawn at.
    Rect TargetRect(Canvas& canvas, const ElementRenderContext& context) const;

    // Draws the whole symbol of the filled-in code. On the printer a symbol
    // that would leave the page fails the print: "Barcode <name> does not
    // fit on the label". A code that cannot be encoded raises, except on the
    // design surface, which shows the placeholder.
    void draw(Canvas& canvas, const ElementRenderContext& context) const override;
    // The drawn area's background now; the symbol with its quiet zones when
    // the returned step runs.
    std::function<void()> drawBackground(Canvas& canvas, const ElementRenderContext& context) const override;

private:
    TEFieldtype field_ = TEFieldtype::None;
    bool hideBlankLines_ = false;
    int resolutionX_ = 0;
    int resolutionY_ = 0;
    PlaceholderPicture placeholder_;

    struct Placed;
    QPoint TargetTopLeft(const ElementRenderContext& context) const;
    void Resolution(Canvas& canvas, const ElementRenderContext& context, int& dpiX, int& dpiY) const;
    Placed Place(Canvas& canvas, const ElementRenderContext& context) const;
    // Placed and, on the printer, checked to stay on the page; false on the
    // design surface for a code that cannot be encoded.
    bool PlaceToDraw(Canvas& canvas, const ElementRenderContext& context, Placed& placed) const;
    void DrawPlaceholder(Canvas& canvas, const ElementRenderContext& context) const;
};
