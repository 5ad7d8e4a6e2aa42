#include "label/printing/pageplanner.h"

#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"

const LabelElement* AsLabelElement(const Control* control)
{
    return dynamic_cast<const LabelElement*>(control);
}

namespace PagePlanner {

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
    if (layer == Layer::Symbol) {
        // Every symbol's background first: no symbol's background covers
        // another's bars or quiet zones.
        for (const Control* element : elements)
            if (layerOf(element) == layer)
                AsLabelElement(element)->drawBackground(canvas, context);
    }
    for (const Control* element : elements) {
        if (layerOf(element) != layer || (wanted && !wanted(element)))
            continue;
        if (layer == Layer::Symbol)
            AsLabelElement(element)->drawInk(canvas, context);
        else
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
            if (walk.markElement)
                for (std::size_t i = 0; i < elements.size(); ++i)
                    walk.markElement();
        }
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
    const auto each = [&](Layer layer, void (LabelElement::*step)(Canvas&, const ElementRenderContext&) const) {
        for (const Control* element : elements) {
            if (layerOf(element) != layer)
                continue;
            try {
                (AsLabelElement(element)->*step)(canvas, context);
            } catch (...) {
                onError(element);
            }
        }
    };
    each(Layer::Area, &LabelElement::draw);
    // An element's error is reported once, from the second step.
    for (const Control* element : elements) {
        if (layerOf(element) != Layer::Symbol)
            continue;
        try {
            AsLabelElement(element)->drawBackground(canvas, context);
        } catch (...) {
        }
    }
    each(Layer::Symbol, &LabelElement::drawInk);
    each(Layer::Text, &LabelElement::draw);
}

} // namespace PagePlanner
