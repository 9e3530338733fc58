/*
 * Extracts one text or one number from the front of a typed line, ignoring whatever follows it.
 */
#include "line_input.h"

#include <cctype>
#include <cstdlib>

namespace con {

std::string parse_input_text(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  line.remove_prefix(i);
  if (!line.empty() && line[0] == '"') {
    line.remove_prefix(1);
    // Without a closing quote, find gives npos and substr keeps the rest of the line; the same
    // holds for a missing comma below.
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(line.substr(0, line.find(',')));
}

double parse_input_number(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::size_t start = i;
  auto digit = [&](std::size_t k) {
    return k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]));
  };
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  std::size_t mantissa_digits = 0;
  while (digit(i)) ++i, ++mantissa_digits;
  if (i < line.size() && line[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return 0;
  std::size_t end = i;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    std::size_t k = i + 1;
    if (k < line.size() && (line[k] == '+' || line[k] == '-')) ++k;
    // The exponent counts only if a digit follows, so "12E+" gives 12.
    if (digit(k)) {
      while (digit(k)) ++k;
      end = k;
    }
  }
  const std::string number(line.substr(start, end - start));
  // strtod sees just the span scanned above, so forms such as "inf" or "0x10" are not taken as
  // such.
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace con
