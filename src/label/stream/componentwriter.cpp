/*
 * Turns an object's published properties into stream properties, the reverse of the component
 * reader. WriteComponentProperties walks the properties declared after QObject's and holds back
 * any named in the "StreamLast" class info, writing those at the end in the order listed.
 * writeProperty chooses a form by type (string list, image, picture, gadget, otherwise
 * streamValueOf) and skips anything isStored rejects. WriteComponent wraps the result in a block
 * that carries the class name.
 */
#include "label/stream/componentwriter.h"

#include "label/elements/picture.h"

#include "label/stream/identmaps.h"
#include "label/stream/metavalues.h"
#include "label/stream/picturedata.h"
#include "label/stream/vclcolors.h"

#include <QColor>
#include <QImage>
#include <QObject>

using namespace MetaValues;

namespace {

// The value of one property as the stream holds it; false when it is not
// written (an empty text, an unsupported type).
bool streamValueOf(const QMetaProperty& p, const QVariant& v, StreamValue& out)
{
    const QMetaType type = p.metaType();
    if (auto e = enumeratorOf(p)) {
        const qint64 n = enumToNumber(v);
        // A flag value becomes the set of every non-zero key whose bits are all present, e.g. 3
        // with keys worth 1 and 2 lists both; zero keys are never listed, so a zero value writes
        // an empty set.
        if (e->isFlag()) {
            QStringList members;
            for (int i = 0; i < e->keyCount(); ++i) {
                const int bit = e->value(i);
                if (bit != 0 && (n & bit) == bit)
                    members.append(QLatin1String(e->key(i)));
            }
            out = StreamValue::fromSet(members);
            return true;
        }
        const char* key = e->valueToKey(int(n));
        // A plain enumeration value that has no key is written as its number instead of being left
        // out.
        out = key ? StreamValue::fromIdentifier(QLatin1String(key)) : StreamValue::fromInteger(n);
        return true;
    }
    switch (type.id()) {
    case QMetaType::Bool:
        out = StreamValue::fromIdentifier(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong: {
        // Properties named Charset, Cursor or DragCursor go out as identifiers when the value has
        // a name. toInt is used only for that lookup; the number written comes from toLongLong, so
        // large unsigned values stay whole.
        const QString ident = IntToIdent(QLatin1String(p.name()), v.toInt());
        out = ident.isEmpty() ? StreamValue::fromInteger(v.toLongLong()) : StreamValue::fromIdentifier(ident);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        out = StreamValue::fromFloat(v.toDouble());
        return true;
    case QMetaType::QString: {
        const QString s = v.toString();
        // Empty strings are left out, so reading the file back leaves such a property at whatever
        // value the object starts with.
        if (s.isEmpty())
            return false;
        out = isEventProperty(p) ? StreamValue::fromIdentifier(s) : StreamValue::fromString(s);
        return true;
    }
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>();
        const QString ident = ColorToIdent(c);
        out = ident.isEmpty() ? StreamValue::fromInteger(ColorToNumber(c)) : StreamValue::fromIdentifier(ident);
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (b.isEmpty())
            return false;
        out = StreamValue::fromBinary(b);
        return true;
    }
    default:
        return false;
    }
}

void writeProperty(std::vector<StreamProperty>& out, const QMetaProperty& p, const QVariant& v, const QString& prefix)
{
    const QString name = prefix + QLatin1String(p.name());
    const QMetaType type = p.metaType();
    if (type.id() == QMetaType::QStringList) {
        const QStringList list = v.toStringList();
        // An empty list writes nothing; a non-empty one goes out as Name.Strings, the suffix the
        // reader treats as the whole value.
        if (list.isEmpty())
            return;
        StreamValue value;
        value.kind = StreamValue::List;
        for (const QString& s : list)
            value.items.push_back(StreamValue::fromString(s));
        out.push_back({name + QStringLiteral(".Strings"), value, 0});
        return;
    }
    if (type.id() == QMetaType::QImage) {
        const QByteArray data = EncodePictureData(v.value<QImage>());
        if (!data.isEmpty())
            out.push_back({name + QStringLiteral(".Data"), StreamValue::fromBinary(data), 0});
        return;
    }
    if (type == QMetaType::fromType<TPicture>()) {
        const TPicture picture = v.value<TPicture>();
        // A picture that failed to decode when read is empty but still holds its stream bytes,
        // which are written back unchanged so saving loses nothing.
        const QByteArray data = picture.IsEmpty() ? picture.UndecodedStreamData()
                                                  : EncodePictureData(picture.Data(), picture.Format());
        if (!data.isEmpty())
            out.push_back({name + QStringLiteral(".Data"), StreamValue::fromBinary(data), 0});
        return;
    }
    // Gadgets are flattened recursively into dotted names such as Font.Size; isStored is asked
    // about the gadget's value, not about an object.
    if (const QMetaObject* gadget = gadgetMetaObject(type)) {
        for (int i = 0; i < gadget->propertyCount(); ++i) {
            const QMetaProperty sub = gadget->property(i);
            if (!isStored(sub, nullptr, v.constData()))
                continue;
            writeProperty(out, sub, sub.readOnGadget(v.constData()), name + QLatin1Char('.'));
        }
        return;
    }
    StreamValue value;
    if (streamValueOf(p, v, value))
        out.push_back({name, value, 0});
}

QStringList lastProperties(const QMetaObject* meta)
{
    const int index = meta->indexOfClassInfo("StreamLast");
    if (index < 0)
        return {};
    // The class info is a space-separated list of property names; a listed name the class does not
    // publish is skipped by the second loop.
    return QString::fromLatin1(meta->classInfo(index).value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

std::vector<StreamProperty> WriteComponentProperties(const QObject* object)
{
    std::vector<StreamProperty> out;
    const QMetaObject* meta = object->metaObject();
    const QStringList last = lastProperties(meta);
    auto writeOne = [&](const QMetaProperty& p) {
        if (!isStored(p, object, nullptr))
            return;
        writeProperty(out, p, p.read(object), QString());
    };
    // Starting at QObject's property count leaves out QObject's own properties such as objectName,
    // which WriteComponent gives as the block name instead.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!last.contains(QLatin1String(p.name())))
            writeOne(p);
    }
    for (const QString& name : last) {
        const QMetaProperty p = findProperty(meta, name);
        if (p.isValid())
            writeOne(p);
    }
    return out;
}

StreamObject WriteComponent(const QObject* object, const QString& name)
{
    StreamObject obj;
    obj.name = name;
    // The meta object's class name is the same name the class registry registers, so the block can
    // be read back through that registry.
    obj.className = QLatin1String(object->metaObject()->className());
    obj.properties = WriteComponentProperties(object);
    return obj;
}
