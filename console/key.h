#pragma once
// A key as the PC keyboard reports it: a character code (CP866, 0 for keys without one) and a
// scan code.
#include <cstdint>

namespace con {

struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool ctrl_break = false;

  friend bool operator==(const Key&, const Key&) = default;
};

namespace scan {
inline constexpr std::uint8_t esc = 1, backspace = 14, tab = 15, enter = 28, space = 57;
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f11 = 133, f12 = 134;
inline constexpr std::uint8_t home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79,
                              down = 80, pgdn = 81, ins = 82, del = 83;
}  // namespace scan

inline constexpr Key key_enter{13, scan::enter};
inline constexpr Key key_esc{27, scan::esc};
inline constexpr Key key_backspace{8, scan::backspace};
inline constexpr Key key_tab{9, scan::tab};
inline constexpr Key key_break{0, 0, true};
inline constexpr Key extended_key(std::uint8_t scan_code) { return Key{0, scan_code}; }
// A key typed as a character (CP866 code); the scan code is not tracked for those.
inline constexpr Key char_key(std::uint8_t ch) { return Key{ch, 0}; }

}  // namespace con
