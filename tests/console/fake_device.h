#pragma once
// A device for console unit tests: keys from a script, a clock that only moves on pauses, and a
// record of what the console asked of it.
#include <deque>

#include "console/cp866.h"
#include "console/device.h"
#include "console/errors.h"
#include "console/key_script.h"

namespace test {

class FakeDevice : public con::Device {
 public:
  explicit FakeDevice(std::string_view script = {}) { type(script); }
  void type(std::string_view script) {
    for (const auto& k : con::parse_key_script(script)) keys.push_back(k);
  }
  void present(const con::Screen&, bool wait_point) override { waits += wait_point; }
  std::optional<con::Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (keys.empty()) {
      if (timeout) return std::nullopt;
      throw con::ProgramExit(124, "keys ran out");
    }
    auto k = keys.front();
    keys.pop_front();
    return k;
  }
  void pause(double s) override {
    clock += s;
    if (break_in_pause) break_typed = true;
  }
  bool take_break() override {
    const bool was = break_typed;
    break_typed = false;
    return was;
  }
  void play(const std::vector<con::Note>& n) override {
    notes.insert(notes.end(), n.begin(), n.end());
  }
  double seconds_since_midnight() override { return clock; }
  void transcript(std::string_view t) override { written += t; }

  std::deque<con::Key> keys;
  bool break_in_pause = false;  // a Ctrl+Break is typed during the next pauses
  bool break_typed = false;     // typed, and taken out of the keys
  int waits = 0;
  double clock = 0;
  std::vector<con::Note> notes;
  std::string written;
};

// Row `row` of the screen as UTF-8, blanks at the end dropped.
inline std::string row_text(const con::Screen& s, int row) {
  std::string out;
  for (int col = 1; col <= con::Screen::cols; ++col)
    con::append_utf8(out, con::cp866_glyph(s.cell(row, col).ch));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace test
