#pragma once
// The pieces of Qt's meta-object system the component writer and reader
// share: finding a published property by name the way label files name them
// (letter case ignored), an enumeration's meta data, enumeration values of
// any size as plain numbers, and the "is it stored" question.
//
// Stream conventions for classes that are written to label files:
// - Q_PROPERTY order is stream order; a base class's properties come first.
// - STORED false: never written. A member `Q_INVOKABLE bool Is<Name>Stored()
//   const` (also on gadgets) decides for the others; without one, a property
//   is written unless it is an empty text, list, picture or byte array.
// - A QString property whose name is On<Event> holds an event binding: its
//   value is written as an identifier (the handler's name).
// - Q_CLASSINFO("StreamLast", "A B") names properties written after all the
//   others, in that order (the form's PixelsPerInch and TextHeight).

#include <QMetaEnum>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

class QObject;

namespace MetaValues {

// The published property of that name (letter case ignored); invalid when
// there is none. QObject's own objectName never counts.
QMetaProperty findProperty(const QMetaObject* meta, const QString& name);

// The enumeration behind an enumeration or set property, when there is one.
std::optional<QMetaEnum> enumeratorOf(const QMetaProperty& property);

bool isEnumeration(QMetaType type);
// An enumeration value of any underlying size as a number, and back.
qint64 enumToNumber(const QVariant& value);
QVariant enumFromNumber(QMetaType type, qint64 number);

// The value of a key (letter case ignored); false for an unknown key.
bool enumKeyValue(const QMetaEnum& e, const QString& key, int& value);

bool isEventProperty(const QMetaProperty& property);

// Whether the property's value belongs in the stream: STORED and Is<Name>Stored.
// `gadget` is the value a gadget property is read from, or null for an object.
bool isStored(const QMetaProperty& property, const QObject* object, const void* gadget);

// A gadget type (Font, Pen, Brush): its meta object, or null.
const QMetaObject* gadgetMetaObject(QMetaType type);

// The type of a possibly dotted stream property name ("Font.Height") of a
// class; invalid when the class has no such property.
QMetaType streamPropertyType(const QMetaObject* meta, const QString& name);
bool isIntegral(QMetaType type);

} // namespace MetaValues
