// Random keys typed into the line editor anywhere on the screen, then the line parsed: the
// console must stay within its screen and the results within their rules.
#include <cmath>
#include <cstdlib>
#include <deque>

#include "console/console.h"
#include "console/errors.h"
#include "console/line_input.h"

namespace {

class ScriptedDevice final : public con::Device {
 public:
  std::deque<con::Key> keys;
  void present(const con::Screen& s, bool) override {
    if (s.cursor_row < 1 || s.cursor_row > 25 || s.cursor_col < 1 || s.cursor_col > 81)
      std::abort();
  }
  std::optional<con::Key> next_key(std::optional<std::chrono::milliseconds>) override {
    if (keys.empty()) return con::key_enter;
    auto k = keys.front();
    keys.pop_front();
    return k;
  }
  void pause(double) override {}
  void play(const std::vector<con::Note>&) override {}
  double seconds_since_midnight() override { return 0; }
};

// Bytes to keys: a few values stand for the editing and ignored keys.
con::Key key_of(std::uint8_t b) {
  switch (b) {
    case 0xF0:
      return con::extended_key(con::scan::left);
    case 0xF1:
      return con::extended_key(con::scan::right);
    case 0xF2:
      return con::extended_key(con::scan::del);
    case 0xF3:
      return con::extended_key(con::scan::f1);
    case 0xF4:
      return con::key_break;
    default:
      return con::char_key(b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  ScriptedDevice device;
  const bool line_buffer = data[2] & 1;
  con::Console c(device, con::ConsoleStyle{.scroll_bottom = line_buffer ? 25 : 24});
  if (data[2] & 2) c.set_screen_mode(9);
  c.locate(1 + data[0] % 25, 1 + data[1] % 80);
  for (std::size_t i = 3; i < size; ++i) device.keys.push_back(key_of(data[i]));
  con::LineEditRules rules;
  if (line_buffer) rules = {126, false, true, true, true};
  try {
    const std::string line = c.read_line(rules, "previous line 12.5");
    if (line.size() > rules.max_length) std::abort();
    const std::string text = con::parse_input_text(line);
    if (text.size() > line.size()) std::abort();
    const double v = con::parse_input_number(line);
    if (std::isnan(v)) std::abort();
  } catch (const con::ProgramExit& e) {
    if (e.status != 255) std::abort();
  }
  return 0;
}
