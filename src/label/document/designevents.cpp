// The label window's reactions to its design surface.
#include "label/document/designevents.h"

#include "label/document/elementaccess.h"
#include "label/document/labelhost.h"
#include "label/document/mdilabel.h"
#include "platform/control.h"
#include "platform/numeric.h"

#include <algorithm>

using namespace ElementAccess;

void LabelDesignEvents::BeginPlacing(const QString& className, PlacingToolButton* button)
{
    // The button stays down until PlaceComponent releases it.
    placingButton_ = button;
    if (button)
        button->SetDown(true);
    if (FormDesigner* designer = document_.Designer())
        designer->BeginPlacing(className);
}

void LabelDesignEvents::takeStretchReference(Control* control)
{
    // MoveSizeControl later scales the font by the new width over this width.
    stretchFontHeight_ = fontHeight(control);
    stretchWidth_ = control->Width();
}

void LabelDesignEvents::clampToSurface(Control* control)
{
    const int cw = document_.ClientWidth();
    const int ch = document_.ClientHeight();
    int left = control->Left();
    int top = control->Top();
    int width = control->Width();
    int height = control->Height();
    // Left and top are clamped at 0 before the far edges are checked; for example, on a 300-wide
    // surface, left 280 with width 50 becomes left 250.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (left + width > cw)
        left = cw - width;
    if (top + height > ch)
        top = ch - height;
    if (width > cw)
        width = cw;
    if (height > ch)
        height = ch;
    control->SetBounds(left, top, width, height);
}

void LabelDesignEvents::SelectControl(Control* control)
{
    // With no element selected, the inspector shows the label window itself.
    host_.ShowInInspector(control ? static_cast<QObject*>(control) : static_cast<QObject*>(&document_));
    if (isTextElement(control))
        takeStretchReference(control);
}

void LabelDesignEvents::Change(Control* firstSelected)
{
    document_.MarkModified(true);
    // Only the first selected element becomes the stretch reference.
    if (isTextElement(firstSelected))
        takeStretchReference(firstSelected);
}

void LabelDesignEvents::PlaceComponent(Control* control)
{
    if (placingButton_) {
        placingButton_->SetDown(false);
        placingButton_ = nullptr;
    }
    if (!control)
        return;
    // An element not yet in the window's list is added; one already there is not added again.
    const std::vector<Control*>& elements = document_.Elements();
    if (std::find(elements.begin(), elements.end(), control) == elements.end())
        document_.AddElement(control);
    document_.MarkModified(true);
    // A new text element starts with the placeholder text, which the double-click editor opens as
    // empty.
    if (isTextElement(control))
        setText(control, QLatin1String(TMDILabel::PlaceholderText));
    clampToSurface(control);
    if (isTextElement(control))
        takeStretchReference(control);
}

void LabelDesignEvents::MoveSizeControl(Control* control, int selectedCount)
{
    if (!control)
        return;
    // With no reference width yet there is nothing to stretch from.
    if (isTextElement(control) && stretchText(control) && selectedCount == 1 && stretchWidth_ != 0)
        setFontHeight(control, MulDiv(stretchFontHeight_, control->Width(), stretchWidth_));
    clampToSurface(control);
    // The new size becomes the next reference, so successive drags scale from the latest size.
    if (isTextElement(control))
        takeStretchReference(control);
}

void LabelDesignEvents::ControlDblClick(Control* control)
{
    if (isTextElement(control)) {
        const QString current = text(control);
        QStringList lines;
        // The placeholder text opens as an empty editor.
        if (current != QLatin1String(TMDILabel::PlaceholderText))
            lines = linesOf(current);
        // The label counts as changed only when the editor's text did.
        const QStringList offered = lines;
        if (dialogs_.ExecuteTextEditor(lines)) {
            // textOf ends every line with CR LF, even a single line; an empty list gives empty
            // text, which leaves the element unchanged.
            const QString edited = textOf(lines);
            if (!edited.isEmpty()) {
                setText(control, edited);
                if (lines != offered)
                    document_.MarkModified(true);
            }
        }
        // Field is set to enumerator value 0 whether or not the editor was accepted.
        setFieldNone(control);
        takeStretchReference(control);
        return;
    }
    if (isPdf417Element(control) || isBarcodeElement(control)) {
        QStringList lines = linesOf(code(control));
        const QStringList offered = lines;
        // Here Field is reset before the editor opens, so even a cancelled edit resets it.
        setFieldNone(control);
        if (dialogs_.ExecuteTextEditor(lines)) {
            // A code is what the symbol carries: the lines with a break
            // between them, never one after the last (a scanner would send
            // it as an Enter, and most symbologies cannot encode it at all).
            const QString edited = lines.join(QStringLiteral("\r\n"));
            if (!edited.isEmpty()) {
                setCode(control, edited);
                if (lines != offered)
                    document_.MarkModified(true);
            }
        }
    }
}
