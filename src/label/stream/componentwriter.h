#pragma once
// Turns a live object's published properties into stream properties, in
// stream order and only where stored (conventions in metavalues.h):
// booleans, enumerations and colours as identifiers, sets in brackets,
// numbers, texts, string lists as Name.Strings, pictures as Name.Data and
// gadgets (Font, Pen, Brush) as dotted sub-properties.

#include "label/stream/streamtree.h"

class QObject;

std::vector<StreamProperty> WriteComponentProperties(const QObject* object);

// An object block: the object's properties under its name and class name
// (the meta object's), without children.
StreamObject WriteComponent(const QObject* object, const QString& name);
