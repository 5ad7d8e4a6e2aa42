#pragma once
// The picture, shape and line elements. Each draws itself on a printer page
// or the preview picture, scaled from the design surface.

#include "label/elements/imagecontrol.h"
#include "label/elements/line.h"
#include "label/elements/rendercontext.h"
#include "label/elements/shapecontrol.h"

// The picture element: stretches its picture over its area by default. On a
// page the picture always fills the element's rectangle, opaque.
class TEImage : public TImageControl, public LabelElement {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TEImage(QObject* owner = nullptr);
    ~TEImage() override;

    // Stretch starts on here, unlike the plain picture control, so the file
    // always says which it is: a picture switched back to unstretched would
    // otherwise open stretched again.
    Q_INVOKABLE bool IsStretchStored() const { return true; }

    // A picture read from a lossless file (PNG, BMP, GIF) reaches the page
    // without lossy compression; a JPEG may stay one. On the printer, a
    // picture that could not be taken raises EInvalidGraphic rather than
    // leaving a blank where it belongs.
    void draw(Canvas& canvas, const ElementRenderContext& context) const override;
};

// The shape element. Linewidth is its pen's width, written to the label file
// beside the pen.
class TEShape : public TShapeControl, public LabelElement {
    Q_OBJECT
    Q_PROPERTY(int Linewidth READ Linewidth WRITE SetLinewidth)

public:
    Q_INVOKABLE explicit TEShape(QObject* owner = nullptr);
    ~TEShape() override;

    int Linewidth() const { return GetPen().Width(); }
    void SetLinewidth(int v);
    Q_INVOKABLE bool IsLinewidthStored() const { return true; }

    // The pen is scaled by the whole paper width, so on a preview picture
    // (which has no paper) it is one pixel wide.
    void draw(Canvas& canvas, const ElementRenderContext& context) const override;
};

// The line element.
class TELine : public TLine, public LabelElement {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TELine(QObject* owner = nullptr);
    ~TELine() override;

    void draw(Canvas& canvas, const ElementRenderContext& context) const override;
};
