#pragma once
// Exact conversions between decimal digits and the extended real, the same on every platform.
#include <string>
#include <string_view>

#include "extended.h"

namespace con {

// The extended real nearest to ±digits × 10^exponent (a half to the even neighbour), where
// `digits` are decimal digits, as many as typed; infinity beyond the range, zero below it.
Extended decimal_to_extended(bool negative, std::string_view digits, long exponent);

// The magnitude of a finite value to `count` significant decimal digits, to nearest with a half
// to the even neighbour: digits d1 d2 ... of d1.d2... × 10^exponent. Zero gives zeros and
// exponent 0.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};
DecimalDigits decimal_digits(Extended value, int count);

}  // namespace con
