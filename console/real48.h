#pragma once
// The 48-bit real of the line-buffer console programs: a sign, an 8-bit exponent and a 40-bit
// significand (39 bits stored behind an implicit 1). Formulas are evaluated in the extended
// real (64-bit significand); a value is rounded to the 48-bit form when it is stored.
#include <optional>
#include <stdexcept>

#include "extended.h"

namespace con {

// The smallest and the largest magnitude of the 48-bit form: 2^-128 and (2^40 - 1) × 2^87.
inline constexpr Extended real48_min =
    Extended::from_bits(Extended::exponent_bias - 128, std::uint64_t{1} << 63);
inline constexpr Extended real48_max =
    Extended::from_bits(Extended::exponent_bias + 126, ~std::uint64_t{0} << 24);

// The 48-bit form of a value: the nearest 40-bit significand, a half away from zero; a
// magnitude below real48_min becomes 0. No value when the result is beyond real48_max (or
// the value is not a number).
std::optional<Extended> round_real48(Extended value);

// A result beyond the 48-bit real range, raised where it was stored.
struct Real48RangeError : std::range_error {
  explicit Real48RangeError(int where)
      : std::range_error("result beyond the 48-bit real range"), where(where) {}
  int where;
};

// A stored 48-bit real. Reading gives the extended real it holds, so formulas mix freely;
// assigning an extended real rounds it (and throws Real48RangeError beyond the range).
class Real48 {
 public:
  constexpr Real48() = default;
  Real48(Extended value, int where = __builtin_LINE());
  // Whole numbers are held exactly (every int fits the 40-bit significand).
  constexpr Real48(int value) : value_(value) {}
  operator Extended() const { return value_; }

 private:
  Extended value_;
};

}  // namespace con
