#pragma once
// The 80-bit extended real, computed in software so that every platform gets the same bits: a
// sign, a 15-bit exponent and a 64-bit significand with an explicit leading bit, gradual
// underflow, infinities and NaN. Every operation gives the exactly rounded result, a half to
// the even neighbour.
#include <compare>
#include <concepts>
#include <cstdint>

namespace con {

class Extended {
 public:
  static constexpr int exponent_bias = 16383;
  static constexpr std::uint16_t max_biased_exponent = 0x7FFF;

  constexpr Extended() = default;
  // Whole numbers and doubles are held exactly (a whole number converts implicitly, so that
  // constants mix into formulas; a double must be asked for).
  template <std::integral T>
  constexpr Extended(T value) : Extended(from_integer(value < 0, magnitude_of(value))) {}
  explicit Extended(double value);

  // The format's own fields: the sign (bit 15) and the biased exponent, and the significand.
  static constexpr Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    Extended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  static Extended infinity(bool negative = false) {
    return from_bits(static_cast<std::uint16_t>(sign_bit(negative) | max_biased_exponent), top_bit);
  }
  static Extended quiet_nan() { return from_bits(0xFFFF, 0xC000000000000000u); }

  constexpr bool negative() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr int biased_exponent() const { return sign_exponent_ & 0x7FFF; }
  bool is_nan() const {
    return biased_exponent() == max_biased_exponent && (significand_ << 1) != 0;
  }
  bool is_infinite() const {
    return biased_exponent() == max_biased_exponent && (significand_ << 1) == 0;
  }
  bool is_finite() const { return biased_exponent() != max_biased_exponent; }
  bool is_zero() const { return significand_ == 0 && is_finite(); }

  Extended operator-() const {
    return from_bits(static_cast<std::uint16_t>(sign_exponent_ ^ 0x8000), significand_);
  }

  // The exactly rounded value of ±(hi·2^64 + lo)·2^scale, for any 128-bit hi:lo; `sticky` tells
  // that the exact value is a little above that (nonzero bits below lo's last one).
  static Extended round(bool negative, std::uint64_t hi, std::uint64_t lo, long scale,
                        bool sticky = false);

 private:
  static constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
  static constexpr std::uint16_t sign_bit(bool negative) { return negative ? 0x8000 : 0; }
  template <std::integral T>
  static constexpr std::uint64_t magnitude_of(T v) {
    const auto u = static_cast<std::uint64_t>(v);
    return v < 0 ? std::uint64_t{0} - u : u;
  }
  // A whole number below 2^64, exactly.
  static constexpr Extended from_integer(bool negative, std::uint64_t m) {
    if (m == 0) return from_bits(sign_bit(negative), 0);
    int shift = 0;
    while ((m & top_bit) == 0) m <<= 1, ++shift;
    return from_bits(static_cast<std::uint16_t>(sign_bit(negative) | (exponent_bias + 63 - shift)),
                     m);
  }

  std::uint16_t sign_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Namespace functions rather than hidden friends, so that values that convert to Extended (the
// stored 48-bit real) mix into formulas with them.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
inline Extended& operator+=(Extended& a, Extended b) { return a = a + b; }
inline Extended& operator-=(Extended& a, Extended b) { return a = a - b; }
inline Extended& operator*=(Extended& a, Extended b) { return a = a * b; }
inline Extended& operator/=(Extended& a, Extended b) { return a = a / b; }

// IEEE comparisons: -0 equals +0, NaN is unordered (and unequal to itself).
bool operator==(Extended a, Extended b);
std::partial_ordering operator<=>(Extended a, Extended b);

// The magnitude (the sign bit cleared, also of NaN).
inline Extended abs(Extended x) {
  return Extended::from_bits(x.sign_exponent() & 0x7FFF, x.significand());
}
// x × 2^n, rounded like any other result where it under- or overflows.
Extended ldexp(Extended x, int n);

}  // namespace con
