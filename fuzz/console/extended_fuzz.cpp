// The software extended real against the x87 hardware: two operands from the input's first 20
// bytes (the format's own bits) through every operation and the comparisons, and the rest of the
// input as a decimal text read both ways. Any difference in a bit ends the run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/extended_decimal.h"
#include "console/line_buffer.h"
#include "support/extended_values.h"

#ifndef LAB_X87_LONG_DOUBLE
#error "the hardware reference needs long double in the x87 format"
#endif

namespace {

con::Extended operand(const std::uint8_t* bytes) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  // Patterns the x87 refuses as operands (a clear leading bit on a normal exponent, or a set
  // one on a subnormal) are made canonical.
  const bool normal = (sign_exponent & 0x7FFF) != 0;
  if (normal)
    significand |= std::uint64_t{1} << 63;
  else
    significand &= ~(std::uint64_t{1} << 63);
  return con::Extended::from_bits(sign_exponent, significand);
}

void check(con::Extended software, long double hardware) {
  if (!same_bits(software, from_x87(hardware))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 20) {
    const con::Extended a = operand(data), b = operand(data + 10);
    const long double x = to_x87(a), y = to_x87(b);
    check(a + b, x + y);
    check(a - b, x - y);
    check(a * b, x * y);
    check(a / b, x / y);
    if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y)) std::abort();
    data += 20;
    size -= 20;
  }
  // The text as a number token (only those of the token syntax), against strtold; its digits
  // against printf.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  const auto parsed = con::parse_real_token(text);
  if (!parsed) return 0;
  check(*parsed, std::strtold(text.c_str(), nullptr));
  if (parsed->is_finite()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(to_x87(*parsed)));
    const con::DecimalDigits d = con::decimal_digits(*parsed, 18);
    std::string digits(buf, 1);
    digits.append(buf + 2, 17);
    if (d.digits != digits || d.exponent != std::atoi(buf + 20)) std::abort();
  }
  return 0;
}
