/*
 * Copies the terminfo entry's capabilities into a TerminalCaps, or fixed ANSI sequences when there
 * is no entry; move_cursor then expands the stored move_to for each position.
 */
#include "terminal_caps.h"

// <term.h> defines a macro for every capability name; it stays in this file.
#include <curses.h>
#include <term.h>

namespace con {
namespace {

constexpr const char* kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";

std::string string_cap(const char* name, const char* fallback) {
  const char* value = tigetstr(name);
  // Null means the capability is absent, -1 that the name is no string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return fallback;
  return value;
}

}  // namespace

std::optional<TerminalCaps> read_terminal_caps(int fd) {
  TerminalCaps caps;
  // Given a status pointer, setupterm returns its error; with null it would print a message and
  // exit.
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) {
    // No entry: the ANSI sequences every current terminal understands.
    caps.enter_screen = "\x1b[?1049h";
    caps.leave_screen = "\x1b[?1049l";
    caps.clear = "\x1b[H\x1b[2J";
    caps.hide_cursor = "\x1b[?25l";
    caps.show_cursor = "\x1b[?25h";
    caps.reset_attributes = "\x1b[0m";
    caps.move_to = kAnsiCursorAddress;
    return caps;
  }
  caps.move_to = string_cap("cup", "");
  if (caps.move_to.empty()) return std::nullopt;
  caps.enter_screen = string_cap("smcup", "");
  caps.leave_screen = string_cap("rmcup", "");
  caps.clear = string_cap("clear", "\x1b[H\x1b[2J");
  caps.hide_cursor = string_cap("civis", "");
  caps.show_cursor = string_cap("cnorm", "");
  caps.reset_attributes = string_cap("sgr0", "\x1b[0m");
  caps.colours = tigetnum("colors");
  caps.rgb = tigetflag("RGB") == 1;
  // With automatic margins (am) the last cell scrolls the screen, unless xenl delays the wrap
  // until the next character.
  caps.bottom_right_safe = tigetflag("am") != 1 || tigetflag("xenl") == 1;
  return caps;
}

std::string move_cursor(const TerminalCaps& caps, int row, int col) {
  // Needs no terminfo entry, as in the fallback case: row 0, column 4 gives ESC [1;5H.
  if (caps.move_to == kAnsiCursorAddress)
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
  const char* s = tiparm(caps.move_to.c_str(), row, col);
  return s ? s : "";
}

}  // namespace con
