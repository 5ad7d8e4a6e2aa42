#pragma once
// The PDF417 element: a PDF417 control whose code may hold field tokens. On
// the design surface it shows a placeholder picture; on a page it draws the
// symbol of the substituted code at the printer's resolution, which it
// remembers from its first printing.

#include "barcode/pdf417barcode.h"
#include "label/elements/picture.h"
#include "label/elements/rendercontext.h"
#include "label/fieldtypes.h"

class TEStPDF417Barcode : public TStPDF417Barcode {
    Q_OBJECT
    Q_PROPERTY(FieldKinds::TEFieldtype Field READ Field WRITE SetField)
    Q_PROPERTY(bool HideBlankLines READ HideBlankLines WRITE SetHideBlankLines)
    Q_PROPERTY(int ResolutionX READ ResolutionX WRITE SetResolutionX)
    Q_PROPERTY(int ResolutionY READ ResolutionY WRITE SetResolutionY)

public:
    // Resolutions beyond this are refused: no printer has them, and the
    // symbol's picture grows with them.
    static constexpr int MaxResolution = 9600;

    // Loads "pdf417.bmp" from progDir and fails with the picture's load
    // error when it cannot.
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
    // 0: taken from the printer at the next printing and kept.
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

    const TPicture& Placeholder() const { return placeholder_; }

    // The design face: the placeholder picture stretched over the element
    // with " PDF417 " in the middle.
    void Paint(Canvas& canvas) override;

    // Draws the symbol of the substituted code with its top left scaled by
    // 1.25 times the design size: on the printer (PrintMode 1) at
    // ResolutionX by ResolutionY, in the preview (PrintMode 2) at the
    // canvas's own resolution. A code that cannot be encoded raises; the
    // element's code and font come back on every path.
    void PrintTo(Canvas& canvas, int width, int height, const ElementRenderContext& context);

private:
    TEFieldtype field_ = TEFieldtype::None;
    bool hideBlankLines_ = false;
    int resolutionX_ = 0;
    int resolutionY_ = 0;
    TPicture placeholder_;
};
