#pragma once
// How long a notice (what F12 saved) stays in the title of the terminal or the window before
// the title goes back (or on the terminal's screen, where its title would not show it or not
// come back): the rule the front ends with a title share; each shows the notice itself.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace con {

// The notice as a title may hold it: without control characters, which a title sequence would
// end at or the console would show as boxes.
inline std::string title_text(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  return out;
}

class TitleNotice {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds shown_for{2};

  bool showing() const { return until_.has_value(); }
  void show(Clock::time_point now) { until_ = now + shown_for; }
  // True once, when the notice's time is over: the title is to go back now.
  bool over(Clock::time_point now) {
    if (!until_ || now < *until_) return false;
    until_.reset();
    return true;
  }
  // True when the notice was showing: the title is to go back (at the end of the run).
  bool end() {
    const bool was = showing();
    until_.reset();
    return was;
  }
  // When the title is to go back, for a wait's deadline.
  std::optional<Clock::time_point> until() const { return until_; }

 private:
  std::optional<Clock::time_point> until_;
};

}  // namespace con
