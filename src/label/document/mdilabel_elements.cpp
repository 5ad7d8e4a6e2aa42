// The label window's elements.
#include "label/document/mdilabel.h"

#include "label/document/labelhost.h"
#include "label/stream/classregistry.h"
#include "platform/control.h"

#include <QSet>
#include <QVariant>

#include <algorithm>

// Case-insensitive; the first match in back-to-front order, or null when none matches.
Control* TMDILabel::FindElement(const QString& name) const
{
    for (Control* e : elements_)
        if (e->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

// Drops the class name's first character and appends the lowest number from firstNumber up whose
// name no element already has, ignoring case.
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
    // An unregistered class raises its error from Get before anything is made.
    const ComponentClassRegistry::Entry& entry = host_.Classes().Get(className);
    QObject* object = entry.create(this);
    auto* control = qobject_cast<Control*>(object);
    if (!control) {
        delete object;
        throw EReadError(QStringLiteral("Class %1 is not a label element").arg(entry.name));
    }
    control->setObjectName(uniqueElementName(entry.name, 1));
    AddElement(control);
    // The loaded hook sees the element already named, owned by the window and listed.
    if (entry.loaded)
        entry.loaded(control);
    inheritParentFont(control);
    return control;
}

void TMDILabel::AddElement(Control* element)
{
    // Null or already-listed elements are ignored.
    if (!element || std::find(elements_.begin(), elements_.end(), element) != elements_.end())
        return;
    element->setParent(this);
    elements_.push_back(element);
    // An element deleted elsewhere removes itself from the list through elementGone.
    connect(element, &QObject::destroyed, this, [this](QObject* gone) { elementGone(gone); });
}

void TMDILabel::SendToBack(Control* element)
{
    const auto it = std::find(elements_.begin(), elements_.end(), element);
    // Moves the element to index 0, keeping the others in their order.
    if (it != elements_.end())
        std::rotate(elements_.begin(), it, it + 1);
}

void TMDILabel::elementGone(QObject* element)
{
    elements_.erase(std::remove(elements_.begin(), elements_.end(), element), elements_.end());
}

void TMDILabel::DeleteAllElements()
{
    // The list is emptied and every element disconnected before deletion, so elementGone never
    // edits the list during the loop.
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
        control->setProperty("Font", QVariant::fromValue(GetFont()));
        // Setting ParentFont again after Font keeps the element following the window's font.
        control->setProperty("ParentFont", true);
    }
}
