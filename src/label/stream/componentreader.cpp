/*
 * Applies a parsed stream tree to live QObjects. ReadComponentTree sets the root's properties and
 * then walks the nested blocks depth first, asking createChild for each object. Every property
 * passes through ReadComponentProperty: it looks up the first name segment as a meta property,
 * converts the stream value by the property's type in convert, descends into gadget values for
 * dotted names, and writes through the setter. Bad values raise EReadError; a picture that does
 * not decode travels up as UndecodablePicture and, when a DroppedFn is given, becomes a
 * placeholder plus a report.
 */
#include "label/stream/componentreader.h"

#include "label/elements/picture.h"

#include "label/stream/identmaps.h"
#include "label/stream/metavalues.h"
#include "label/stream/picturedata.h"
#include "label/stream/vclcolors.h"

#include <QColor>
#include <QImage>
#include <QObject>

#include <limits>

using namespace MetaValues;

namespace {

[[noreturn]] void invalid(const StreamProperty& p, const QString& why = QStringLiteral("Invalid property value"))
{
    throw EReadError(QStringLiteral("Line %1: %2 (%3)").arg(p.line).arg(why, p.name));
}

// Picture data that does not decode: the one value a reader can leave out
// and keep the rest of the file.
class UndecodablePicture {
public:
    // Thrown, not returned, so it passes out of convert and any depth of writeIntoGadget recursion
    // to ReadComponentProperty, the only place that catches it.
    UndecodablePicture(QString why, QByteArray streamData) : why(std::move(why)), streamData(std::move(streamData)) {}
    QString why;
    QByteArray streamData; // as it stood in the file
};

// "Line 12: <what> (EStPDF417Barcode1.NumColumns)".
QString where(const QObject* object, const StreamProperty& p, const QString& what)
{
    const QString name = object->objectName();
    return QStringLiteral("Line %1: %2 (%3)").arg(p.line).arg(what, name.isEmpty() ? p.name : name + QLatin1Char('.') + p.name);
}

qint64 integerIn(const StreamProperty& p, qint64 lo, qint64 hi)
{
    // A named constant is looked up by the last segment of the property name, so "Font.Charset"
    // uses the charset table. A property with no table, or a named value outside lo..hi, is
    // reported as an invalid value, not as out of range.
    if (p.value.kind == StreamValue::Identifier) {
        const QString leaf = p.name.mid(p.name.lastIndexOf(QLatin1Char('.')) + 1);
        int named = 0;
        if (!IdentToInt(leaf, p.value.text, named) || named < lo || named > hi)
            invalid(p);
        return named;
    }
    if (p.value.kind != StreamValue::Integer)
        invalid(p);
    // The check runs on the 64-bit value before the caller narrows it, so 70000 for a short is
    // refused here instead of wrapping.
    if (p.value.integer < lo || p.value.integer > hi)
        invalid(p, QStringLiteral("Number out of range"));
    return p.value.integer;
}

QString stringOf(const StreamProperty& p, const StreamValue& v)
{
    if (v.kind != StreamValue::String)
        invalid(p);
    return v.text;
}

// The value of `p` for a property of `meta`'s type `type` (the property
// itself is given for its enumeration and event flag).
QVariant convert(const QMetaProperty& meta, const StreamProperty& p)
{
    const StreamValue& v = p.value;
    if (auto e = enumeratorOf(meta)) {
        // A flag property needs a bracketed set whose members' values are ORed, e.g. members worth
        // 1 and 2 give 3; an empty set gives 0, and one unknown member refuses the whole value.
        if (e->isFlag()) {
            if (v.kind != StreamValue::Set)
                invalid(p);
            qint64 bits = 0;
            for (const QString& member : v.members) {
                int value = 0;
                if (!enumKeyValue(*e, member, value))
                    invalid(p);
                bits |= value;
            }
            return enumFromNumber(meta.metaType(), bits);
        }
        int value = 0;
        if (v.kind != StreamValue::Identifier || !enumKeyValue(*e, v.text, value))
            invalid(p);
        return enumFromNumber(meta.metaType(), value);
    }
    // Pictures decode in two stages: DecodePictureData unwraps the stream bytes, then TPicture
    // parses them. A failure in either becomes UndecodablePicture carrying the untouched stream
    // bytes.
    if (meta.metaType() == QMetaType::fromType<TPicture>()) {
        if (v.kind != StreamValue::Binary)
            invalid(p);
        QImage image;
        QByteArray bytes;
        if (!DecodePictureData(v.bytes, image, nullptr, &bytes))
            throw UndecodablePicture(QStringLiteral("Invalid picture data"), v.bytes);
        TPicture picture;
        try {
            picture.LoadFromData(bytes);
        } catch (const Exception& e) {
            throw UndecodablePicture(e.message(), v.bytes);
        }
        return QVariant::fromValue(picture);
    }
    switch (meta.metaType().id()) {
    case QMetaType::Bool:
        // Only the identifiers True and False, in any letter case, are accepted; numbers and
        // strings fall through to invalid.
        if (v.kind == StreamValue::Identifier) {
            if (v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return false;
        }
        invalid(p);
    case QMetaType::Int:
    case QMetaType::Long:
        return int(integerIn(p, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case QMetaType::Short:
        return QVariant::fromValue(short(integerIn(p, -32768, 32767)));
    case QMetaType::SChar:
    case QMetaType::Char:
        return QVariant::fromValue(qint8(integerIn(p, -128, 127)));
    case QMetaType::UChar:
        return QVariant::fromValue(quint8(integerIn(p, 0, 255)));
    case QMetaType::UShort:
        return QVariant::fromValue(ushort(integerIn(p, 0, 65535)));
    case QMetaType::UInt:
    case QMetaType::ULong:
        return QVariant::fromValue(uint(integerIn(p, 0, std::numeric_limits<quint32>::max())));
    case QMetaType::LongLong:
        return QVariant::fromValue(integerIn(p, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
    case QMetaType::Double:
    case QMetaType::Float:
        if (v.kind == StreamValue::Float)
            return v.real;
        if (v.kind == StreamValue::Integer)
            return double(v.integer);
        invalid(p);
    case QMetaType::QString:
        // An event property holds a handler name written as a bare identifier; every other string
        // property needs a quoted string.
        if (v.kind == StreamValue::Identifier && isEventProperty(meta))
            return v.text;
        return stringOf(p, v);
    case QMetaType::QColor: {
        QColor c;
        if (v.kind == StreamValue::Identifier && IdentToColor(v.text, c))
            return c;
        if (v.kind == StreamValue::Integer && NumberToColor(v.integer, c))
            return c;
        invalid(p);
    }
    case QMetaType::QByteArray:
        if (v.kind != StreamValue::Binary)
            invalid(p);
        return v.bytes;
    case QMetaType::QImage: {
        if (v.kind != StreamValue::Binary)
            invalid(p);
        QImage image;
        // Unlike TPicture, a QImage with bad data refuses the whole file instead of being dropped.
        if (!DecodePictureData(v.bytes, image))
            invalid(p, QStringLiteral("Invalid picture data"));
        return image;
    }
    case QMetaType::QStringList: {
        if (v.kind != StreamValue::List)
            invalid(p);
        QStringList list;
        for (const StreamValue& item : v.items)
            list.append(stringOf(p, item));
        return list;
    }
    default:
        invalid(p);
    }
}

// The part of a dotted name after the first segment, for a value of type `type`
// that the rest names: "Data" of a picture, "Strings" of a list. Other rests
// are for gadgets.
bool isWholeValueSuffix(QMetaType type, const QString& rest)
{
    // These suffixes name the whole value rather than a gadget member, so callers convert the
    // value directly; the match ignores letter case.
    return ((type.id() == QMetaType::QImage || type == QMetaType::fromType<TPicture>())
            && rest.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0)
        || (type.id() == QMetaType::QStringList && rest.compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0)
        || (type.id() == QMetaType::QByteArray && rest.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0);
}

// Sets `rest` (a possibly dotted sub-property name) inside a gadget value.
// False when the gadget does not know the name.
bool writeIntoGadget(QVariant& gadgetValue, const QMetaObject* gadget, const QString& rest, const StreamProperty& p)
{
    // Handles one segment per call: "A.B.C" settles A here and hands "B.C" down to the gadget of
    // A's type.
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? rest : rest.left(dot);
    const QString tail = dot < 0 ? QString() : rest.mid(dot + 1);
    const QMetaProperty sub = findProperty(gadget, head);
    if (!sub.isValid() || !sub.isWritable())
        return false;
    QVariant value;
    if (tail.isEmpty()) {
        value = convert(sub, p);
    } else if (isWholeValueSuffix(sub.metaType(), tail)) {
        value = convert(sub, p);
    } else if (const QMetaObject* inner = gadgetMetaObject(sub.metaType())) {
        // The nested gadget is read out as a copy, changed, and written back below, so its other
        // members keep their values.
        value = sub.readOnGadget(gadgetValue.constData());
        if (!writeIntoGadget(value, inner, tail, p))
            return false;
    } else {
        return false;
    }
    // This writes only into the caller's copy. A gadget that rejects the value is an invalid
    // value, while an unknown name returns false so that ReadComponentProperty skips it silently.
    if (!sub.writeOnGadget(gadgetValue.data(), value))
        invalid(p);
    return true;
}

} // namespace

void ReadComponentProperty(QObject* object, const StreamProperty& p, const DroppedFn& dropped)
{
    const qsizetype dot = p.name.indexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? p.name : p.name.left(dot);
    const QString rest = dot < 0 ? QString() : p.name.mid(dot + 1);
    const QMetaProperty prop = findProperty(object->metaObject(), head);
    if (!prop.isValid() || !prop.isWritable())
        return; // not ours: skipped, as the designer's reader does
    QVariant value;
    try {
        if (rest.isEmpty() || isWholeValueSuffix(prop.metaType(), rest)) {
            value = convert(prop, p);
        } else if (const QMetaObject* gadget = gadgetMetaObject(prop.metaType())) {
            // The current gadget value is read first, so members the file does not mention keep
            // what the object had.
            value = prop.read(object);
            if (!writeIntoGadget(value, gadget, rest, p))
                return;
        } else {
            return;
        }
    } catch (const UndecodablePicture& picture) {
        // Without a DroppedFn a bad picture is fatal, like any other bad value.
        const QString why = where(object, p, QStringLiteral("the picture was left out: ") + picture.why);
        if (!dropped)
            throw EReadError(why);
        // The element keeps the bytes, so that saving the label loses nothing.
        try {
            // The placeholder holds the undecoded stream bytes; an exception from this write is
            // swallowed, so the drop is still reported.
            prop.write(object, QVariant::fromValue(TPicture::Undecodable(picture.streamData)));
        } catch (...) {
        }
        dropped(object, why, picture.why);
        return;
    }
    // The write is kept apart from conversion so setter failures can be reported on their own
    // terms: EReadErrors pass unchanged, other Exceptions gain the line and object name, and a
    // write returning false counts as an invalid value.
    bool written = false;
    try {
        written = prop.write(object, value);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& error) {
        // A setter's own refusal ("Invalid Number of columns") says what,
        // not where: the line and the element go with it.
        throw EReadError(where(object, p, error.message()));
    }
    if (!written)
        invalid(p);
}

void ReadComponentProperties(QObject* object, const std::vector<StreamProperty>& properties, const DroppedFn& dropped)
{
    for (const StreamProperty& p : properties)
        ReadComponentProperty(object, p, dropped);
}

namespace {

void readChildren(const StreamObject& block, QObject* blockObject, const CreateChildFn& createChild,
                  const DroppedFn& dropped)
{
    // Each child is made under its block's object and given its properties before its own children
    // are read, which gives depth-first order in file order.
    for (const StreamObject& child : block.children) {
        QObject* object = createChild(child, blockObject);
        ReadComponentProperties(object, child.properties, dropped);
        readChildren(child, object, createChild, dropped);
    }
}

} // namespace

void ReadComponentTree(const StreamObject& tree, QObject* root, const CreateChildFn& createChild,
                       const DroppedFn& dropped)
{
    ReadComponentProperties(root, tree.properties, dropped);
    readChildren(tree, root, createChild, dropped);
}
