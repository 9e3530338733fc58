/*
 * Turns typed lines into numbers and writes numbers back to the console. A read takes the next
 * blank-separated token from the held line, asks the console for another line only once that one
 * is used up, and hands the token to a parser that accepts it whole or not at all. A refused token
 * is explained by not_a_number and ends in error_stop, which prints the report and throws
 * ProgramExit, so a read returns only with a valid value. The reads and skip_input_line share the
 * line, its position and holds_line_.
 */
#include "line_buffer.h"

#include <algorithm>
#include <cstdio>

#include "cp866.h"
#include "errors.h"
#include "extended_decimal.h"
#include "fixed_format.h"
#include "real48.h"
#include "system_reason.h"

namespace con {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number of decimal digits in [pos, end) of `text`, moving `pos` behind them.
std::size_t skip_digits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos - start;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int> parse_integer_token(std::string_view token) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
    negative = token[pos++] == '-';
  if (pos == token.size()) return std::nullopt;
  long value = 0;
  if (token[pos] == '$') {
    if (++pos == token.size()) return std::nullopt;
    for (; pos < token.size(); ++pos) {
      const int h = hex_value(token[pos]);
      if (h < 0) return std::nullopt;
      value = value * 16 + h;
      // Checked at each digit, so a long token cannot overflow `value`, while leading zeros stay
      // allowed.
      if (value > 0xFFFF) return std::nullopt;
    }
    // $FFFF is 65535 and becomes -1.
    if (value > 0x7FFF) value -= 0x10000;  // the 16-bit word
    // -$FFFF gives 1; -$8000 stays -32768, since 32768 has no place in the 16-bit word.
    if (negative) value = value == -32768 ? -32768 : -value;
    return static_cast<int>(value);
  }
  for (; pos < token.size(); ++pos) {
    if (!is_digit(token[pos])) return std::nullopt;
    value = value * 10 + (token[pos] - '0');
    // 32768 still passes here because a minus sign may turn it into -32768; without one the range
    // check below refuses it.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

// Gathers the digits without the point and lets the exponent make up for it: "12.5E3" becomes
// digits 125 with exponent -1 + 3 = 2.
std::optional<Extended> parse_real_token(std::string_view token) {
  std::size_t pos = 0;
  const bool negative = pos < token.size() && token[pos] == '-';
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) ++pos;
  // The digits before and after the point, as one run of digits.
  std::string digits;
  const std::size_t whole_start = pos;
  // At least one digit must stand before the point and, below, one after it: ".5" and "5." are
  // both refused.
  if (skip_digits(token, pos) == 0) return std::nullopt;
  digits.append(token.substr(whole_start, pos - whole_start));
  long exponent = 0;
  if (pos < token.size() && token[pos] == '.') {
    const std::size_t fraction_start = ++pos;
    const std::size_t fraction_digits = skip_digits(token, pos);
    if (fraction_digits == 0) return std::nullopt;
    digits.append(token.substr(fraction_start, fraction_digits));
    exponent = -static_cast<long>(fraction_digits);
  }
  if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
    ++pos;
    const bool exponent_negative = pos < token.size() && token[pos] == '-';
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) ++pos;
    const std::size_t exponent_start = pos;
    if (skip_digits(token, pos) == 0) return std::nullopt;
    // Capped at a million, far beyond the range: every larger exponent gives the same value.
    long written = 0;
    for (std::size_t i = exponent_start; i < pos; ++i)
      written = std::min(written * 10 + (token[i] - '0'), 1000000L);
    exponent += exponent_negative ? -written : written;
  }
  // Anything left over, as in "12abc" or "1,5", refuses the whole token.
  if (pos != token.size()) return std::nullopt;
  return decimal_to_extended(negative, digits, exponent);
}

void LineBufferConsole::run(const std::function<void(LineBufferConsole&)>& program) {
  try {
    program(*this);
  } catch (const Real48RangeError& e) {
    // The error carries the place of the failed store, which is reported instead of this line.
    error_stop(error_real_range, e.where);
  }
}

void LineBufferConsole::print_integer(int value) { console_.print_text(integer_text(value)); }

void LineBufferConsole::print_fixed(Extended value, int width, int decimals) {
  console_.print_text(fixed_text(value, width, decimals));
}

void LineBufferConsole::read_new_line() {
  // The old line is handed to the editor as the text its recall keys work on.
  std::string previous = std::move(line_);
  line_ = console_.read_line(LineEditRules{.max_length = line_length,
                                           .left_deletes = false,
                                           .ctrl_s_deletes = true,
                                           .ctrl_a_erases = true,
                                           .recall_keys = true},
                             previous);
  position_ = 0;
  holds_line_ = true;
}

// Loops until a line yields a token, so blank lines just lead to another read. The token is a copy
// and stays valid when line_ is replaced.
std::string LineBufferConsole::next_token() {
  for (;;) {
    if (holds_line_) {
      // Without the unsigned cast, CP866 bytes from 0x80 up could be negative and pass for blanks.
      while (position_ < line_.size() && static_cast<unsigned char>(line_[position_]) <= 32)
        ++position_;
      if (position_ < line_.size()) {
        const std::size_t start = position_;
        while (position_ < line_.size() && static_cast<unsigned char>(line_[position_]) > 32)
          ++position_;
        // holds_line_ stays true even when the token ends the line: the line end is still unread,
        // and skip_input_line relies on that.
        return line_.substr(start, position_ - start);
      }
      holds_line_ = false;  // the line end is passed over too
    }
    read_new_line();  // an empty line does not end the wait
  }
}

int LineBufferConsole::read_integer(int where) {
  const std::string token = next_token();
  const auto value = parse_integer_token(token);
  if (!value) error_stop(error_not_a_number, not_a_number(token, true), where);
  return *value;
}

Extended LineBufferConsole::read_real(int where) {
  const std::string token = next_token();
  const auto value = parse_real_token(token);
  if (!value) error_stop(error_not_a_number, not_a_number(token, false), where);
  return *value;
}

// After "5" has been read from a line holding nothing else, this drops the pending line end
// without waiting for the user.
void LineBufferConsole::skip_input_line() {
  if (!holds_line_) read_new_line();
  position_ = line_.size();
  holds_line_ = false;
}

// Parses the token again with commas changed to points: "1,5" then counts as a number, so the
// advice can name the comma, or the fraction where `whole` is set.
std::string LineBufferConsole::not_a_number(std::string_view token, bool whole) {
  const std::string typed = cp866_to_utf8(token);
  std::string pointed(token);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  const bool a_number = parse_real_token(pointed).has_value();
  if (whole && a_number)
    return bilingual(
        "здесь нужно целое число, а введено " + typed + ": введите его без дроби",
        "a whole number is asked for here, not " + typed + ": type it without a fraction");
  if (a_number && pointed != token)
    return bilingual(
        "дробную часть отделяют точкой, а не запятой: введите " + pointed + ", а не " + typed,
        "a comma is no decimal point: type " + pointed + ", not " + typed);
  return bilingual("\"" + typed + "\" не число: введите число цифрами, дробную часть через точку",
                   "\"" + typed + "\" is not a number: type digits (a point before a fraction)");
}

void LineBufferConsole::error_stop(int n, int where) { error_stop(n, std::string(), where); }

void LineBufferConsole::error_stop(int n, const std::string& explanation, int where) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:%04X.", n,
                static_cast<unsigned>(where) & 0xFFFFu);
  console_.print_text(report);
  console_.print_newline();
  throw ProgramExit(n, report, report, explanation);
}

}  // namespace con
