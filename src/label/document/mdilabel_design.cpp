// The label window's reactions to its design surface, and its elements.
#include "label/document/mdilabel.h"

#include "label/document/elementaccess.h"
#include "label/document/labelhost.h"
#include "label/stream/classregistry.h"
#include "platform/control.h"
#include "platform/numeric.h"

#include <QSet>
#include <QVariant>

#include <algorithm>

using namespace ElementAccess;

// Records the element's font height and width as the reference that FormDesignerMoveSizeControl
// scales a stretching text's font from; every handler below takes a new reference after it changes
// a text element, so each resize scales from the size just left.
void TMDILabel::takeStretchReference(Control* control)
{
    stretchFontHeight_ = fontHeight(control);
    stretchWidth_ = control->Width();
}

// Pulls a control back onto the client area: a negative left or top becomes 0, then a control that
// runs past the right or bottom edge is shifted back by its overhang, and only then is an
// oversized width or height cut to the client size.
void TMDILabel::clampToSurface(Control* control)
{
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    int left = control->Left();
    int top = control->Top();
    int width = control->Width();
    int height = control->Height();
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // With a client width of 500, a control at left 450 that is 100 wide ends at 550, so left
    // becomes 500 - 100 = 400.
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

void TMDILabel::FormDesignerSelectControl(Control* control)
{
    // With no control selected, the inspector shows the window itself, so its published properties
    // can be edited.
    host_.ShowInInspector(control ? static_cast<QObject*>(control) : this);
    if (isTextElement(control))
        takeStretchReference(control);
}

void TMDILabel::FormDesignerChange(Control* firstSelected)
{
    MarkModified(true);
    if (isTextElement(firstSelected))
        takeStretchReference(firstSelected);
}

void TMDILabel::FormDesignerPlaceComponent(Control* control)
{
    // Placing is one-shot: the tool button that armed it is released and forgotten before anything
    // else, even when no control was placed.
    if (placingButton_) {
        placingButton_->SetDown(false);
        placingButton_ = nullptr;
    }
    if (!control)
        return;
    // The designer may hand over a control that is already listed; adding it only when it is
    // absent keeps each element in the list once.
    if (std::find(elements_.begin(), elements_.end(), control) == elements_.end())
        AddElement(control);
    MarkModified(true);
    // A new text element starts with the placeholder text, which the double-click editor treats as
    // empty.
    if (isTextElement(control))
        setText(control, QLatin1String(PlaceholderText));
    clampToSurface(control);
    if (isTextElement(control))
        takeStretchReference(control);
}

void TMDILabel::FormDesignerMoveSizeControl(Control* control, int selectedCount)
{
    if (!control)
        return;
    // With no reference width yet there is nothing to stretch from.
    if (isTextElement(control) && stretchText(control) && selectedCount == 1 && stretchWidth_ != 0)
        setFontHeight(control, MulDiv(stretchFontHeight_, control->Width(), stretchWidth_));
    clampToSurface(control);
    if (isTextElement(control))
        takeStretchReference(control);
}

void TMDILabel::FormDesignerControlDblClick(Control* control)
{
    if (isTextElement(control)) {
        const QString current = text(control);
        QStringList lines;
        // The placeholder is not offered for editing, so the editor opens empty on a new element.
        if (current != QLatin1String(PlaceholderText))
            lines = linesOf(current);
        // The label counts as changed only when the editor's text did.
        const QStringList offered = lines;
        if (dialogs_.ExecuteTextEditor(lines)) {
            const QString edited = textOf(lines);
            // An empty edit leaves the current text as it was instead of blanking it.
            if (!edited.isEmpty()) {
                setText(control, edited);
                if (lines != offered)
                    MarkModified(true);
            }
        }
        // The element is unbound from any field whether or not the edit was accepted.
        setFieldNone(control);
        takeStretchReference(control);
        return;
    }
    if (isPdf417Element(control) || isBarcodeElement(control)) {
        QStringList lines = linesOf(code(control));
        const QStringList offered = lines;
        // For codes the field binding is cleared before the editor opens, so a cancelled edit also
        // leaves the element unbound.
        setFieldNone(control);
        if (dialogs_.ExecuteTextEditor(lines)) {
            // A code is what the symbol carries: the lines with a break
            // between them, never one after the last (a scanner would send
            // it as an Enter, and most symbologies cannot encode it at all).
            const QString edited = lines.join(QStringLiteral("\r\n"));
            if (!edited.isEmpty()) {
                setCode(control, edited);
                if (lines != offered)
                    MarkModified(true);
            }
        }
    }
}

// ---- elements --------------------------------------------------------------------

Control* TMDILabel::FindElement(const QString& name) const
{
    // Names match without regard to case, and the first element in back-to-front order that
    // matches is returned.
    for (Control* e : elements_)
        if (e->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// The first character of the class name is dropped and numbers are tried upward from firstNumber;
// with class "TXyz", "Xyz1" is returned unless an element named "xyz1" in any case exists, in
// which case "Xyz2" is tried, and so on.
QString TMDILabel::uniqueElementName(const QString& className, int firstNumber) const
{
    QSet<QString> taken;
    for (const Control* e : elements_)
        taken.insert(e->objectName().toLower());
    const QString base = className.mid(1);
    for (int n = firstNumber;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken.contains(name.toLower()))
            return name;
    }
}

Control* TMDILabel::CreateElement(const QString& className)
{
    // Get raises the error itself for an unregistered class, so nothing is made in that case.
    const ComponentClassRegistry::Entry& entry = host_.Classes().Get(className);
    QObject* object = entry.create(this);
    auto* control = qobject_cast<Control*>(object);
    if (!control) {
        delete object;
        throw EReadError(QStringLiteral("Class %1 is not a label element").arg(entry.name));
    }
    // The name is chosen before the element joins the list, so it only has to differ from the
    // elements already there.
    control->setObjectName(uniqueElementName(entry.name, 1));
    AddElement(control);
    // The class's loaded hook runs once the element is named, owned and listed.
    if (entry.loaded)
        entry.loaded(control);
    inheritParentFont(control);
    return control;
}

void TMDILabel::AddElement(Control* element)
{
    // A null element or one already listed is ignored, so adding twice does not duplicate it.
    if (!element || std::find(elements_.begin(), elements_.end(), element) != elements_.end())
        return;
    element->setParent(this);
    elements_.push_back(element);
    // Deleting an element anywhere else drops it from the list through elementGone, so the list
    // never holds a destroyed element.
    connect(element, &QObject::destroyed, this, [this](QObject* gone) { elementGone(gone); });
}

void TMDILabel::SendToBack(Control* element)
{
    const auto it = std::find(elements_.begin(), elements_.end(), element);
    // Rotating the range up to and including the element moves it to index 0 and keeps the others
    // in order: [A, B, C] with C sent back becomes [C, A, B].
    if (it != elements_.end())
        std::rotate(elements_.begin(), it, it + 1);
}

void TMDILabel::elementGone(QObject* element)
{
    elements_.erase(std::remove(elements_.begin(), elements_.end(), element), elements_.end());
}

void TMDILabel::DeleteAllElements()
{
    // The list is emptied before anything is deleted, and each element is disconnected first, so
    // no destroyed signal reaches elementGone while the loop runs.
    const std::vector<Control*> doomed = std::move(elements_);
    elements_.clear();
    for (Control* e : doomed) {
        disconnect(e, nullptr, this, nullptr);
        delete e;
    }
}

void TMDILabel::inheritParentFont(Control* control)
{
    // An element that follows its window's font takes it now; the file
    // stores no font for such an element. (Colours are not passed on: the
    // window is always white, and "Color" means the bars to some elements.)
    if (control->property("ParentFont").toBool()) {
        // ParentFont is set again after Font, so the element still counts as following the
        // window's font.
        control->setProperty("Font", QVariant::fromValue(GetFont()));
        control->setProperty("ParentFont", true);
    }
}
