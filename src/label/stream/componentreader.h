#pragma once
// Applies stream properties to live objects through their setters, in file
// order. A property the object does not publish is skipped without a word;
// a value that does not fit the property raises EReadError naming the line.
// Errors raised by a setter itself reach the caller unchanged.

#include "label/stream/streamtree.h"

#include <functional>

class QObject;

void ReadComponentProperty(QObject* object, const StreamProperty& property);
void ReadComponentProperties(QObject* object, const std::vector<StreamProperty>& properties);

// Reads a whole tree: the root's properties onto `root`, then every nested
// block, depth first in file order, onto the object `createChild` makes for
// it (it raises for a class it cannot make).
using CreateChildFn = std::function<QObject*(const StreamObject& block, QObject* parentObject)>;
void ReadComponentTree(const StreamObject& tree, QObject* root, const CreateChildFn& createChild);
