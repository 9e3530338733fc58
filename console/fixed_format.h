#pragma once
// The fixed-point text of the line-buffer console: a value with d decimals in a field of w.
#include <string>

#include "extended.h"

namespace con {

// "-" for a negative value (also one that rounds to zero), the whole part without leading
// zeros ("0" when zero), "." and exactly `decimals` digits; blanks before it up to `width`.
// The magnitude is first expanded to 18 significant digits; the digit after the last decimal
// then rounds up (5-9) or down (0-4), so a half-way value rounds away from zero.
std::string fixed_text(Extended value, int width, int decimals);

// Decimal digits, "-" before a negative number, no blanks.
std::string integer_text(int value);

}  // namespace con
