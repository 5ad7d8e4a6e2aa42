/*
 * One static table pairs each element class's meta-object with a factory. The name list, the
 * meta-object lookup and creation all read that table, so an entry added there is known to all
 * three. A name matches only the class name exactly, case included.
 */
#include "label/elements/elementclasses.h"

#include "label/elements/ebarcode.h"
#include "label/elements/egraphics.h"
#include "label/elements/elabel.h"
#include "label/elements/epdf417.h"

#include <functional>

namespace {

struct ElementClass {
    const QMetaObject* meta;
    std::function<Control*(const QString& progDir, QObject* owner)> create;
};

const std::vector<ElementClass>& elementClasses()
{
    // Built once, on first use. Its order is the order LabelElementClassNames returns, and only
    // the two barcode factories use progDir.
    static const std::vector<ElementClass> classes = {
        {&TELabel::staticMetaObject, [](const QString&, QObject* o) -> Control* { return new TELabel(o); }},
        {&TEImage::staticMetaObject, [](const QString&, QObject* o) -> Control* { return new TEImage(o); }},
        {&TEShape::staticMetaObject, [](const QString&, QObject* o) -> Control* { return new TEShape(o); }},
        {&TELine::staticMetaObject, [](const QString&, QObject* o) -> Control* { return new TELine(o); }},
        {&TEStBarcode::staticMetaObject,
         [](const QString& dir, QObject* o) -> Control* { return new TEStBarcode(dir, o); }},
        {&TEStPDF417Barcode::staticMetaObject,
         [](const QString& dir, QObject* o) -> Control* { return new TEStPDF417Barcode(dir, o); }},
    };
    return classes;
}

const ElementClass* find(const QString& className)
{
    // A linear search that returns the first exact match, or nullptr when there is none.
    for (const ElementClass& c : elementClasses())
        if (className == QLatin1String(c.meta->className()))
            return &c;
    return nullptr;
}

} // namespace

QStringList LabelElementClassNames()
{
    QStringList names;
    for (const ElementClass& c : elementClasses())
        names << QString::fromLatin1(c.meta->className());
    return names;
}

const QMetaObject* LabelElementMetaObject(const QString& className)
{
    const ElementClass* c = find(className);
    return c ? c->meta : nullptr;
}

Control* CreateLabelElement(const QString& className, const QString& progDir, QObject* owner)
{
    const ElementClass* c = find(className);
    // An unknown name returns nullptr without calling any factory. A known barcode name may throw
    // from the element's constructor.
    return c ? c->create(progDir, owner) : nullptr;
}
