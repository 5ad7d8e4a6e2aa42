#include "label/ui/designer/symbolview.h"

#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "label/elements/ebarcode.h"
#include "label/elements/epdf417.h"
#include "label/printing/pageplanner.h"
#include "label/samplevalues.h"
#include "platform/canvas.h"
#include "platform/canvas_tools.h"
#include "platform/control.h"
#include "platform/printing/printer.h"
#include "platform/printing/printer_setup_file.h"

#include <algorithm>

namespace {

// How far `inner` reaches out of `outer`, in pixels; 0 when it stays inside.
int Overhang(const QRect& inner, const QRect& outer)
{
    return std::max({0, outer.left() - inner.left(), inner.right() - outer.right(), outer.top() - inner.top(),
                     inner.bottom() - outer.bottom()});
}

QRect ToQRect(const Rect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

} // namespace

SymbolView LayOutSymbols(TMDILabel& document)
{
    SymbolView view;
    const int cw = document.ClientWidth();
    const int ch = document.ClientHeight();
    if (cw <= 0 || ch <= 0)
        return view;

    static SampleFields samples;
    ElementRenderContext context;
    context.PrintMode = 0;
    context.Fields = &samples.engine();
    context.ClientWidth = cw;
    context.ClientHeight = ch;
    context.TargetWidth = cw;
    context.TargetHeight = ch;
    if (PrinterSetup* setup = document.LabelPrinterSetup()) {
        context.PrinterPixelsPerInchX = PrinterPixelsPerInchX(setup->printer());
        context.PrinterPixelsPerInchY = PrinterPixelsPerInchY(setup->printer());
    }
    // The surface stands for the whole page: its resolution is the
    // printer's, scaled by the surface's share of the page.
    const auto scaled = [](int ppi, int surface, int page) {
        return page > 0 ? std::max(1, int(qint64(ppi) * surface / page)) : ppi;
    };
    const int dpiX = scaled(context.PrinterPixelsPerInchX, cw, document.LabelWidth());
    const int dpiY = scaled(context.PrinterPixelsPerInchY, ch, document.LabelHeight());

    view.picture = QImage(cw, ch, QImage::Format_ARGB32_Premultiplied);
    view.picture.fill(Qt::transparent);
    SetImageDpi(view.picture, dpiX, dpiY);
    {
        Canvas canvas(&view.picture);
        for (const Control* element : document.Elements()) {
            if (PagePlanner::layerOf(element) != PagePlanner::Layer::Symbol)
                continue;
            try {
                AsLabelElement(element)->draw(canvas, context);
                Rect footprint;
                if (auto* linear = qobject_cast<const TEStBarcode*>(element))
                    footprint = linear->Footprint(canvas, context);
                else if (auto* pdf = qobject_cast<const TEStPDF417Barcode*>(element))
                    footprint = pdf->Footprint(canvas, context);
                if (!footprint.IsEmpty())
                    view.footprints.insert(element, ToQRect(footprint));
            } catch (const std::exception&) {
                // Not encodable even from the samples: the placeholder shows.
            }
        }
    }

    const QRect label(0, 0, cw, ch);
    for (const Control* element : document.Elements()) {
        const auto found = view.footprints.constFind(element);
        if (found == view.footprints.constEnd())
            continue;
        const QRect footprint = *found;
        QStringList why;
        if (const int out = Overhang(footprint, element->BoundsRect()))
            why << QStringLiteral("leaves its box by %1 px").arg(out);
        if (const int out = Overhang(footprint, label))
            why << QStringLiteral("leaves the label by %1 px").arg(out);
        for (const Control* other : document.Elements()) {
            if (other == element || PagePlanner::layerOf(other) == PagePlanner::Layer::None)
                continue;
            const QRect area = view.footprints.value(other, other->BoundsRect());
            if (footprint.intersects(area))
                why << QStringLiteral("overlaps %1").arg(other->objectName());
        }
        if (why.isEmpty())
            continue;
        view.marked << footprint;
        view.notes << QStringLiteral("%1 %2").arg(element->objectName(), why.join(QStringLiteral(", ")));
    }
    return view;
}
