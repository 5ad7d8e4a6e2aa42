/*
 * Checks integer scaling and rounding helpers: MulDiv computes a*b/c with halves rounded away from
 * zero and answers -1 on division by zero or a result outside int, RoundHalfEven sends halves to
 * the even neighbour, and Trunc drops the fraction toward zero.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

TEST(Numeric, MulDivRoundsHalvesAwayFromZeroLikeWindows)
{
    // Each row is a, b, c and the expected MulDiv result; 600*2500/96 is 1500000/96, exactly
    // 15625, and 2000000000*2 overflows int, so only a 64-bit product gives 1000000000.
    struct Case { int a, b, c, expected; };
    const Case cases[] = {
        {10, 1, 4, 3},     // 2.5 -> 3
        {-10, 1, 4, -3},   // -2.5 -> -3
        {10, -1, 4, -3},
        {10, 1, -4, -3},
        {-10, -1, -4, -3},
        {7, 1, 3, 2},      // 2.33 -> 2
        {-7, 1, 3, -2},
        {600, 2500, 96, 15625},
        {2000000000, 2, 4, 1000000000}, // needs the 64-bit intermediate
        {5, 5, 0, -1},                  // division by zero
        {2000000000, 4, 1, -1},         // overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Numeric, RoundIsHalfToEvenAndTruncGoesTowardZero)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
}
