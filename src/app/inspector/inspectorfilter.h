#pragma once
// Which properties the inspector lists, and under which names: the list of
// properties a label shows, the rules by the active window's kind, and the
// names the panel shows in place of a property's own.

#include <QString>
#include <QStringList>

namespace InspectorFilter {

// The sorted list of the names a label window lists (matched without
// regard to case); sub-properties by their full name ("Font.Color").
const QStringList& PropList();
bool InPropList(const QString& fullName);

// Whether a property is listed: kind 0 (label) by the list, kind 1 (label
// job) only "Hotkey", any other kind the panel's own decision; and never
// the window's own position, size and caption when the window itself is
// inspected.
bool Listed(int activeKind, bool windowItself, const QString& fullName, bool ownDecision = true);

// "Colour" for Color, "BarColour" for BarColor; other names as they are.
QString DisplayName(const QString& name);

} // namespace InspectorFilter
