// Lining up and sizing three elements, each choice of the Alignment and Size
// dialogs, and the grid rounding of "Align to Grid".

#include "label/document/arrange.h"

#include <gtest/gtest.h>

namespace {

using Arrange::Align;
using Arrange::Size;

// The first is the reference; the others differ in place and size.
const QList<QRect> three{QRect(40, 30, 100, 20), QRect(10, 80, 60, 40), QRect(200, 150, 31, 11)};
// The window is only used by CentreInWindow. The group spans 10..231 (221 wide) and 30..161 (131
// high). Centring it gives (500 - 221) / 2 = 139.5, so its left edge goes to 139 and every element
// moves right by 129. Likewise (250 - 131) / 2 = 59.5, so its top goes to 59 and every element
// moves down by 29.
const QSize window(500, 250);

// One alignment case: the horizontal and vertical choice go to Aligned together, and the expected
// rectangles are listed in the order of the input.
struct AlignCase {
    const char* name;
    Align horizontal;
    Align vertical;
    QList<QRect> expected;
};

TEST(Arrange, EachAlignmentOnThreeElements)
{
    // Half pixels are dropped. Under "centres" the third element is 31 wide, so 90 - 15.5 = 74.5
    // becomes 74; under "middles" it is 11 high, so 40 - 5.5 = 34.5 becomes 34. For "space equally
    // across" the elements sorted by left edge are 10..70, 40..140 and 200..231, so only the
    // middle one, the reference, moves, to 85, leaving gaps of 15 and 15.
    const AlignCase cases[] = {
        {"no change", Align::NoChange, Align::NoChange, three},
        {"left sides", Align::Start, Align::NoChange, {QRect(40, 30, 100, 20), QRect(40, 80, 60, 40), QRect(40, 150, 31, 11)}},
        // The reference's centre is 90 (x) and 40 (y).
        {"centres", Align::Centre, Align::NoChange, {QRect(40, 30, 100, 20), QRect(60, 80, 60, 40), QRect(74, 150, 31, 11)}},
        {"right sides", Align::End, Align::NoChange, {QRect(40, 30, 100, 20), QRect(80, 80, 60, 40), QRect(109, 150, 31, 11)}},
        {"tops", Align::NoChange, Align::Start, {QRect(40, 30, 100, 20), QRect(10, 30, 60, 40), QRect(200, 30, 31, 11)}},
        {"middles", Align::NoChange, Align::Centre, {QRect(40, 30, 100, 20), QRect(10, 20, 60, 40), QRect(200, 34, 31, 11)}},
        {"bottoms", Align::NoChange, Align::End, {QRect(40, 30, 100, 20), QRect(10, 10, 60, 40), QRect(200, 39, 31, 11)}},
        // Across: 10..231 holds 191 pixels of elements, leaving 30 for two gaps.
        {"space equally across", Align::SpaceEqually, Align::NoChange,
         {QRect(85, 30, 100, 20), QRect(10, 80, 60, 40), QRect(200, 150, 31, 11)}},
        // Down: 30..161 holds 71, leaving 60 for two gaps of 30.
        {"space equally down", Align::NoChange, Align::SpaceEqually,
         {QRect(40, 30, 100, 20), QRect(10, 80, 60, 40), QRect(200, 150, 31, 11)}},
        // The group spans 10..231 (221 wide) and 30..161 (131 high).
        {"centre in window", Align::CentreInWindow, Align::CentreInWindow,
         {QRect(169, 59, 100, 20), QRect(139, 109, 60, 40), QRect(329, 179, 31, 11)}},
        {"both axes", Align::Start, Align::End, {QRect(40, 30, 100, 20), QRect(40, 10, 60, 40), QRect(40, 39, 31, 11)}},
    };
    // The whole list is compared, so an element that is reordered, added or dropped fails the
    // case, as does a wrong position.
    for (const AlignCase& c : cases)
        EXPECT_EQ(Arrange::Aligned(three, c.horizontal, c.vertical, window), c.expected) << c.name;
}

// The input is deliberately not sorted by x, so the order of spacing must come from the positions
// and not from the list order.
TEST(Arrange, SpaceEquallyMakesEqualGapsWhateverTheOrder)
{
    const QList<QRect> rects{QRect(300, 0, 10, 5), QRect(0, 0, 20, 5), QRect(50, 0, 30, 5), QRect(100, 0, 7, 5)};
    // The widths sum to 20 + 30 + 7 + 10 = 67 within the span 0..310, which leaves 243, or 81 for
    // each of three gaps. The expected layout is 0..20, 101..131, 212..219 and 300..310.
    const QList<QRect> out = Arrange::Aligned(rects, Align::SpaceEqually, Align::NoChange, window);
    // Left to right: 0 (20), then 80 (30), 7, 10; the outer edges stay.
    QList<QRect> byLeft = out;
    // Aligned keeps the input order, so the result is sorted by left edge before the gaps between
    // neighbours are measured.
    std::sort(byLeft.begin(), byLeft.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    EXPECT_EQ(byLeft.first().x(), 0);
    // The rightmost element started at 300 and is 10 wide, so its right edge stays at 310.
    EXPECT_EQ(byLeft.last().x() + byLeft.last().width(), 310);
    QList<int> gaps;
    for (int i = 1; i < byLeft.size(); ++i)
        gaps << byLeft[i].x() - (byLeft[i - 1].x() + byLeft[i - 1].width());
    for (int g : gaps)
        EXPECT_LE(qAbs(g - gaps.first()), 1) << "gaps differ by more than the remainder";
}

// The value fields are read only for Size::Value; the other cases pass 0 there.
struct SizeCase {
    const char* name;
    Size width;
    int widthValue;
    Size height;
    int heightValue;
    QList<QSize> expected;
};

TEST(Arrange, EachSizeOnThreeElements)
{
    // Among the three elements the smallest width is 31 and the largest 100; the smallest height
    // is 11 and the largest 40. "both" shows that width and height are chosen independently.
    const SizeCase cases[] = {
        {"no change", Size::NoChange, 0, Size::NoChange, 0, {{100, 20}, {60, 40}, {31, 11}}},
        {"shrink width", Size::ShrinkToSmallest, 0, Size::NoChange, 0, {{31, 20}, {31, 40}, {31, 11}}},
        {"grow width", Size::GrowToLargest, 0, Size::NoChange, 0, {{100, 20}, {100, 40}, {100, 11}}},
        {"given width", Size::Value, 77, Size::NoChange, 0, {{77, 20}, {77, 40}, {77, 11}}},
        {"shrink height", Size::NoChange, 0, Size::ShrinkToSmallest, 0, {{100, 11}, {60, 11}, {31, 11}}},
        {"grow height", Size::NoChange, 0, Size::GrowToLargest, 0, {{100, 40}, {60, 40}, {31, 40}}},
        {"given height", Size::NoChange, 0, Size::Value, 9, {{100, 9}, {60, 9}, {31, 9}}},
        {"both", Size::GrowToLargest, 0, Size::Value, 16, {{100, 16}, {100, 16}, {100, 16}}},
    };
    for (const SizeCase& c : cases) {
        const QList<QRect> out = Arrange::Sized(three, c.width, c.widthValue, c.height, c.heightValue);
        ASSERT_EQ(out.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i].size(), c.expected[i]) << c.name << " #" << i;
            // Sizing keeps each top-left corner, so only the width and height may change.
            EXPECT_EQ(out[i].topLeft(), three[i].topLeft()) << c.name << ": sizing moved an element";
        }
    }
}

TEST(Arrange, SnapRoundsHalfAStepUp)
{
    const struct {
        int value, snapped;
    } cases[] = {{0, 0}, {3, 0}, {4, 8}, {7, 8}, {8, 8}, {11, 8}, {12, 16}, {-3, 0}, {-4, -8}, {499, 496}};
    for (const auto& c : cases)
        EXPECT_EQ(Arrange::SnapToStep(c.value, 8), c.snapped) << c.value;
    // With a step of 1 every integer is already on the grid.
    EXPECT_EQ(Arrange::SnapToStep(13, 1), 13);
}

} // namespace
