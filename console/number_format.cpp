/*
 * Formats numbers as text with a sign position in front and a blank behind. Both formats reduce
 * the magnitude to a Decimal through decimal_digits, then choose between fixed_text and
 * exponent_form. The sixteen-digit format prints whole numbers below 2^52 directly instead.
 */
#include "number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace con {
namespace {

// Significant digits of |value| rounded to `digits` places (trailing zeros dropped) and the
// decimal exponent of the first digit.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// printf does the rounding, so a carry is already in the exponent: 9.99999996 at 7 digits prints
// as 1.000000e+01, giving digits "1" and exponent 1.
Decimal decimal_digits(double magnitude, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, magnitude);
  Decimal d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string exponent_text(int exponent, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%0*d", exponent < 0 ? '-' : '+', width, std::abs(exponent));
  return buf;
}

// Digits with the decimal point placed after digit `exponent` (exponent >= -1 ... any).
std::string fixed_text(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  std::string out;
  if (d.exponent < 0) {
    // No zero is written before the point: digits "5" with exponent -3 give ".005".
    out = "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  } else if (d.exponent + 1 >= n) {
    // The number is whole, so zeros fill up to the units place: "12" with exponent 3 gives "1200".
    out = d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0');
  } else {
    out = d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
  }
  return out;
}

std::string exponent_form(const Decimal& d, int exponent_width) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  return out + "E" + exponent_text(d.exponent, exponent_width);
}

}  // namespace

std::string format_seven_digits(float value) {
  const double v = value;
  // Negative zero also compares equal to 0 and prints without a minus sign.
  if (v == 0) return " 0 ";
  const std::string sign = v < 0 ? "-" : " ";
  const Decimal d = decimal_digits(std::fabs(v), 7);
  const int n = static_cast<int>(d.digits.size());
  // For .001234 this is 4 - 1 + 3 = 6, which still prints in fixed form; .00012345 needs 8 and
  // becomes 1.2345E-04. A whole number of eight places, such as 10000000, becomes 1E+07.
  const int decimals = n - 1 - d.exponent;  // digits after the point
  std::string body;
  if (decimals <= 0 && d.exponent + 1 <= 7)
    body = fixed_text(d);
  else if (decimals > 0 && decimals <= 7)
    body = fixed_text(d);
  else
    body = exponent_form(d, 2);
  return sign + body + " ";
}

std::string format_sixteen_digits(double value) {
  if (value == 0) return " 0 ";
  const std::string sign = value < 0 ? "-" : " ";
  const double m = std::fabs(value);
  // Below 2^52 a whole number has at most 16 digits, so it prints exactly.
  if (m < 4503599627370496.0 && m == std::floor(m)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", m);
    return sign + buf + " ";
  }
  const Decimal d = decimal_digits(m, 16);
  const bool whole = m == std::floor(m);
  // Fractions below 0.1 and whole numbers from 2^52 up take the exponent form: 0.05 gives 5E-002.
  if (!whole && m >= 0.1) return sign + fixed_text(d) + " ";
  return sign + exponent_form(d, 3) + " ";
}

std::string format_number(double value, NumberFormat format) {
  return format == NumberFormat::seven_digits ? format_seven_digits(static_cast<float>(value))
                                              : format_sixteen_digits(value);
}

}  // namespace con
