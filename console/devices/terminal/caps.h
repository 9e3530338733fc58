#pragma once
// What the terminal named by TERM can do, read once from its terminfo entry. Every string here
// has been through the terminfo output routine, so padding ("$<5>") is handled as the entry says
// and never reaches the terminal as text.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace con {

// How the text cursor is made to show on the program's cells.
enum class CursorLook {
  terminal,  // the terminal's cursor as it is: it takes the cell's colour (Linux console)
  coloured,  // the terminal's cursor, set to the cell's text colour (terminfo Cs, Cr)
  drawn,     // the terminal's cursor hidden, the cell drawn underlined in its text colour
};

struct TerminalCaps {
  std::string enter_screen;  // to the alternate screen (may be empty)
  std::string leave_screen;  // back from it
  std::string clear;         // clear and home the cursor
  std::string hide_cursor;
  std::string show_cursor;
  std::string reset_attributes;
  std::string underline;  // underline on (empty when the terminal has none)
  std::string ring;       // the bell; empty when the terminal has none
  CursorLook cursor_look = CursorLook::drawn;
  std::array<std::string, 16> cursor_colour;  // the cursor in PC colour c (CursorLook::coloured)
  std::string cursor_colour_reset;            // the terminal's own cursor colour back
  int colours = 8;
  bool rgb = false;               // direct colour
  bool bottom_right_safe = true;  // writing the last cell of the screen does not scroll it
  // The cursor moves to every cell of 25 rows by 80 columns, by 0-based row * 80 + column.
  std::vector<std::string> moves;
  std::string move_format;  // terminfo cup, for a move outside 80 x 25; empty: the ANSI form
};

// The capabilities of the terminal named by `term` (no value: $TERM) on `fd`; the common ANSI
// forms when it has no entry. No value when the terminal cannot address the cursor (TERM=dumb
// and the like).
std::optional<TerminalCaps> read_terminal_caps(int fd, const char* term = nullptr);

// The sequence that moves the cursor to a 0-based row and column.
std::string move_cursor(const TerminalCaps& caps, int row, int col);

}  // namespace con
