// Keys typed into the line-buffer console and read back as number tokens, the way profile reads
// its answers. A small model of our own replays the same keys (line editing, tokens, the wait
// for a new line) and reads each token with reference parsers; the console must give the same
// value, or end the run with the same status (106 not a number, 205 beyond the 48-bit range,
// 124 keys ran out, 255 Ctrl+Break), and keep its cursor on the screen.
//
// Input: byte 0 chooses, bit by bit, an integer (0) or a real (1) read for each request in
// turn; byte 1 whether the rest of the line is skipped after it; the rest are keys, one a byte
// (10 and 13 Enter; 0xF0 Left, 0xF1 F1, 0xF2 Del, 0xF3 Ctrl+Break; any other byte is the key of
// that CP866 character, control characters included).
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "console/line_buffer.h"
#include "console/real48.h"
#include "support/extended_values.h"

#ifndef LAB_X87_LONG_DOUBLE
#error "the reference readings need long double in the x87 format"
#endif

namespace {

constexpr std::size_t line_length = 126;

class ScriptedDevice final : public con::Device {
 public:
  explicit ScriptedDevice(std::deque<con::Key> keys) : keys_(std::move(keys)) {}
  void present(const con::Screen& s, bool) override {
    if (s.cursor_row < 1 || s.cursor_row > 25 || s.cursor_col < 1 || s.cursor_col > 81)
      std::abort();
  }
  std::optional<con::Key> next_key(std::optional<std::chrono::milliseconds>) override {
    if (keys_.empty()) throw con::ProgramExit(con::exit_input_ran_out, "keys ran out");
    const con::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void pause(double) override {}
  void play(const std::vector<con::Note>&) override {}
  double seconds_since_midnight() override { return 0; }

 private:
  std::deque<con::Key> keys_;
};

con::Key key_of(std::uint8_t b) {
  switch (b) {
    case 10:
      return con::key_enter;
    case 0xF0:
      return con::extended_key(con::scan::left);
    case 0xF1:
      return con::extended_key(con::scan::f1);
    case 0xF2:
      return con::extended_key(con::scan::del);
    case 0xF3:
      return con::key_break;
    default:
      return con::char_key(b);
  }
}

// Reference readings of a token.
std::optional<int> reference_integer(const std::string& t) {
  std::size_t i = 0;
  const bool negative = i < t.size() && t[i] == '-';
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const bool hex = i < t.size() && t[i] == '$';
  if (hex) ++i;
  if (i == t.size()) return std::nullopt;
  long value = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + d;
    if (value > 0x10000) return std::nullopt;
  }
  if (hex) {
    // A 16-bit word, negated in 16 bits.
    if (value > 0xFFFF) return std::nullopt;
    const long word = negative ? (0x10000 - value) & 0xFFFF : value;
    return static_cast<int>(word >= 0x8000 ? word - 0x10000 : word);
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

bool real_syntax(const std::string& t) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// What a read gives: a value, or the status the run ends with.
struct Outcome {
  int status = 0;  // 0: a value
  con::Extended value = 0;
};

// The line-buffer console's input as its rules describe it, replayed on the same keys.
class Model {
 public:
  explicit Model(const std::deque<con::Key>& keys) : keys_(keys) {}

  // The next token, or the status when the keys ran out or Ctrl+Break came first.
  std::optional<std::string> next_token(int& status) {
    for (;;) {
      if (holds_) {
        while (pos_ < line_.size() && static_cast<unsigned char>(line_[pos_]) <= 32) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && static_cast<unsigned char>(line_[pos_]) > 32) ++pos_;
        if (pos_ > start) return line_.substr(start, pos_ - start);
        holds_ = false;
      }
      if (!type_line(status)) return std::nullopt;
    }
  }

  bool skip_line(int& status) {
    if (!holds_ && !type_line(status)) return false;
    holds_ = false;
    return true;
  }

 private:
  bool type_line(int& status) {
    std::string typed;
    auto type = [&](char c) {
      if (typed.size() < line_length) typed.push_back(c);
    };
    for (;;) {
      if (next_ == keys_.size()) {
        status = con::exit_input_ran_out;
        return false;
      }
      const con::Key k = keys_[next_++];
      if (k.ctrl_break) {
        status = con::exit_break;
        return false;
      }
      if (k.ch == 13) break;
      if (k.ch == 8 || k.ch == 19) {  // Backspace, Ctrl+S
        if (!typed.empty()) typed.pop_back();
      } else if (k.ch == 27 || k.ch == 1) {  // Esc, Ctrl+A
        typed.clear();
      } else if (k.ch == 4) {  // Ctrl+D: one character of the line before
        if (line_.size() > typed.size()) type(line_[typed.size()]);
      } else if (k.ch == 6) {  // Ctrl+F: the rest of it
        for (std::size_t i = typed.size(); i < line_.size(); ++i) type(line_[i]);
      } else if (k.ch >= 32) {
        type(static_cast<char>(k.ch));
      }
    }
    line_ = typed;
    pos_ = 0;
    holds_ = true;
    return true;
  }

  const std::deque<con::Key>& keys_;
  std::size_t next_ = 0;
  std::string line_;  // the last typed line, also what the recall keys bring back
  std::size_t pos_ = 0;
  bool holds_ = false;
};

Outcome expected_read(Model& model, bool real) {
  int status = 0;
  const auto token = model.next_token(status);
  if (!token) return {status};
  if (!real) {
    const auto v = reference_integer(*token);
    return v ? Outcome{0, *v} : Outcome{106};
  }
  if (!real_syntax(*token)) return {106};
  // The x87 hardware's own reading of the text.
  const con::Extended v = from_x87(std::strtold(token->c_str(), nullptr));
  if (!con::round_real48(v)) return {205, v};
  return {0, v};
}

// A real as profile reads it and stores it, with the checks of the stored form.
con::Extended read_and_store(con::LineBufferConsole& lb, con::Extended expected) {
  const con::Extended read = lb.read_real();
  if (!same_bits(read, expected)) std::abort();  // the same nearest extended real, bit for bit
  const con::Real48 stored = read;
  const con::Extended s = stored;
  if (!s.is_finite() || con::abs(s) > con::real48_max) std::abort();
  if (s != 0 && con::abs(s) < con::real48_min) std::abort();
  if ((s.significand() & 0xFFFFFF) != 0) std::abort();  // at most 40 significant bits
  if (s != *con::round_real48(expected)) std::abort();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::deque<con::Key> keys;
  for (std::size_t i = 2; i < size; ++i) keys.push_back(key_of(data[i]));
  Model model(keys);
  ScriptedDevice device(keys);
  con::Console console(
      device, con::ConsoleStyle{.scroll_bottom = 25, .item_layout = false, .echo_break = true});
  con::LineBufferConsole lb(console);

  Outcome pending;  // the outcome the model expects of the request under way
  try {
    lb.run([&](con::LineBufferConsole& c) {
      for (unsigned n = 0;; ++n) {
        const bool real = data[0] >> (n % 8) & 1;
        const bool skip = data[1] >> (n % 8) & 1;
        c.print_text("a=");
        pending = expected_read(model, real);
        if (real) {
          read_and_store(c, pending.value);
        } else if (c.read_integer() != pending.value) {
          std::abort();
        }
        if (pending.status != 0) std::abort();  // the model expected the run to end here
        if (skip) {
          int status = 0;
          pending = model.skip_line(status) ? Outcome{} : Outcome{status};
          c.skip_input_line();
          if (pending.status != 0) std::abort();
        }
      }
    });
  } catch (const con::ProgramExit& e) {
    if (e.status != pending.status) std::abort();
  }
  return 0;
}
