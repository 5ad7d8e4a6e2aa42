/*
 * Classifies a label element by its concrete class and draws it through that class's own PrintTo,
 * trying a qobject_cast against each of six element classes in turn; kindOf and draw test the same
 * six classes, so any element kindOf calls None is one that draw returns false for.
 */
#include "label/printing/elementdraw.h"

#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"

namespace ElementDraw {

Kind kindOf(const Control* element)
{
    if (qobject_cast<const TELabel*>(element))
        return Kind::Text;
    if (qobject_cast<const TEImage*>(element) || qobject_cast<const TEStBarcode*>(element)
        || qobject_cast<const TEStPDF417Barcode*>(element) || qobject_cast<const TEShape*>(element)
        || qobject_cast<const TELine*>(element))
        return Kind::Other;
    return Kind::None;
}

// Each branch passes the canvas, width, height and context on unchanged; the first class the
// element casts to is the one whose PrintTo draws it.
bool draw(Control* element, Canvas& canvas, int width, int height, const ElementRenderContext& context)
{
    if (auto* e = qobject_cast<TELabel*>(element))
        e->PrintTo(canvas, width, height, context);
    else if (auto* e = qobject_cast<TEImage*>(element))
        e->PrintTo(canvas, width, height, context);
    else if (auto* e = qobject_cast<TEStBarcode*>(element))
        e->PrintTo(canvas, width, height, context);
    else if (auto* e = qobject_cast<TEStPDF417Barcode*>(element))
        e->PrintTo(canvas, width, height, context);
    else if (auto* e = qobject_cast<TEShape*>(element))
        e->PrintTo(canvas, width, height, context);
    else if (auto* e = qobject_cast<TELine*>(element))
        e->PrintTo(canvas, width, height, context);
    else
        return false;
    return true;
}

} // namespace ElementDraw
