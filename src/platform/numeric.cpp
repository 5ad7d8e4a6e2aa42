/*
 * Integer helpers: MulDiv divides a 64-bit product with rounding, and the others turn doubles into
 * 64-bit integers.
 */
#include "platform/numeric.h"

#include <climits>
#include <cmath>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    std::int64_t product = std::int64_t(number) * numerator;
    std::int64_t divisor = denominator;
    // Moving the sign onto the product keeps the divisor positive, so rounding only depends on the
    // product's sign. For example, MulDiv(-5, 1, 2) gives -3.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    const std::int64_t result = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    if (result > INT_MAX || result < INT_MIN)
        return -1;
    return int(result);
}

std::int64_t RoundHalfEven(double value)
{
    return std::int64_t(std::nearbyint(value)); // default FE_TONEAREST is half-to-even
}

std::int64_t Trunc(double value)
{
    return std::int64_t(std::trunc(value));
}
