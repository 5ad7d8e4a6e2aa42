/*
 * Draws a label's symbol-layer elements offscreen at printer resolution from sample field values,
 * scales the picture to the design surface, and checks where each barcode's printed footprint
 * lands. Every symbol element's background is drawn first, and the rest of each element's drawing
 * runs in a second pass. Footprints and target boxes of linear and PDF417 barcodes are mapped back
 * to surface pixels. A third pass compares each footprint with its own box, with the label and
 * with other laid-out elements, and yields the rectangles to outline and one note line for each
 * element with a finding.
 */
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
#include <cmath>

namespace {

// How far `inner` reaches out of `outer`, in pixels; 0 when it stays inside.
int Overhang(const QRect& inner, const QRect& outer)
{
    // Each term is how far one edge sticks out, using QRect's inclusive right and bottom: an inner
    // right of 105 against an outer right of 99 gives 6.
    return std::max({0, outer.left() - inner.left(), inner.right() - outer.right(), outer.top() - inner.top(),
                     inner.bottom() - outer.bottom()});
}

} // namespace

SymbolView LayOutSymbols(TMDILabel& document)
{
    SymbolView view;
    const int cw = document.ClientWidth();
    const int ch = document.ClientHeight();
    // An empty client area returns an empty view: a null picture, no footprints and no notes.
    if (cw <= 0 || ch <= 0)
        return view;

    // Static, so the sample fields are built once and shared by every later call.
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
    // Drawn on the whole page at the printer's resolution (within a bound
    // of pixels) and then scaled to the surface, so module widths round as
    // they do on paper and the picture shows the printed proportions.
    int pageW = document.LabelWidth();
    int pageH = document.LabelHeight();
    int dpiX = context.PrinterPixelsPerInchX;
    int dpiY = context.PrinterPixelsPerInchY;
    // With no page size, the client area is used as the page, at the screen's pixels per inch.
    if (pageW <= 0 || pageH <= 0) {
        pageW = cw;
        pageH = ch;
        dpiX = dpiY = ScreenPixelsPerInch();
    }
    constexpr double MaxPixels = 6e6;
    // The page is capped at about 6e6 pixels: a 4000 by 3000 page (12e6) gets shrink sqrt(0.5) ≈
    // 0.707, so it is drawn at 2828 by 2121 with the resolution cut by the same factor, which
    // keeps module widths in proportion. Smaller pages keep a shrink of 1.
    const double shrink = std::min(1.0, std::sqrt(MaxPixels / (double(pageW) * pageH)));
    const int w = std::max(1, int(pageW * shrink));
    const int h = std::max(1, int(pageH * shrink));
    context.TargetWidth = w;
    context.TargetHeight = h;
    context.PrinterPixelsPerInchX = std::max(1, int(dpiX * shrink));
    context.PrinterPixelsPerInchY = std::max(1, int(dpiY * shrink));

    QImage page(w, h, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation gives a null image, and the view is returned empty.
    if (page.isNull())
        return view;
    page.fill(Qt::transparent);
    SetImageDpi(page, context.PrinterPixelsPerInchX, context.PrinterPixelsPerInchY);
    // Each symbol's box as it prints (its design box moved and grown by the
    // print's scale factors).
    QHash<const Control*, QRect> boxes;
    const auto toSurface = [&](const Rect& r) {
        // Maps page pixels to surface pixels, with 64-bit products so large coordinates don't
        // overflow; the end coordinates lose one to become QRect's inclusive corners. With cw 400
        // and w 2000, Left 100 maps to 20 and Right 600 maps to 119.
        return QRect(QPoint(int(qint64(r.Left) * cw / w), int(qint64(r.Top) * ch / h)),
                     QPoint(int(qint64(r.Right) * cw / w) - 1, int(qint64(r.Bottom) * ch / h) - 1));
    };
    {
        Canvas canvas(&page);
        // Backgrounds first, as on a page.
        QHash<const Control*, std::function<void()>> rest;
        for (const Control* element : document.Elements()) {
            // Only elements on the symbol layer are drawn here.
            if (PagePlanner::layerOf(element) != PagePlanner::Layer::Symbol)
                continue;
            try {
                // drawBackground paints the background now and returns the rest of the element's
                // drawing, which is kept for the second pass. An element whose background throws
                // is left out of both passes.
                rest.insert(element, AsLabelElement(element)->drawBackground(canvas, context));
            } catch (const std::exception&) {
            }
        }
        // The second pass runs in document order, so later elements paint over earlier ones, and
        // no foreground lies under another element's background.
        for (const Control* element : document.Elements()) {
            if (!rest.contains(element))
                continue;
            try {
                rest.value(element)();
                Rect footprint;
                Rect box;
                // Only these two barcode types report a footprint; for any other element it stays
                // empty and nothing is recorded.
                if (auto* linear = qobject_cast<const TEStBarcode*>(element)) {
                    footprint = linear->Footprint(canvas, context);
                    box = linear->TargetRect(context);
                } else if (auto* pdf = qobject_cast<const TEStPDF417Barcode*>(element)) {
                    footprint = pdf->Footprint(canvas, context);
                    box = pdf->TargetRect(canvas, context);
                }
                // The box is stored only when there is a footprint, so the third pass always finds
                // a box for an element it checks.
                if (!footprint.IsEmpty()) {
                    view.footprints.insert(element, toSurface(footprint));
                    boxes.insert(element, toSurface(box));
                }
            } catch (const std::exception&) {
                // Not encodable even from the samples: the placeholder shows.
            }
        }
    }
    // The picture is stretched to exactly the client size, because the page's aspect ratio may
    // differ from the client area's.
    view.picture = page.scaled(cw, ch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QRect label(0, 0, cw, ch);
    // The findings follow the document's order.
    for (const Control* element : document.Elements()) {
        const auto found = view.footprints.constFind(element);
        if (found == view.footprints.constEnd())
            continue;
        const QRect footprint = *found;
        QStringList why;
        if (const int out = Overhang(footprint, boxes.value(element)))
            why << QStringLiteral("leaves its box by %1 px").arg(out);
        if (const int out = Overhang(footprint, label))
            why << QStringLiteral("leaves the label by %1 px").arg(out);
        for (const Control* other : document.Elements()) {
            // Elements with no layer are skipped. Any other element is tested by its printed
            // footprint if it has one, and otherwise by its design bounds.
            if (other == element || PagePlanner::layerOf(other) == PagePlanner::Layer::None)
                continue;
            const QRect area = view.footprints.value(other, other->BoundsRect());
            if (footprint.intersects(area))
                why << QStringLiteral("overlaps %1").arg(other->objectName());
        }
        if (why.isEmpty())
            continue;
        // Only an element with at least one finding is outlined and gets a note.
        view.marked << footprint;
        view.notes << QStringLiteral("%1 %2").arg(element->objectName(), why.join(QStringLiteral(", ")));
    }
    return view;
}
