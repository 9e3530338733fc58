#include "real48.h"

namespace con {

std::optional<Extended> round_real48(Extended value) {
  if (value.is_nan() || value.is_infinite()) return std::nullopt;
  // Zero, and the extended subnormals, far below the smallest 48-bit magnitude.
  if (value.is_zero() || value.biased_exponent() == 0) return Extended(0);
  // Only the significand's top 40 bits are kept: the first dropped bit (a half of the last
  // kept one) or more rounds the magnitude up, carrying into the exponent when they are all
  // ones.
  constexpr std::uint64_t half = std::uint64_t{1} << (64 - 40 - 1);
  std::uint64_t significand = (value.significand() + half) & ~((half << 1) - 1);
  int biased = value.biased_exponent();
  if (significand == 0) {
    significand = std::uint64_t{1} << 63;
    ++biased;
  }
  const Extended rounded = Extended::from_bits(
      static_cast<std::uint16_t>((value.negative() ? 0x8000 : 0) | biased), significand);
  if (abs(rounded) > real48_max) return std::nullopt;
  if (abs(rounded) < real48_min) return Extended(0);
  return rounded;
}

Real48::Real48(Extended value, int where) {
  const auto stored = round_real48(value);
  if (!stored) throw Real48RangeError(where);
  value_ = *stored;
}

}  // namespace con
