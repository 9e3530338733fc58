// Drives the terminal front end directly for the tmux tests: shows a fixed screen (a title in
// yellow on blue, box drawing, the sixteen colours, a blinking cell) and writes each key it gets
// on row 7 as "key #N CH:SC" (character and scan code in hex); typed characters are echoed on
// row 5; F9 also writes a line to stderr, F8 crashes it (an illegal instruction). Ctrl+C ends it
// with status 255, a termination signal with 128 + the signal.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "console/cp866.h"
#include "console/devices/front_ends.h"
#include "console/errors.h"

namespace {

void put(con::Screen& screen, int row, int col, std::string_view utf8, std::uint8_t attr) {
  for (char ch : con::to_cp866(utf8))
    screen.cell(row, col++) = {static_cast<std::uint8_t>(ch), attr};
}

}  // namespace

int main() {
  con::Screen screen;
  put(screen, 1, 1, "Проба терминала", 0x1E);
  put(screen, 2, 1, "┌─┬─┐│░▒▓│└─┴─┘", 0x07);
  for (int c = 0; c < 16; ++c) screen.cell(3, c + 1) = {'#', static_cast<std::uint8_t>(c)};
  screen.cell(3, 17) = {'B', 0x8C};
  put(screen, 5, 1, "Текст:", 0x07);
  screen.cursor_visible = true;
  screen.cursor_row = 5;
  screen.cursor_col = 8;
  int status = 0;
  try {
    auto device = con::make_terminal_device({});
    for (int count = 1;; ++count) {
      device->present(screen, true);
      const auto key = device->next_key(std::nullopt);
      if (key->ctrl_break) {
        status = con::exit_break;
        break;
      }
      char line[32];
      std::snprintf(line, sizeof line, "key #%d %02X:%02X   ", count, key->ch, key->scan);
      put(screen, 7, 1, line, 0x07);
      if (*key == con::extended_key(con::scan::f1 + 7)) __builtin_trap();
      if (*key == con::extended_key(con::scan::f1 + 8)) std::cerr << "probe: a line on stderr\n";
      if (key->ch >= 0x20 && screen.cursor_col <= con::Screen::cols)
        screen.cell(5, screen.cursor_col++) = {key->ch, 0x07};
    }
  } catch (const con::ProgramExit& e) {
    status = e.status;
    if (!e.message.empty()) std::cerr << e.message << "\n";
  }
  return status;
}
