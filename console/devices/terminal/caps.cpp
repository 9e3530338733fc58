#include "caps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/platform/program_environment.h"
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

// The longest padding (milliseconds) an entry may ask for: more would hold every frame.
constexpr double kLongestPadding = 100;

const char* entry_string(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Whether a terminfo string can be used as it stands: its parameters only those it is given
// (`count`, the first a string where `string_first`), a string only where one goes, and no
// padding longer than kLongestPadding.
bool string_passes(const char* value, int count, bool string_first) {
  if (value == nullptr) return true;
  const std::string_view s(value);
  int pushed = 0;  // the parameter pushed last, 0 for anything else
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i);
      if (end == std::string_view::npos) continue;
      const std::string delay(s.substr(i + 2, end - i - 2));
      if (std::strtod(delay.c_str(), nullptr) > kLongestPadding) return false;
      i = end;
      continue;
    }
    if (s[i] != '%' || i + 1 >= s.size()) continue;
    const char c = s[++i];
    if (c == 'p' && i + 1 < s.size()) {
      pushed = s[++i] - '0';
      if (pushed < 1 || pushed > count) return false;
    } else if (c == 's' || c == 'l') {
      if (!(string_first && pushed == 1)) return false;
      pushed = 0;
    } else if (c != '%') {
      pushed = 0;
    }
  }
  return true;
}

// Whether every string the front end takes from the entry passes.
bool entry_passes() {
  struct Use {
    const char* name;
    int count;
    bool string_first;
  };
  static constexpr Use uses[] = {
      {"cup", 2, false},   {"smcup", 0, false}, {"rmcup", 0, false}, {"clear", 0, false},
      {"civis", 0, false}, {"cnorm", 0, false}, {"sgr0", 0, false},  {"smul", 0, false},
      {"bel", 0, false},   {"Cs", 1, true},     {"Cr", 0, false},
  };
  for (const Use& use : uses)
    if (!string_passes(entry_string(use.name), use.count, use.string_first)) return false;
  return true;
}

// The ANSI sequences every current terminal understands.
void ansi_caps(TerminalCaps& caps) {
  caps.enter_screen = "\x1b[?1049h";
  caps.leave_screen = "\x1b[?1049l";
  caps.clear = "\x1b[H\x1b[2J";
  caps.hide_cursor = "\x1b[?25l";
  caps.show_cursor = "\x1b[?25h";
  caps.reset_attributes = "\x1b[0m";
  caps.underline = "\x1b[4m";
  caps.ring = "\a";
  fill_moves(caps);
}

}  // namespace

std::optional<TerminalCaps> read_terminal_caps(int fd, const char* term) {
  TerminalCaps caps;
  int status = 0;
  if (term == nullptr) term = std::getenv("TERM");
  if (setupterm(term, fd, &status) != OK) {
    ansi_caps(caps);  // no entry
    return caps;
  }
  if (!has_string("cup")) return std::nullopt;
  if (!entry_passes()) {
    std::fprintf(stderr,
                 "%s: the terminfo entry of %s asks for what no terminal needs (a wrong "
                 "parameter or a long delay): the common ANSI sequences are used instead\n",
                 program_name().c_str(), term ? term : "this terminal");
    std::fflush(stderr);
    ansi_caps(caps);
    return caps;
  }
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
