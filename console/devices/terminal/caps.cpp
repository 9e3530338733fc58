#include "caps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/screen.h"

// <term.h> defines a macro for every capability name; it stays in this file, included last.
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string_view>

namespace con {
namespace {

// tputs hands the bytes of a string to a function one at a time: they are gathered here.
std::string* gathered = nullptr;
int gather(int c) {
  gathered->push_back(static_cast<char>(c));
  return c;
}

// A terminfo string as the terminal is to get it: padding turned into what the entry asks for
// (pad characters, or nothing at the speed of a terminal emulator).
std::string output_form(const char* value) {
  std::string out;
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return out;
  gathered = &out;
  tputs(value, 1, gather);
  gathered = nullptr;
  return out;
}

std::string string_cap(const char* name, const char* fallback = "") {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return output_form(fallback);
  return output_form(value);
}

bool has_string(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

std::string ansi_move(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

// Terminal names whose cursor is drawn by the terminal itself in the colour of the cell under it.
bool cursor_takes_cell_colour(const char* term) {
  return term && (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0);
}

void fill_moves(TerminalCaps& caps) {
  caps.moves.reserve(Screen::rows * Screen::cols);
  for (int row = 0; row < Screen::rows; ++row)
    for (int col = 0; col < Screen::cols; ++col) caps.moves.push_back(move_cursor(caps, row, col));
}

}  // namespace

std::optional<TerminalCaps> read_terminal_caps(int fd, const char* term) {
  TerminalCaps caps;
  int status = 0;
  if (term == nullptr) term = std::getenv("TERM");
  caps.has_title = !(term && std::string_view(term).rfind("linux", 0) == 0);
  if (setupterm(term, fd, &status) != OK) {
    // No entry: the ANSI sequences every current terminal understands.
    caps.enter_screen = "\x1b[?1049h";
    caps.leave_screen = "\x1b[?1049l";
    caps.clear = "\x1b[H\x1b[2J";
    caps.hide_cursor = "\x1b[?25l";
    caps.show_cursor = "\x1b[?25h";
    caps.reset_attributes = "\x1b[0m";
    caps.underline = "\x1b[4m";
    caps.ring = "\a";
    fill_moves(caps);
    return caps;
  }
  if (!has_string("cup")) return std::nullopt;
  caps.move_format = tigetstr("cup");
  caps.enter_screen = string_cap("smcup");
  caps.leave_screen = string_cap("rmcup");
  caps.clear = string_cap("clear", "\x1b[H\x1b[2J");
  caps.hide_cursor = string_cap("civis");
  caps.show_cursor = string_cap("cnorm");
  caps.reset_attributes = string_cap("sgr0", "\x1b[0m");
  caps.underline = string_cap("smul");
  caps.ring = string_cap("bel");
  caps.colours = tigetnum("colors");
  caps.rgb = tigetflag("RGB") == 1;
  caps.bottom_right_safe = tigetflag("am") != 1 || tigetflag("xenl") == 1;
  if (cursor_takes_cell_colour(term)) {
    caps.cursor_look = CursorLook::terminal;
  } else if (has_string("Cs") && has_string("Cr")) {
    caps.cursor_look = CursorLook::coloured;
    const std::string format = tigetstr("Cs");
    for (int c = 0; c < 16; ++c) {
      char rgb[16];
      const std::uint32_t v = pc_rgb(c);
      std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      caps.cursor_colour[static_cast<std::size_t>(c)] = output_form(tiparm(format.c_str(), rgb));
    }
    caps.cursor_colour_reset = string_cap("Cr");
  } else if (caps.underline.empty()) {
    caps.cursor_look = CursorLook::terminal;
  }
  fill_moves(caps);
  return caps;
}

std::string move_cursor(const TerminalCaps& caps, int row, int col) {
  if (row >= 0 && row < Screen::rows && col >= 0 && col < Screen::cols &&
      caps.moves.size() == static_cast<std::size_t>(Screen::rows * Screen::cols))
    return caps.moves[static_cast<std::size_t>(row * Screen::cols + col)];
  if (caps.move_format.empty()) return ansi_move(row, col);
  return output_form(tiparm(caps.move_format.c_str(), row, col));
}

}  // namespace con
