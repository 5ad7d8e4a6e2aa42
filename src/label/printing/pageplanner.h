#pragma once
// The one place that lays a label out on a page: which elements draw in
// which appointment slot, and in which order. The printer, the preview, the
// read-only view, label-render and the tests all draw through it, so they
// show the same thing.
//
// Order on a page: in the first slot the pictures, shapes and lines, then
// the barcodes and PDF417s (so no later background covers a symbol's bars or
// quiet zones), then the texts; texts alone in every further slot (texts
// have no background).

#include "label/elements/rendercontext.h"

#include <functional>
#include <vector>

class Canvas;
class Control;
class TELabel;

namespace PagePlanner {

enum class Layer { Area, Symbol, Text, None };

// The layer an element draws in; None for a control that is no element.
Layer layerOf(const Control* element);

// What the page asks of whoever walks the appointments.
struct SlotWalk {
    // Whether a text showing appointment fields is drawn in this slot (its
    // ApptIndex and the appointment under the cursor).
    std::function<bool(const TELabel& text, int slot)> showsAppointment;
    // Whether the element's text shows appointment fields.
    std::function<bool(const Control* element)> hasAppointmentFields;
    // Called after each slot is drawn; false ends the page.
    std::function<bool(int slot)> next;
    // Called once per element in the first slot (a printer's mark).
    std::function<void()> markElement;
};

// The number of slots a page shows: the highest appointment index, at
// least 1 when the label has elements.
int slotCount(int highestApptIndex, bool hasElements);

// Draws one page: slots 1..maxSlot while walk.next allows. Returns whether
// any element was drawn. An element's error ends the drawing.
bool drawPage(const std::vector<Control*>& elements, Canvas& canvas, const ElementRenderContext& context,
              int maxSlot, const SlotWalk& walk);

// Draws every element once in page order, appointment texts included,
// handing each element's error to onError (which may rethrow).
void drawAll(const std::vector<Control*>& elements, Canvas& canvas, const ElementRenderContext& context,
             const std::function<void(const Control*)>& onError);

} // namespace PagePlanner
