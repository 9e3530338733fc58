#include "extended_decimal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace con {
namespace {

// An unsigned whole number of any size, in 32-bit limbs from the lowest. Only what the exact
// conversions need.
class BigUint {
 public:
  explicit BigUint(std::uint64_t v = 0) {
    for (; v != 0; v >>= 32) limbs_.push_back(static_cast<std::uint32_t>(v));
  }

  bool is_zero() const { return limbs_.empty(); }

  long bit_length() const {
    if (limbs_.empty()) return 0;
    long n = static_cast<long>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++n;
    return n;
  }

  bool bit(long i) const {
    const auto limb = static_cast<std::size_t>(i / 32);
    return limb < limbs_.size() && (limbs_[limb] >> (i % 32) & 1) != 0;
  }

  // this × factor + addend.
  void multiply_add(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (auto& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  // this / divisor, giving the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto i = limbs_.size(); i-- > 0;) {
      const std::uint64_t t = remainder << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(t / divisor);
      remainder = t % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void shift_left(long n) {
    if (limbs_.empty() || n <= 0) return;
    const auto whole = static_cast<std::size_t>(n / 32);
    const int part = static_cast<int>(n % 32);
    limbs_.insert(limbs_.begin(), whole, 0);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (auto i = whole; i < limbs_.size(); ++i) {
        const std::uint32_t next = limbs_[i] >> (32 - part);
        limbs_[i] = limbs_[i] << part | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }

  void shift_right_one() {
    for (std::size_t i = 0; i < limbs_.size(); ++i)
      limbs_[i] = limbs_[i] >> 1 | (i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0);
    trim();
  }

  friend bool operator<(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                        b.limbs_.rend());
  }

  BigUint& operator-=(const BigUint& b) {  // b <= this
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    trim();
    return *this;
  }

  // The 64-bit word of bits [from, from + 64).
  std::uint64_t bits_at(long from) const {
    std::uint64_t word = 0;
    for (int i = 63; i >= 0; --i) word = word << 1 | (bit(from + i) ? 1 : 0);
    return word;
  }

  // Any bit set below bit n.
  bool any_below(long n) const {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const long first = static_cast<long>(i) * 32;
      if (first >= n) return false;
      const std::uint32_t mask = n - first >= 32 ? ~0u : (1u << (n - first)) - 1;
      if ((limbs_[i] & mask) != 0) return true;
    }
    return false;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// n × 5^exponent.
void multiply_by_power_of_five(BigUint& n, long exponent) {
  for (; exponent >= 13; exponent -= 13) n.multiply_add(1220703125);  // 5^13
  for (; exponent > 0; --exponent) n.multiply_add(5);
}

// floor(n / d), leaving the remainder in n.
BigUint divide(BigUint& n, BigUint d) {
  BigUint quotient;
  if (n < d) return quotient;
  const long shift = n.bit_length() - d.bit_length();
  d.shift_left(shift);
  for (long i = shift; i >= 0; --i) {
    quotient.shift_left(1);
    if (!(n < d)) {
      n -= d;
      quotient.multiply_add(1, 1);
    }
    d.shift_right_one();
  }
  return quotient;
}

// The extended real nearest to ±n × 2^scale, with `above` telling that the exact value lies a
// little above that (n is a quotient with a remainder).
Extended round_big(bool negative, const BigUint& n, long scale, bool above) {
  const long length = n.bit_length();
  if (length <= 128) return Extended::round(negative, n.bits_at(64), n.bits_at(0), scale, above);
  const long cut = length - 128;
  return Extended::round(negative, n.bits_at(cut + 64), n.bits_at(cut), scale + cut,
                         above || n.any_below(cut));
}

// Decimal exponents beyond which every value is infinite or zero: 10^4933 is above the largest
// finite value, 10^-4951 below half the smallest.
constexpr long largest_place = 4932;
constexpr long smallest_place = -4951;

}  // namespace

Extended decimal_to_extended(bool negative, std::string_view digits, long exponent) {
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return negative ? -Extended(0) : Extended(0);
  digits.remove_prefix(first);
  const auto last = digits.find_last_not_of('0');
  exponent += static_cast<long>(digits.size() - 1 - last);
  digits.remove_suffix(digits.size() - 1 - last);
  // The value lies in [10^(size - 1 + exponent), 10^(size + exponent)).
  const long size = static_cast<long>(digits.size());
  if (size - 1 + exponent > largest_place) return Extended::infinity(negative);
  if (size + exponent <= smallest_place) return negative ? -Extended(0) : Extended(0);

  // n × 10^exponent = n × 5^exponent × 2^exponent.
  BigUint n;
  for (const char c : digits) n.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
  if (exponent >= 0) {
    multiply_by_power_of_five(n, exponent);
    return round_big(negative, n, exponent, false);
  }
  // n / 5^-exponent to 66 or 67 bits (n or the divisor scaled by a power of two so that the
  // quotient has that many), and whether a remainder is left.
  BigUint divisor(1);
  multiply_by_power_of_five(divisor, -exponent);
  const long shift = divisor.bit_length() - n.bit_length() + 66;
  if (shift >= 0)
    n.shift_left(shift);
  else
    divisor.shift_left(-shift);
  const BigUint quotient = divide(n, divisor);
  return round_big(negative, quotient, exponent - shift, !n.is_zero());
}

DecimalDigits decimal_digits(Extended value, int count) {
  DecimalDigits out;
  if (count < 1) count = 1;
  const auto kept = static_cast<std::size_t>(count);
  if (value.is_zero() || !value.is_finite()) {
    out.digits.assign(kept, '0');
    return out;
  }
  // |value| = m × 2^scale exactly, m with its top bit set.
  const int biased = value.biased_exponent();
  long scale = (biased == 0 ? 1 : biased) - Extended::exponent_bias - 63;
  std::uint64_t m = value.significand();
  while ((m >> 63) == 0) m <<= 1, --scale;
  // An estimate of the decimal exponent, from the binary one (log10(2) ≈ 78913 / 2^18); it is
  // lowered until the scaled value has a digit beyond the kept ones.
  long estimate = ((scale + 63) * 78913) >> 18;
  std::string all;
  bool remainder = false;
  long power = 0;
  do {
    // floor(|value| × 10^power) = m × 2^(scale + power) × 5^power, its decimal digits, and
    // whether anything is left below them.
    power = count - estimate;
    --estimate;
    BigUint n(m), d(1);
    if (scale + power >= 0)
      n.shift_left(scale + power);
    else
      d.shift_left(-(scale + power));
    if (power >= 0)
      multiply_by_power_of_five(n, power);
    else
      multiply_by_power_of_five(d, -power);
    BigUint whole = divide(n, d);
    remainder = !n.is_zero();
    all.clear();  // the lowest first
    while (!whole.is_zero()) {
      std::uint32_t group = whole.divide(1000000000);
      for (int i = 0; i < 9; ++i, group /= 10) all.push_back(static_cast<char>('0' + group % 10));
    }
    while (!all.empty() && all.back() == '0') all.pop_back();
  } while (all.size() <= kept);
  std::reverse(all.begin(), all.end());
  out.exponent = static_cast<int>(static_cast<long>(all.size()) - 1 - power);

  // Rounding: above a half up, below it down, a half to the even last digit.
  const char next = all[kept];
  const bool rest = remainder || all.find_first_not_of('0', kept + 1) != std::string::npos;
  all.resize(kept);
  const bool up = next > '5' || (next == '5' && (rest || (all.back() - '0') % 2 == 1));
  if (up) {
    std::size_t i = kept;
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
      all.pop_back();
      ++out.exponent;
    } else {
      ++all[i - 1];
    }
  }
  out.digits = all;
  return out;
}

}  // namespace con
