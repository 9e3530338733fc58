#include "fixed_format.h"

#include <vector>

#include "extended_decimal.h"

namespace con {

std::string fixed_text(Extended value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;

  // 18 significant digits with the first at the place 10^exponent (zeros for a value that is
  // not finite).
  const DecimalDigits expansion = decimal_digits(value, 18);
  const int exponent = expansion.exponent;
  auto digit_at = [&](int place) {  // the digit at the place 10^place
    const int index = exponent - place;
    return index >= 0 && index < 18 ? expansion.digits[static_cast<std::size_t>(index)] - '0' : 0;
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
