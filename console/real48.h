#pragma once
// The 48-bit real of the line-buffer console programs: a sign, an 8-bit exponent and a 40-bit
// significand (39 bits stored behind an implicit 1). Formulas are evaluated in long double
// (80-bit extended); a value is rounded to the 48-bit form when it is stored.
#include <optional>
#include <stdexcept>

namespace con {

// The smallest and the largest magnitude of the 48-bit form.
inline constexpr long double real48_min = 0x1p-128L;
inline constexpr long double real48_max = 0x1.fffffffffep126L;

// The 48-bit form of a value: the nearest 40-bit significand, a half away from zero; a
// magnitude below real48_min becomes 0. No value when the result is beyond real48_max (or
// the value is not a number).
std::optional<long double> round_real48(long double value);

// A result beyond the 48-bit range, raised where it was stored.
struct Real48RangeError : std::range_error {
  explicit Real48RangeError(int where)
      : std::range_error("result beyond the 48-bit real range"), where(where) {}
  int where;
};

// A stored 48-bit real. Reading gives the long double it holds, so formulas mix freely;
// assigning a long double rounds it (and throws Real48RangeError beyond the range).
class Real48 {
 public:
  constexpr Real48() = default;
  Real48(long double value, int where = __builtin_LINE());
  operator long double() const { return value_; }

 private:
  long double value_ = 0;
};

}  // namespace con
