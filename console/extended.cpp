#include "extended.h"

#include <cstring>
#include <utility>

namespace con {
namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

// An unsigned 128-bit number, for the exact intermediate results.
struct U128 {
  std::uint64_t hi = 0, lo = 0;
};

int leading_zeros(std::uint64_t x) {
  int n = 0;
  for (int step = 32; step > 0; step /= 2)
    if ((x >> (64 - step)) == 0) x <<= step, n += step;
  return x == 0 ? 64 : n;
}

int leading_zeros(U128 x) { return x.hi != 0 ? leading_zeros(x.hi) : 64 + leading_zeros(x.lo); }

U128 shift_left(U128 x, int n) {  // 0 <= n < 128
  if (n == 0) return x;
  if (n >= 64) return {x.lo << (n - 64), 0};
  return {x.hi << n | x.lo >> (64 - n), x.lo << n};
}

// x >> n, with the bits shifted out reported in `lost`.
U128 shift_right(U128 x, long n, bool& lost) {
  if (n <= 0) return x;
  if (n >= 128) {
    lost = lost || x.hi != 0 || x.lo != 0;
    return {};
  }
  if (n >= 64) {
    lost = lost || x.lo != 0 || (n > 64 && (x.hi << (128 - n)) != 0);
    return {0, x.hi >> (n - 64)};
  }
  lost = lost || (x.lo << (64 - n)) != 0;
  return {x.hi >> n, x.lo >> n | x.hi << (64 - n)};
}

U128 add(U128 a, U128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo ? 1 : 0), lo};
}

U128 subtract(U128 a, U128 b) {  // a >= b
  return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
}

U128 multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// A finite value other than zero as m × 2^(exponent - 63), m with its top bit set.
struct Unpacked {
  bool negative;
  long exponent;
  std::uint64_t m;
};

Unpacked unpack(Extended x) {
  const int biased = x.biased_exponent();
  const std::uint64_t sig = x.significand();
  const int shift = leading_zeros(sig);
  // A biased exponent of 0 has the scale of 1 (the subnormals).
  return {x.negative(), (biased == 0 ? 1 : biased) - Extended::exponent_bias - shift, sig << shift};
}

Extended quieted(Extended x) {
  return Extended::from_bits(x.sign_exponent(), x.significand() | quiet_bit);
}

// The NaN an operation gives for NaN operands, made quiet: a quiet one before a signalling one,
// then the larger significand, then the positive one.
Extended nan_result(Extended a, Extended b) {
  if (!a.is_nan()) return quieted(b);
  if (!b.is_nan()) return quieted(a);
  const std::uint64_t p = a.significand() << 1, q = b.significand() << 1;  // quiet bit on top
  if (p != q) return quieted(p > q ? a : b);
  return quieted(a.negative() ? b : a);
}

Extended signed_zero(bool negative) { return Extended::from_bits(negative ? 0x8000 : 0, 0); }

}  // namespace

Extended::Extended(double value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    *this = fraction == 0 ? infinity(negative)
                          : from_bits(static_cast<std::uint16_t>(sign_bit(negative) | 0x7FFF),
                                      top_bit | quiet_bit | fraction << 11);
    return;
  }
  const std::uint64_t m = exponent == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  *this = round(negative, 0, m, (exponent == 0 ? 1 : exponent) - 1075);
}

Extended Extended::round(bool negative, std::uint64_t hi, std::uint64_t lo, long scale,
                         bool sticky) {
  U128 w{hi, lo};
  if (hi == 0 && lo == 0) return signed_zero(negative);
  const int shift = leading_zeros(w);
  w = shift_left(w, shift);
  // The exponent of the leading bit, biased.
  long biased = scale + 127 - shift + exponent_bias;
  if (biased >= max_biased_exponent) return infinity(negative);
  if (biased <= 0) {  // below the normal range: fewer significant bits
    w = shift_right(w, 1 - biased, sticky);
    biased = 0;
  }
  std::uint64_t sig = w.hi;
  const bool half = (w.lo & top_bit) != 0;
  const bool above_half = (w.lo << 1) != 0 || sticky;
  if (half && (above_half || (sig & 1) != 0)) {
    if (++sig == 0) {  // carried out of the significand
      sig = top_bit;
      if (++biased == max_biased_exponent) return infinity(negative);
    } else if (biased == 0 && (sig & top_bit) != 0) {
      biased = 1;  // rounded up to the smallest normal value
    }
  }
  return from_bits(static_cast<std::uint16_t>(sign_bit(negative) | biased), sig);
}

