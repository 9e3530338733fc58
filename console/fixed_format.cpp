#include "fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace con {

std::string fixed_text(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;
  long double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) magnitude = 0;

  // 18 significant digits d[0..17] with d[0] at the place 10^exponent.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", magnitude);
  int digits[18];
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[n++] = *p - '0';
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  auto digit_at = [&](int place) {  // the digit at the place 10^place
    const int index = exponent - place;
    return index >= 0 && index < n ? digits[index] : 0;
  };

  // The kept digits, from the highest whole place down to 10^-decimals, then the rounding.
  const int top = exponent > 0 ? exponent : 0;
  std::vector<int> kept;
  for (int place = top; place >= -decimals; --place) kept.push_back(digit_at(place));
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
  for (std::size_t i = first; i < whole_digits; ++i)
    text.push_back(static_cast<char>('0' + kept[i]));
  if (decimals > 0) {
    text.push_back('.');
    for (std::size_t i = whole_digits; i < kept.size(); ++i)
      text.push_back(static_cast<char>('0' + kept[i]));
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string integer_text(int value) { return std::to_string(value); }

}  // namespace con
