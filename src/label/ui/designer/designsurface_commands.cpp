// The design surface's editing commands: the clipboard, delete, z-order,
// the grid and the Alignment and Size operations on the selection.
#include "label/ui/designer/designsurface.h"

#include "label/document/mdilabel.h"
#include "label/document/clipboardtext.h"
#include "platform/control.h"

#include <QApplication>
#include <QClipboard>

// ---- editing commands ---------------------------------------------------------------------

namespace {

// The selected elements in the label's order (back to front).
QList<Control*> inLabelOrder(const TMDILabel& document, const QList<Control*>& selection)
{
    // The loop walks the document's order, not the order in which elements were selected, so a
    // paste restores the same stacking. A selected element that is not among the document's
    // elements is dropped.
    QList<Control*> out;
    for (Control* e : document.Elements())
        if (selection.contains(e))
            out.append(e);
    return out;
}

} // namespace

void DesignSurface::CopyToClipboard()
{
    if (selection_.isEmpty())
        return;
    QApplication::clipboard()->setMimeData(ClipboardText::ToMime(ClipboardText::Write(inLabelOrder(document_, selection_))));
}

void DesignSurface::CutToClipboard()
{
    if (selection_.isEmpty())
        return;
    // The copy must come first, because DeleteSelection destroys the elements it writes.
    CopyToClipboard();
    DeleteSelection();
}

void DesignSurface::PasteFromClipboard()
{
    // An empty result ends the paste here and leaves the current selection untouched.
    const QByteArray text = ClipboardText::FromMime(QApplication::clipboard()->mimeData());
    if (text.isEmpty())
        return;
    const QList<Control*> made = ClipboardText::Paste(document_, text);
    // The pasted elements replace the selection, each one watched as it is added.
    selection_.clear();
    for (Control* c : made) {
        watch(c);
        selection_.append(c);
    }
    if (Control* first = FirstSelected())
        first->SetBounds(first->Left() + GridStep, first->Top() + GridStep, first->Width(), first->Height());
    selectionEdited(FirstSelected());
    document_.FormDesignerChange(FirstSelected());
}

void DesignSurface::DeleteSelection()
{
    if (selection_.isEmpty())
        return;
    // The list is copied and the selection cleared before anything is deleted, so selectionEdited
    // runs while the elements still exist and no selected pointer outlives its element.
    const QList<Control*> doomed = selection_;
    selection_.clear();
    // The panel lets go of the element before it goes.
    selectionEdited(nullptr);
    for (Control* c : doomed)
        delete c;
    // The change is reported with no element, since every element it could name is gone.
    document_.FormDesignerChange(nullptr);
    update();
}

void DesignSurface::SendToBack()
{
    Control* first = FirstSelected();
    if (!first)
        return;
    // Only the first selected element goes to the back; the rest of the selection keeps its place.
    document_.SendToBack(first);
    document_.FormDesignerChange(first);
    update();
}

void DesignSurface::AlignToGrid()
{
    Control* first = FirstSelected();
    if (!first)
        return;
    // Only the left and top edges are snapped; width and height are kept.
    first->SetBounds(Arrange::SnapToStep(first->Left(), GridStep), Arrange::SnapToStep(first->Top(), GridStep),
                     first->Width(), first->Height());
    finishMoveSize({first});
}

void DesignSurface::AlignSelection(Arrange::Align horizontal, Arrange::Align vertical)
{
    if (selection_.isEmpty())
        return;
    // The selection's joint bounds are aligned within the client area, and the resulting
    // rectangles are set element by element before the move and size events are raised.
    setBounds(selection_, Arrange::Aligned(Arrange::BoundsOf(selection_), horizontal, vertical,
                                           QSize(document_.ClientWidth(), document_.ClientHeight())));
    finishMoveSize(selection_);
}

void DesignSurface::SizeSelection(Arrange::Size width, int widthValue, Arrange::Size height, int heightValue)
{
    if (selection_.isEmpty())
        return;
    setBounds(selection_, Arrange::Sized(Arrange::BoundsOf(selection_), width, widthValue, height, heightValue));
    finishMoveSize(selection_);
}
