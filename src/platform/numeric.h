#pragma once
// Integer arithmetic with the rounding rules the drawing code was written for.

#include <cstdint>

// Multiply then divide with a 64-bit intermediate, rounding halves away from
// zero; -1 when the divisor is 0 or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Round half to even ("banker's rounding"), as the Pascal runtime's Round does.
std::int64_t RoundHalfEven(double value);

// Truncate towards zero, as Trunc does.
std::int64_t Trunc(double value);
