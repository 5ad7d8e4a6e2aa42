// Bounds of a control: values outside its 16-bit coordinates are held at
// their limits instead of overflowing the rectangle's edges.
#include "platform/control.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ControlBounds, OrdinaryValuesAreKept)
{
    Control c;
    c.SetBounds(-5, 7, 120, 40);
    EXPECT_EQ(c.BoundsRect(), QRect(-5, 7, 120, 40));
    c.SetBounds(-32768, 32767, 32767, 32767);
    EXPECT_EQ(c.Left(), -32768);
    EXPECT_EQ(c.Top(), 32767);
    EXPECT_EQ(c.Width(), 32767);
    EXPECT_EQ(c.Height(), 32767);
}

TEST(ControlBounds, ExtremeValuesAreHeldAtTheSixteenBitLimits)
{
    struct {
        int left, top, width, height;
        QRect expected;
    } cases[] = {
        {INT_MAX, 0, 100, 50, QRect(32767, 0, 100, 50)},
        {0, INT_MAX, 100, 50, QRect(0, 32767, 100, 50)},
        {10, 20, INT_MAX, INT_MAX, QRect(10, 20, 32767, 32767)},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, QRect(-32768, -32768, -32768, -32768)},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, QRect(32767, 32767, 32767, 32767)},
    };
    for (const auto& k : cases) {
        Control c;
        c.SetBounds(k.left, k.top, k.width, k.height);
        EXPECT_EQ(c.BoundsRect(), k.expected) << k.left << "," << k.top << "," << k.width << "," << k.height;
        EXPECT_EQ(c.Left() + c.Width() - 1, c.BoundsRect().right());
    }

    // The single-value setters go the same way and keep the other values.
    Control c;
    c.SetBounds(1, 2, 30, 40);
    c.SetLeft(INT_MAX);
    c.SetWidth(INT_MAX);
    EXPECT_EQ(c.BoundsRect(), QRect(32767, 2, 32767, 40));
    c.SetTop(INT_MIN);
    c.SetHeight(INT_MIN);
    EXPECT_EQ(c.BoundsRect(), QRect(32767, -32768, 32767, -32768));
}
