#pragma once
// Extended reals in tests: literals read exactly as written (1.005_x is the extended real
// nearest 1.005, as 1.005L is on x86), their printing in failure messages, and, where long
// double is the x87 80-bit format, the bridge to the hardware's own arithmetic.
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "console/extended.h"
#include "console/extended_decimal.h"
#include "console/line_buffer.h"

namespace con {

// "d.ddddddddddddddddddde±N [sign_exponent:significand]", for test messages.
inline std::string describe(Extended x) {
  char bits[40];
  std::snprintf(bits, sizeof bits, "[%04x:%016llx]", x.sign_exponent(),
                static_cast<unsigned long long>(x.significand()));
  if (x.is_nan()) return std::string("nan ") + bits;
  if (x.is_infinite()) return std::string(x.negative() ? "-inf " : "inf ") + bits;
  const DecimalDigits d = decimal_digits(x, 21);
  return (x.negative() ? "-" : "") + d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" +
         std::to_string(d.exponent) + " " + bits;
}

inline void PrintTo(const Extended& x, std::ostream* os) { *os << describe(x); }

}  // namespace con

// A decimal literal (digits, optionally "." and digits, optionally an exponent) as the nearest
// extended real.
inline con::Extended operator""_x(const char* text) {
  const auto value = con::parse_real_token(text);
  if (!value) std::abort();
  return *value;
}

// long double is the x87 format here: the hardware can check the software bit for bit.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define LAB_X87_LONG_DOUBLE 1

inline con::Extended from_x87(long double v) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return con::Extended::from_bits(sign_exponent, significand);
}

inline long double to_x87(con::Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t sign_exponent = x.sign_exponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// The same bits (the padding bytes of long double aside).
inline bool same_bits(con::Extended a, con::Extended b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

#endif
