#pragma once
// What the terminal named by TERM can do, read once from its terminfo entry.
#include <optional>
#include <string>

namespace con {

struct TerminalCaps {
  std::string enter_screen;  // to the alternate screen (may be empty)
  std::string leave_screen;  // back from it
  std::string clear;         // clear and home the cursor
  std::string hide_cursor;
  std::string show_cursor;
  std::string reset_attributes;
  std::string move_to;  // parameterised: row, column (0-based)
  int colours = 8;
  bool rgb = false;               // direct colour
  bool bottom_right_safe = true;  // writing the last cell of the screen does not scroll it
};

// The capabilities of the terminal on `fd`; the common ANSI forms when TERM has no entry.
// No value when the terminal cannot address the cursor (TERM=dumb and the like).
std::optional<TerminalCaps> read_terminal_caps(int fd);

// The sequence that moves the cursor to a 0-based row and column.
std::string move_cursor(const TerminalCaps& caps, int row, int col);

}  // namespace con
