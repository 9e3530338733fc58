#pragma once
// The line-buffer console: fixed-point number output, and numbers read as tokens from a buffer
// holding the last typed line, so that several answers can be typed on one line. A token that
// is not a number of the requested kind ends the run through error_stop.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "extended.h"

namespace con {

// A whole-number token: an optional sign and decimal digits, or "$" and hexadecimal digits
// (up to $FFFF, read as the 16-bit word, so $8000-$FFFF are negative). No value when the token
// is not one, or lies outside -32768..32767.
std::optional<int> parse_integer_token(std::string_view token);
// A real token: an optional sign, digits, optionally "." and digits, optionally "E"/"e" and an
// optionally signed whole exponent. Evaluated to the nearest extended real; a magnitude beyond
// its range gives infinity, one below it zero.
std::optional<Extended> parse_real_token(std::string_view token);

class LineBufferConsole {
 public:
  static constexpr std::size_t line_length = 126;
  static constexpr int error_not_a_number = 106;
  static constexpr int error_real_range = 205;

  explicit LineBufferConsole(Console& console) : console_(console) {}

  // Runs a program on this console: a result beyond the 48-bit real range ends it through
  // error_stop 205, reported where it was stored. The screen is shown once more at its end.
  void run(const std::function<void(LineBufferConsole&)>& program);

  // The common operations of the console.
  void clear_screen() { console_.clear_screen(); }
  void print_text(std::string_view utf8) { console_.print_text(utf8); }
  void print_newline() { console_.print_newline(); }

  void print_integer(int value);
  void print_fixed(Extended value, int width, int decimals);

  // The next number token; error_stop 106 (reported at `where`) when it is not one.
  int read_integer(int where = __builtin_LINE());
  Extended read_real(int where = __builtin_LINE());
  // Discards the buffer up to and including its line end; waits for a line only when the
  // buffer is empty.
  void skip_input_line();

  // Writes "Runtime error NNN at SSSS:OOOO." and a line end, then ends the run with status n.
  // The location is `where` (a source line) as the offset, behind a fixed segment 0000.
  [[noreturn]] void error_stop(int n, int where = __builtin_LINE());
  // The same, with `explanation` (a line in Russian and English saying what went wrong and
  // what to do) written to stderr after the report.
  [[noreturn]] void error_stop(int n, const std::string& explanation, int where = __builtin_LINE());

  Console& console() { return console_; }

 private:
  std::string next_token();
  // The line after error 106 for `token` (CP866): a comma typed for a point, a fraction where a
  // whole number is asked for, or text that is no number.
  static std::string not_a_number(std::string_view token, bool whole);
  void read_new_line();

  Console& console_;
  std::string line_;          // the last typed line (CP866)
  std::size_t position_ = 0;  // next unread character of line_
  bool holds_line_ = false;   // line_ from position_, and its line end, are still unread
};

}  // namespace con
