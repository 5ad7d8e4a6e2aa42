/*
 * Decides which label elements draw on a page and in what order, sorting each control into a layer
 * by its type. drawPage walks the appointment slots: the first slot draws the area elements, then
 * the symbols, then the texts, and every later slot draws texts only, each text filtered through
 * the SlotWalk callbacks, while next decides whether the walk goes on. drawAll draws each layer
 * once in the same order with no filtering and hands each element's exception to onError instead
 * of stopping. Symbols draw in two passes: drawBackground runs for every symbol and returns a step
 * that draws the rest, and the steps run only after all backgrounds.
 */
#include "label/printing/pageplanner.h"

#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"

// Null when the control is not a LabelElement, as dynamic_cast gives.
const LabelElement* AsLabelElement(const Control* control)
{
    return dynamic_cast<const LabelElement*>(control);
}

namespace PagePlanner {

// The text and symbol tests come before the general LabelElement test, so only elements that are
// neither end up in Area.
Layer layerOf(const Control* element)
{
    if (qobject_cast<const TELabel*>(element))
        return Layer::Text;
    if (qobject_cast<const TEStBarcode*>(element) || qobject_cast<const TEStPDF417Barcode*>(element))
        return Layer::Symbol;
    if (AsLabelElement(element))
        return Layer::Area;
    return Layer::None;
}

// Example: highest index 0 with elements gives 1 slot, 0 without elements gives 0 (drawPage then
// draws nothing), and 3 gives 3 whatever hasElements is.
int slotCount(int highestApptIndex, bool hasElements)
{
    // A label without text elements still has its pictures, codes and
    // shapes, which belong to the first slot.
    return highestApptIndex == 0 && hasElements ? 1 : highestApptIndex;
}

namespace {

void drawLayer(const std::vector<Control*>& elements, Layer layer, Canvas& canvas, const ElementRenderContext& context,
               const std::function<bool(const Control*)>& wanted, bool& drawn)
{
    // The wanted filter is not consulted for symbols; each step drawBackground returns draws the
    // rest of its symbol.
    if (layer == Layer::Symbol) {
        // Every symbol's background first: no symbol's background covers
        // another's bars or quiet zones.
        std::vector<std::function<void()>> rest;
        for (const Control* element : elements)
            if (layerOf(element) == layer)
                rest.push_back(AsLabelElement(element)->drawBackground(canvas, context));
        for (const auto& step : rest)
            step();
        drawn = drawn || !rest.empty();
        return;
    }
    for (const Control* element : elements) {
        if (layerOf(element) != layer || (wanted && !wanted(element)))
            continue;
        AsLabelElement(element)->draw(canvas, context);
        drawn = true;
    }
}

} // namespace

bool drawPage(const std::vector<Control*>& elements, Canvas& canvas, const ElementRenderContext& context,
              int maxSlot, const SlotWalk& walk)
{
    bool drawn = false;
    for (int slot = 1; slot <= maxSlot; ++slot) {
        if (slot == 1) {
            drawLayer(elements, Layer::Area, canvas, context, nullptr, drawn);
            drawLayer(elements, Layer::Symbol, canvas, context, nullptr, drawn);
            // Runs once per entry in elements, non-element controls included, and only in slot 1.
            if (walk.markElement)
                for (std::size_t i = 0; i < elements.size(); ++i)
                    walk.markElement();
        }
        // A text without appointment fields passes in every slot; one with them draws only where
        // showsAppointment accepts this slot.
        drawLayer(elements, Layer::Text, canvas, context,
                  [&](const Control* element) {
                      return !walk.hasAppointmentFields(element)
                             || walk.showsAppointment(*qobject_cast<const TELabel*>(element), slot);
                  },
                  drawn);
        if (walk.next && !walk.next(slot))
            break;
    }
    return drawn;
}

void drawAll(const std::vector<Control*>& elements, Canvas& canvas, const ElementRenderContext& context,
             const std::function<void(const Control*)>& onError)
{
    // An exception from one element goes to onError and drawing moves on; if onError rethrows,
    // drawAll stops there.
    const auto guarded = [&](const Control* element, const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            onError(element);
        }
    };
    for (const Control* element : elements)
        if (layerOf(element) == Layer::Area)
            guarded(element, [&] { AsLabelElement(element)->draw(canvas, context); });
    std::vector<std::pair<const Control*, std::function<void()>>> rest;
    for (const Control* element : elements)
        if (layerOf(element) == Layer::Symbol)
            guarded(element, [&] { rest.emplace_back(element, AsLabelElement(element)->drawBackground(canvas, context)); });
    for (const auto& [element, step] : rest)
        guarded(element, step);
    for (const Control* element : elements)
        if (layerOf(element) == Layer::Text)
            guarded(element, [&] { AsLabelElement(element)->draw(canvas, context); });
}

} // namespace PagePlanner
