#pragma once
// Applies stream properties to live objects through their setters, in file
// order. A property the object does not publish is skipped without a word;
// a value that does not fit the property raises EReadError naming the line.
// An error raised by a setter itself becomes an EReadError with the same
// message, naming the line, the object and the property.
//
// A picture whose data does not decode is dropped rather than refusing the
// whole file: `dropped` (when given) hears the object, why (naming the line,
// the object and the property) and the decoder's reason alone, and the
// object keeps the picture it had.

#include "label/stream/streamtree.h"

#include <functional>

class QObject;

using DroppedFn = std::function<void(QObject* object, const QString& why, const QString& reason)>;

void ReadComponentProperty(QObject* object, const StreamProperty& property, const DroppedFn& dropped = {});
void ReadComponentProperties(QObject* object, const std::vector<StreamProperty>& properties,
                             const DroppedFn& dropped = {});

// Reads a whole tree: the root's properties onto `root`, then every nested
// block, depth first in file order, onto the object `createChild` makes for
// it (it raises for a class it cannot make).
using CreateChildFn = std::function<QObject*(const StreamObject& block, QObject* parentObject)>;
void ReadComponentTree(const StreamObject& tree, QObject* root, const CreateChildFn& createChild,
                       const DroppedFn& dropped = {});
