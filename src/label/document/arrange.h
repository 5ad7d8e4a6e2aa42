#pragma once
// Lining up and sizing a group of selected elements, as the Alignment and
// Size dialogs and the "Align to Grid" command ask. Pure geometry over the
// elements' bounds: the design surface applies the result and raises its
// events.

#include <QList>
#include <QRect>
#include <QSize>

class Control;

namespace Arrange {

// One axis of the Alignment dialog. For the horizontal axis: left sides,
// centres, right sides; for the vertical: tops, centres (middles), bottoms.
// The first of the selection is the one the others line up with. Space
// equally keeps the two outermost where they are and makes the gaps between
// neighbours equal; centre in window centres the group as a whole.
enum class Align { NoChange, Start, Centre, End, SpaceEqually, CentreInWindow };

// One axis of the Size dialog.
enum class Size { NoChange, ShrinkToSmallest, GrowToLargest, Value };

// New bounds for each rectangle (same order), the first being the reference.
QList<QRect> Aligned(const QList<QRect>& rects, Align horizontal, Align vertical, const QSize& window);
QList<QRect> Sized(const QList<QRect>& rects, Size width, int widthValue, Size height, int heightValue);

// The nearest multiple of step: a remainder below half a step rounds down,
// anything else up (negative values mirror that).
int SnapToStep(int value, int step);

QList<QRect> BoundsOf(const QList<Control*>& controls);

} // namespace Arrange
