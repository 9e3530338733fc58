// The software extended real against the x87 hardware, bit for bit: random operands of every
// kind through the four operations and the comparisons, decimal texts (halfway cases, tiny and
// huge magnitudes) against strtold, digits against printf, and the 48-bit store and the
// fixed-point text against their long double forms. Only where long double is the x87 format.
#include <gtest/gtest.h>

#include "support/extended_values.h"

#ifdef LAB_X87_LONG_DOUBLE

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/extended_decimal.h"
#include "console/fixed_format.h"
#include "console/line_buffer.h"
#include "console/real48.h"

namespace {

using con::Extended;

// Random extended reals: mostly normal values of every size, with significands of the kinds
// that find rounding faults (random, sparse, all ones, 40 bits), and the special values.
class RandomValues {
 public:
  explicit RandomValues(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits() { return rng_(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t significand() {
    switch (below(6)) {
      case 0:  // a few bits set
        return std::uint64_t{1} << 63 | std::uint64_t{1} << below(63) |
               std::uint64_t{1} << below(63);
      case 1:  // all ones, or all ones below a random point
        return ~std::uint64_t{0} << below(8);
      case 2:  // a 40-bit significand, as the 48-bit real holds
        return (bits() | std::uint64_t{1} << 63) & ~std::uint64_t{0} << 24;
      case 3:  // just above or below a power of two
        return below(2) ? std::uint64_t{1} << 63 | bits() >> 60 : ~(bits() >> 60);
      default:
        return bits() | std::uint64_t{1} << 63;
    }
  }

  Extended value() {
    const std::uint16_t sign = below(2) ? 0x8000 : 0;
    const int kind = below(100);
    if (kind < 2) return Extended::from_bits(sign, 0);
    if (kind < 3) return Extended::infinity(sign != 0);
    if (kind < 4) return Extended::from_bits(sign | 0x7FFF, 0xC000000000000000u | bits() >> 2);
    if (kind < 8) return Extended::from_bits(sign, significand() >> (1 + below(63)));  // subnormal
    int biased;
    if (kind < 12)
      biased = 1 + below(80);
    else if (kind < 16)
      biased = 0x7FFE - below(80);
    else if (kind < 60)
      biased = Extended::exponent_bias - 80 + below(160);
    else
      biased = 1 + below(0x7FFE);
    return Extended::from_bits(static_cast<std::uint16_t>(sign | biased), significand());
  }

  // A second operand near the first in size: sums that cancel, carry or fall on a half.
  Extended near(Extended a) {
    if (!a.is_finite() || a.biased_exponent() == 0 || below(4) == 0) return value();
    const int shift = below(3) == 0 ? below(4) : below(140);
    const int biased = a.biased_exponent() - shift;
    const std::uint16_t sign = below(2) ? 0x8000 : 0;
    if (biased < 1) return value();
    std::uint64_t sig = below(2) ? a.significand() ^ (bits() >> below(64)) : significand();
    sig |= std::uint64_t{1} << 63;
    return Extended::from_bits(static_cast<std::uint16_t>(sign | biased), sig);
  }

 private:
  std::mt19937_64 rng_;
};

// Results are compared bit for bit, NaN included (the same NaN is chosen and made quiet).
::testing::AssertionResult same(Extended software, long double hardware, const char* what,
                                Extended a, Extended b) {
  if (same_bits(software, from_x87(hardware))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << " of " << con::describe(a) << " and " << con::describe(b) << ": software "
         << con::describe(software) << ", x87 " << con::describe(from_x87(hardware));
}

TEST(ExtendedAgainstX87, FourOperationsAndComparisons) {
  RandomValues r(20240611);
  for (int n = 0; n < 200000; ++n) {
    const Extended a = r.value();
    const Extended b = n % 2 ? r.near(a) : r.value();
    const long double x = to_x87(a), y = to_x87(b);
    ASSERT_TRUE(same(a + b, x + y, "sum", a, b));
    ASSERT_TRUE(same(a - b, x - y, "difference", a, b));
    ASSERT_TRUE(same(a * b, x * y, "product", a, b));
    ASSERT_TRUE(same(a / b, x / y, "quotient", a, b));
    ASSERT_TRUE(same(b / a, y / x, "quotient", b, a));
    ASSERT_EQ(a == b, x == y) << con::describe(a) << " " << con::describe(b);
    ASSERT_EQ(a < b, x < y) << con::describe(a) << " " << con::describe(b);
    ASSERT_EQ(a <= b, x <= y) << con::describe(a) << " " << con::describe(b);
    ASSERT_EQ(a > b, x > y) << con::describe(a) << " " << con::describe(b);
    ASSERT_EQ(a >= b, x >= y) << con::describe(a) << " " << con::describe(b);
    ASSERT_TRUE(same(con::abs(a), std::fabs(x), "magnitude", a, a));
    ASSERT_TRUE(same(-a, -x, "negation", a, a));
  }
}

TEST(ExtendedAgainstX87, ConversionsAndScaling) {
  RandomValues r(7);
  for (int n = 0; n < 20000; ++n) {
    const auto i = static_cast<int>(r.bits() >> (32 + r.below(32)));
    const int signed_i = r.below(2) ? -i : i;
    ASSERT_TRUE(same(Extended(signed_i), static_cast<long double>(signed_i), "int", 0, 0));
    const auto w = static_cast<long long>(r.bits() >> r.below(64));
    ASSERT_TRUE(same(Extended(w), static_cast<long double>(w), "long long", 0, 0));
    double d;
    const std::uint64_t raw = r.bits();
    std::memcpy(&d, &raw, sizeof d);
    ASSERT_TRUE(same(Extended(d), static_cast<long double>(d), "double", 0, 0));
    const Extended a = r.value();
    const int k = r.below(3) ? r.below(200) - 100 : r.below(70000) - 35000;
    ASSERT_TRUE(same(con::ldexp(a, k), std::ldexp(to_x87(a), k), "scaling", a, k));
  }
}

// The exact decimal text of ±n × 10^-fraction for a whole n below 2^127.
std::string decimal_text(unsigned __int128 n, int fraction, bool negative) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  std::string text = negative ? "-" : "";
  if (fraction <= 0) return text + digits + std::string(static_cast<std::size_t>(-fraction), '0');
  if (digits.size() <= static_cast<std::size_t>(fraction))
    digits.insert(0, static_cast<std::size_t>(fraction) + 1 - digits.size(), '0');
  return text + digits.substr(0, digits.size() - fraction) + "." +
         digits.substr(digits.size() - fraction);
}

// Texts that lie exactly half-way between two neighbours of `bits` significant bits (64: two
// extended reals; 40: two 48-bit reals), and texts a little above and below such a point.
std::vector<std::string> halfway_texts(RandomValues& r, int bits, int count) {
  std::vector<std::string> texts;
  while (static_cast<int>(texts.size()) < count) {
    // (2m + 1) × 2^(k - 1) with m of `bits` bits: exact in at most 127 bits after scaling.
    const std::uint64_t m = (r.bits() | std::uint64_t{1} << 63) >> (64 - bits);
    unsigned __int128 n = (static_cast<unsigned __int128>(m) << 1) | 1;
    const int k = r.below(bits == 64 ? 85 : 110) - (bits == 64 ? 24 : 40);
    int fraction = 0;
    if (k >= 0) {
      if (k > 126 - bits) continue;
      n <<= k;
    } else {
      for (int i = 0; i < -k; ++i) n *= 5;  // n / 2^-k = n × 5^-k / 10^-k
      fraction = -k;
    }
    const bool negative = r.below(2) != 0;
    const std::string half = decimal_text(n, fraction, negative);
    texts.push_back(half);
    texts.push_back(half + (fraction > 0 ? "" : ".") + "0000000000000000000001");
    texts.push_back(decimal_text(n - 1, fraction, negative) + (fraction > 0 ? "" : ".") +
                    "9999999999999999999999");
  }
  return texts;
}

// Random decimal texts of every length and size, the exponent written in several ways.
std::string random_text(RandomValues& r) {
  std::string t = r.below(3) == 0 ? "-" : r.below(4) == 0 ? "+" : "";
  const int whole = 1 + r.below(r.below(4) == 0 ? 40 : 8);
  for (int i = 0; i < whole; ++i) t += static_cast<char>('0' + r.below(10));
  if (r.below(2)) {
    t += '.';
    const int fraction = 1 + r.below(r.below(4) == 0 ? 60 : 10);
    for (int i = 0; i < fraction; ++i) t += static_cast<char>('0' + r.below(10));
  }
  if (r.below(3)) {
    const int size = r.below(5);
    const int exponent = size == 0   ? r.below(80) - 40
                         : size == 1 ? r.below(9920) - 4960
                         : size == 2 ? 4925 + r.below(30)
                         : size == 3 ? -4970 + r.below(40)
                                     : r.below(700) - 350;
    t += r.below(2) ? 'e' : 'E';
    if (exponent >= 0 && r.below(2)) t += '+';
    t += std::to_string(exponent);
  }
  return t;
}

TEST(ExtendedAgainstX87, DecimalTextsReadAsStrtoldReadsThem) {
  RandomValues r(1991);
  std::vector<std::string> texts = {
      "0.1",
      "0.01",
      "987.654",
      "549755813888.4999847412109375",
      "1e-5000",
      "1e5000",
      "-0",
      "1.18973149535723176502e4932",
      "1.18973149535723176508e4932",
      "3.6451995318824746025e-4951",
      "1.8225997659412373012e-4951",
      "1.8225997659412373013e-4951",
      "3.3621031431120935063e-4932",
  };
  for (const auto& t : halfway_texts(r, 64, 3000)) texts.push_back(t);
  for (const auto& t : halfway_texts(r, 40, 3000)) texts.push_back(t);
  for (int n = 0; n < 6000; ++n) texts.push_back(random_text(r));
  for (const auto& text : texts) {
    const auto parsed = con::parse_real_token(text);
    ASSERT_TRUE(parsed) << text;
    const long double expected = std::strtold(text.c_str(), nullptr);
    ASSERT_TRUE(same_bits(*parsed, from_x87(expected)))
        << text << ": software " << con::describe(*parsed) << ", strtold "
        << con::describe(from_x87(expected));
  }
}

TEST(ExtendedAgainstX87, DigitsAsPrintfWritesThem) {
  RandomValues r(42);
  for (int n = 0; n < 20000; ++n) {
    // 48-bit reals of profile's range (ties at the 18th digit are common there), and any value.
    Extended x = r.value();
    if (n % 2) x = con::ldexp(Extended(static_cast<long long>(r.bits() >> 24)), r.below(200) - 140);
    if (!x.is_finite()) continue;
    const int count = n % 3 ? 18 : 1 + r.below(30);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Le", count - 1, std::fabs(to_x87(x)));
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const con::DecimalDigits d = con::decimal_digits(x, count);
    ASSERT_EQ(d.digits, digits) << buf;
    ASSERT_EQ(d.exponent, std::atoi(p + 1)) << buf;
  }
}

// The 48-bit store and the fixed-point text as they were written on long double.
std::optional<long double> long_double_round_real48(long double value) {
  if (std::isnan(value)) return std::nullopt;
  if (value == 0) return 0.0L;
  if (std::isinf(value)) return std::nullopt;
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);
  const long double rounded = std::ldexp(std::round(std::ldexp(fraction, 40)), exponent - 40);
  if (std::fabs(rounded) > 0x1.fffffffffep126L) return std::nullopt;
  if (std::fabs(rounded) < 0x1p-128L) return 0.0L;
  return rounded;
}

std::string long_double_fixed_text(long double value, int width, int decimals) {
  const bool negative = value < 0;
  long double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) magnitude = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", magnitude);
  int digits[18];
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[n++] = *p - '0';
  const int exponent = std::atoi(p + 1);
  auto digit_at = [&](int place) {
    const int index = exponent - place;
    return index >= 0 && index < n ? digits[index] : 0;
  };
  std::vector<int> kept;
  for (int place = exponent > 0 ? exponent : 0; place >= -decimals; --place)
    kept.push_back(digit_at(place));
  if (digit_at(-decimals - 1) >= 5) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == 9) kept[--i] = 0;
    if (i == 0)
      kept.insert(kept.begin(), 1);
    else
      ++kept[i - 1];
  }
  const std::size_t whole_digits = kept.size() - static_cast<std::size_t>(decimals);
  std::string text = negative ? "-" : "";
  std::size_t first = 0;
  while (first + 1 < whole_digits && kept[first] == 0) ++first;
  for (std::size_t i = first; i < whole_digits; ++i) text += static_cast<char>('0' + kept[i]);
  if (decimals > 0) {
    text += '.';
    for (std::size_t i = whole_digits; i < kept.size(); ++i)
      text += static_cast<char>('0' + kept[i]);
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

TEST(ExtendedAgainstX87, StoreAndFixedTextAsOnLongDouble) {
  RandomValues r(1234);
  for (int n = 0; n < 40000; ++n) {
    Extended x = r.value();
    if (n % 2)
      x = con::ldexp(Extended(static_cast<long long>(r.bits() >> r.below(64))), r.below(120) - 90);
    if (n % 5 == 0) {  // a half of the 40-bit unit, or next to it
      const std::uint64_t half = std::uint64_t{1} << 23;
      const std::uint64_t sig = (x.significand() & ~(2 * half - 1)) | half;
      x = Extended::from_bits(x.sign_exponent(), sig + static_cast<std::uint64_t>(r.below(3)) - 1);
    }
    const auto software = con::round_real48(x);
    const auto hardware = long_double_round_real48(to_x87(x));
    ASSERT_EQ(software.has_value(), hardware.has_value()) << con::describe(x);
    if (software) {
      ASSERT_TRUE(same(*software, *hardware, "48-bit store", x, x));
    }
    // The text of stored values, and of a few others (their whole digits run long).
    if (!software && n % 8 != 0) continue;
    const int decimals = r.below(4) ? 2 + r.below(2) : r.below(8);
    const Extended shown = software ? *software : x;
    ASSERT_EQ(con::fixed_text(shown, 4, decimals),
              long_double_fixed_text(to_x87(shown), 4, decimals))
        << con::describe(shown);
  }
}

// Sections of the straightening as profile computes them, in the software and on the hardware.
TEST(ExtendedAgainstX87, StraighteningFormulas) {
  RandomValues r(5);
  auto typed = [&] {
    switch (r.below(4)) {
      case 0:
        return std::to_string(r.below(3000));
      case 1:
        return std::to_string(r.below(20000) - 10000) + "." + std::to_string(r.below(1000));
      case 2:
        return random_text(r);
      default:
        return halfway_texts(r, 40, 1)[static_cast<std::size_t>(r.below(3))];
    }
  };
  auto store = [](long double v) { return long_double_round_real48(v).value_or(NAN); };
  for (int n = 0; n < 3000; ++n) {
    const int a = 1 + r.below(10);
    std::vector<Extended> S, i;
    std::vector<long double> S87, i87;
    for (int j = 0; j < 2 * a; ++j) {
      const std::string text = typed();
      const auto stored = con::round_real48(*con::parse_real_token(text));
      if (!stored) continue;
      (j % 2 ? i : S).push_back(*stored);
      (j % 2 ? i87 : S87).push_back(store(std::strtold(text.c_str(), nullptr)));
    }
    const std::size_t count = std::min(S.size(), i.size());
    con::Extended Sc = 0, SI = 0;
    long double Sc87 = 0, SI87 = 0;
    bool in_range = true;
    for (std::size_t j = 0; j < count && in_range; ++j) {
      const auto sc = con::round_real48(Sc + S[j]), si = con::round_real48(SI + i[j] * S[j]);
      in_range = sc && si;
      ASSERT_EQ(in_range,
                !std::isnan(store(Sc87 + S87[j])) && !std::isnan(store(SI87 + i87[j] * S87[j])));
      if (!in_range) break;
      Sc = *sc, SI = *si;
      Sc87 = store(Sc87 + S87[j]), SI87 = store(SI87 + i87[j] * S87[j]);
      ASSERT_TRUE(same(Sc, Sc87, "Sc", S[j], i[j]));
      ASSERT_TRUE(same(SI, SI87, "SI", S[j], i[j]));
    }
    if (!in_range || Sc == 0) continue;
    const auto Ici = con::round_real48(SI / Sc);
    const long double Ici87 = store(SI87 / Sc87);
    ASSERT_EQ(Ici.has_value(), !std::isnan(Ici87));
    if (!Ici) continue;
    ASSERT_TRUE(same(*Ici, Ici87, "Ici", SI, Sc));
    for (std::size_t j = 0; j < count; ++j) {
      const auto D = con::round_real48(con::abs(*Ici - i[j]));
      const long double D87 = store(std::fabs(Ici87 - i87[j]));
      if (!D || *D == 0) continue;
      ASSERT_TRUE(same(2000 / *D, 2000 / D87, "2000 / D", *D, 0));
      ASSERT_EQ(S[j] > 2000 / *D, S87[j] > 2000 / D87);
    }
    const Extended SK = i.empty() ? Extended(0) : i[0];
    const long double SK87 = i87.empty() ? 0 : i87[0];
    ASSERT_TRUE(same(SK * 700 / Sc, SK87 * 700 / Sc87, "SK * 700 / Sc", SK, Sc));
    ASSERT_EQ(con::fixed_text(*Ici, 2, 3), long_double_fixed_text(Ici87, 2, 3));
  }
}

}  // namespace

#endif