Extended operator+(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return nan_result(a, b);
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_infinite() && b.is_infinite() && a.negative() != b.negative())
      return Extended::quiet_nan();
    return a.is_infinite() ? a : b;
  }
  if (b.is_zero()) return a.is_zero() ? signed_zero(a.negative() && b.negative()) : a;
  if (a.is_zero()) return b;

  Unpacked x = unpack(a), y = unpack(b);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.m < y.m)) std::swap(x, y);
  // Both significands with two bits of headroom; the smaller one aligned, its lost bits kept
  // as a sticky last bit (far below the rounding place, so the rounding comes out exact).
  const U128 big = shift_left(U128{0, x.m}, 62);
  bool lost = false;
  U128 small = shift_right(shift_left(U128{0, y.m}, 62), x.exponent - y.exponent, lost);
  if (lost) small.lo |= 1;
  if (x.negative == y.negative)
    return Extended::round(x.negative, add(big, small).hi, add(big, small).lo, x.exponent - 125);
  const U128 difference = subtract(big, small);
  if (difference.hi == 0 && difference.lo == 0) return signed_zero(false);
  return Extended::round(x.negative, difference.hi, difference.lo, x.exponent - 125);
}

Extended operator-(Extended a, Extended b) { return a + (b.is_nan() ? b : -b); }

Extended operator*(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return nan_result(a, b);
  const bool negative = a.negative() != b.negative();
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_zero() || b.is_zero()) return Extended::quiet_nan();
    return Extended::infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return signed_zero(negative);
  const Unpacked x = unpack(a), y = unpack(b);
  const U128 product = multiply(x.m, y.m);
  return Extended::round(negative, product.hi, product.lo, x.exponent + y.exponent - 126);
}

Extended operator/(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return nan_result(a, b);
  const bool negative = a.negative() != b.negative();
  if (a.is_infinite())
    return b.is_infinite() ? Extended::quiet_nan() : Extended::infinity(negative);
  if (b.is_infinite()) return signed_zero(negative);
  if (b.is_zero()) return a.is_zero() ? Extended::quiet_nan() : Extended::infinity(negative);
  if (a.is_zero()) return signed_zero(negative);
  const Unpacked x = unpack(a), y = unpack(b);
  // 66 quotient bits of x.m / y.m, one at a time; the remainder tells what lies below them.
  U128 quotient;
  std::uint64_t remainder = x.m;
  for (int bit = 0; bit < 66; ++bit) {
    bool over = false;  // the remainder is 2^64 or more
    if (bit > 0) {
      over = (remainder & top_bit) != 0;
      remainder <<= 1;
    }
    const bool one = over || remainder >= y.m;
    if (one) remainder -= y.m;
    quotient = shift_left(quotient, 1);
    quotient.lo |= one ? 1 : 0;
  }
  return Extended::round(negative, quotient.hi, quotient.lo, x.exponent - y.exponent - 65,
                         remainder != 0);
}

bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }

std::partial_ordering operator<=>(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return std::partial_ordering::unordered;
  if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
  if (a.negative() != b.negative())
    return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
  // Same sign: the magnitudes order as their (exponent, significand) pairs.
  const auto magnitude = [](Extended x) {
    return U128{static_cast<std::uint64_t>(x.biased_exponent()), x.significand()};
  };
  const U128 p = magnitude(a), q = magnitude(b);
  std::partial_ordering order =
      p.hi != q.hi   ? (p.hi < q.hi ? std::partial_ordering::less : std::partial_ordering::greater)
      : p.lo != q.lo ? (p.lo < q.lo ? std::partial_ordering::less : std::partial_ordering::greater)
                     : std::partial_ordering::equivalent;
  if (a.negative()) order = 0 <=> order;
  return order;
}

Extended ldexp(Extended x, int n) {
  if (!x.is_finite() || x.is_zero()) return x;
  const Unpacked u = unpack(x);
  const long step = n < -100000 ? -100000 : n > 100000 ? 100000 : n;
  return Extended::round(u.negative, 0, u.m, u.exponent - 63 + step);
}

}  // namespace con
