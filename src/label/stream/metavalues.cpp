/*
 * Helpers over Qt's meta-object system let stream code look up published properties by their file
 * spelling, find the enumeration behind a property, and move enumeration values of 1, 2, 4 or 8
 * bytes to and from qint64 through raw memory copies. They also ask a class whether a property
 * belongs in the stream. findProperty is the building block: streamPropertyType walks a dotted
 * name by calling it once per segment, moving into the gadget meta object of each segment's type.
 * No function keeps state; each reads only its arguments and Qt's meta data.
 */
#include "label/stream/metavalues.h"

#include <QObject>

#include <cstring>

namespace MetaValues {

QMetaProperty findProperty(const QMetaObject* meta, const QString& name)
{
    if (!meta)
        return {};
    // The search runs from the last index down, so a derived class's property, which has a higher
    // index than inherited ones, wins over a base-class property with the same name in any letter
    // case.
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = meta->property(i);
        // Only the objectName that QObject itself declares is skipped, so a file property spelled
        // "objectName" never reaches it; a subclass that declares its own property of that name
        // still matches.
        if (qstrcmp(p.name(), "objectName") == 0 && p.enclosingMetaObject() == &QObject::staticMetaObject)
            continue;
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

bool isEnumeration(QMetaType type)
{
    return type.flags().testFlag(QMetaType::IsEnumeration);
}

std::optional<QMetaEnum> enumeratorOf(const QMetaProperty& property)
{
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        if (e.isValid())
            return e;
    }
    const QMetaType type = property.metaType();
    if (!isEnumeration(type))
        return std::nullopt;
    // Enumerations declared in a namespace or another class: their scope's
    // meta object carries them.
    if (const QMetaObject* scope = type.metaObject()) {
        // The meta type name is qualified, but indexOfEnumerator wants the bare name, so
        // everything up to the last "::" is cut: "Label::Align" becomes "Align".
        QByteArray name = type.name();
        const qsizetype colon = name.lastIndexOf("::");
        if (colon >= 0)
            name = name.mid(colon + 2);
        const int index = scope->indexOfEnumerator(name.constData());
        if (index >= 0)
            return scope->enumerator(index);
    }
    return std::nullopt;
}

// The value's bytes are copied into a signed integer of the enumeration's own size and then
// widened. For unsigned enumerations the cast through the unsigned type keeps high values
// positive, so a one-byte value 0xFF gives 255, not -1.
qint64 enumToNumber(const QVariant& value)
{
    const QMetaType type = value.metaType();
    const void* data = value.constData();
    const bool isUnsigned = type.flags().testFlag(QMetaType::IsUnsignedEnumeration);
    switch (type.sizeOf()) {
    case 1: {
        qint8 v;
        std::memcpy(&v, data, 1);
        return isUnsigned ? qint64(quint8(v)) : qint64(v);
    }
    case 2: {
        qint16 v;
        std::memcpy(&v, data, 2);
        return isUnsigned ? qint64(quint16(v)) : qint64(v);
    }
    case 4: {
        qint32 v;
        std::memcpy(&v, data, 4);
        return isUnsigned ? qint64(quint32(v)) : qint64(v);
    }
    case 8: {
        qint64 v;
        std::memcpy(&v, data, 8);
        return v;
    }
    default:
        // Sizes other than 1, 2, 4 and 8 fall back to QVariant's own conversion.
        return value.toLongLong();
    }
}

// The inverse of enumToNumber: a default-constructed value of the type is overwritten with the low
// bytes of number. A number too wide keeps only its low bits, so 300 in a one-byte enumeration
// stores 44. Other sizes return the default value unchanged.
QVariant enumFromNumber(QMetaType type, qint64 number)
{
    QVariant v(type);
    void* data = v.data();
    switch (type.sizeOf()) {
    case 1: { const qint8 x = qint8(number); std::memcpy(data, &x, 1); break; }
    case 2: { const qint16 x = qint16(number); std::memcpy(data, &x, 2); break; }
    case 4: { const qint32 x = qint32(number); std::memcpy(data, &x, 4); break; }
    case 8: std::memcpy(data, &number, 8); break;
    default: break;
    }
    return v;
}

// The first key in declaration order that matches, letter case ignored, wins; value is left
// untouched when none matches.
bool enumKeyValue(const QMetaEnum& e, const QString& key, int& value)
{
    for (int i = 0; i < e.keyCount(); ++i)
        if (key.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
            value = e.value(i);
            return true;
        }
    return false;
}

// The name must be "On" followed by an upper-case ASCII letter: "OnClick" qualifies, while
// "Onclick" and "Online" do not.
bool isEventProperty(const QMetaProperty& property)
{
    const char* n = property.name();
    return property.metaType().id() == QMetaType::QString && n[0] == 'O' && n[1] == 'n' && n[2] >= 'A' && n[2] <= 'Z';
}

// A property that is not STORED or not writable is never written. Otherwise an Is<Name>Stored()
// method, found by its exact signature, is called on the object, or on the gadget value when there
// is no object, and its answer decides. With no such method, or when the call fails, the property
// counts as stored.
bool isStored(const QMetaProperty& property, const QObject* object, const void* gadget)
{
    if (!property.isStored() || !property.isWritable())
        return false;
    // A gadget has no object, so the property's own enclosing meta object supplies the method
    // table.
    const QMetaObject* meta = object ? object->metaObject() : property.enclosingMetaObject();
    const QByteArray signature = QByteArray("Is") + property.name() + "Stored()";
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0)
        return true;
    const QMetaMethod method = meta->method(index);
    bool stored = true;
    const bool ok = object ? method.invoke(const_cast<QObject*>(object), Qt::DirectConnection, Q_RETURN_ARG(bool, stored))
                           : method.invokeOnGadget(const_cast<void*>(gadget), Q_RETURN_ARG(bool, stored));
    return ok ? stored : true;
}

const QMetaObject* gadgetMetaObject(QMetaType type)
{
    if (!type.flags().testFlag(QMetaType::IsGadget))
        return nullptr;
    return type.metaObject();
}

// Example: for "Font.Height", Font is found first, then its gadget meta object is searched for
// Height, and Height's type is returned. An unknown segment, or any segment after a non-gadget
// type, gives an invalid type.
QMetaType streamPropertyType(const QMetaObject* meta, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    QMetaType type;
    for (const QString& part : parts) {
        if (!meta)
            return {};
        const QMetaProperty p = findProperty(meta, part);
        if (!p.isValid())
            return {};
        type = p.metaType();
        meta = gadgetMetaObject(type);
    }
    return type;
}

// Only the built-in integer types count; enumerations, bool and floating point do not.
bool isIntegral(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace MetaValues
