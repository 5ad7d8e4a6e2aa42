#pragma once
// What an element needs of the program while it draws itself on a printer
// page, the preview picture or the design surface, and the one drawing entry
// every element has. The page planner fills one context per drawing and
// hands it to every element; nothing here is global.

#include <functional>

class Canvas;
class Control;
class FieldEngine;

struct ElementRenderContext {
    // 1 while drawing on the printer, 2 while drawing the preview, 0 on the
    // design surface (a code that cannot be encoded shows its placeholder).
    int PrintMode = 1;
    // Fills the field tokens of texts and codes; without one, texts and codes
    // are drawn as they stand.
    FieldEngine* Fields = nullptr;
    // The design surface the element was placed on: the label window's client
    // width and height in screen pixels.
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The page (or picture) drawn on, in its own pixels.
    int TargetWidth = 0;
    int TargetHeight = 0;
    // The resolution of the printer currently selected, in dots per inch,
    // whatever the target canvas is (the preview corrects for it as well).
    int PrinterPixelsPerInchX = 600;
    int PrinterPixelsPerInchY = 600;
};

// Every label element draws through this one entry, from the values the
// context fills in, without changing itself.
class LabelElement {
public:
    virtual ~LabelElement() = default;
    virtual void draw(Canvas& canvas, const ElementRenderContext& context) const = 0;
    // draw in two steps, for a page that puts every symbol's background
    // down before any symbol's bars: puts the background down now and
    // returns what draws the rest, run later on the same canvas.
    virtual std::function<void()> drawBackground(Canvas& canvas, const ElementRenderContext& context) const
    {
        return [this, &canvas, context] { draw(canvas, context); };
    }
};

// The element's drawing entry, or null for a control that is no label
// element (the list box of job windows).
const LabelElement* AsLabelElement(const Control* control);
