#include "real48.h"

#include <cmath>

namespace con {

std::optional<long double> round_real48(long double value) {
  if (std::isnan(value)) return std::nullopt;
  if (value == 0 || std::isinf(value)) {
    if (value == 0) return 0.0L;
    return std::nullopt;
  }
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);  // 0.5 <= |fraction| < 1
  // roundl rounds a half away from zero; scaling by powers of two is exact.
  const long double rounded = std::ldexp(std::round(std::ldexp(fraction, 40)), exponent - 40);
  const long double magnitude = std::fabs(rounded);
  if (magnitude > real48_max) return std::nullopt;
  if (magnitude < real48_min) return 0.0L;
  return rounded;
}

Real48::Real48(long double value, int where) {
  const auto stored = round_real48(value);
  if (!stored) throw Real48RangeError(where);
  value_ = *stored;
}

}  // namespace con
