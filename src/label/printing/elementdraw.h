#pragma once
// Drawing one label element on a page or the preview picture, whichever of
// the six element classes it is, and the state a print keeps while it runs.
// Internal to the printing road.

#include "label/elements/rendercontext.h"

#include <QString>

class Canvas;
class Control;

namespace ElementDraw {

enum class Kind { Text, Other, None };

// Text for a text element, Other for a picture, barcode, PDF417, shape or
// line element, None for anything else (the list box of job windows).
Kind kindOf(const Control* element);

// The element's PrintTo with the target canvas and size; false for an
// element that has no drawing of its own.
bool draw(Control* element, Canvas& canvas, int width, int height, const ElementRenderContext& context);

} // namespace ElementDraw

// Busy while a pass or a preview runs. What it was before comes back, so a
// print started from the preview's Print button leaves the preview busy.
template <class Window>
class BusyScope {
public:
    explicit BusyScope(Window& window) : window_(window), before_(window.WindowBusy()) { window_.SetBusy(true); }
    ~BusyScope() { window_.SetBusy(before_); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Window& window_;
    bool before_;
};

// What one print pass hands on to the next.
struct PrintPassState {
    bool Done = false;
    int MaxSlot = 0;
    QString CurrentSite;
    QString PreviousSite;
    // Pages sent to the printer so far by this print.
    int PagesPrinted = 0;
};
