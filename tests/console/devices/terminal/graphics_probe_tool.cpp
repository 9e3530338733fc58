// Asks the terminal it runs in what the terminal front end asks at start, and writes what that
// makes of the replies to the file named by its argument: the graphics method (kitty, sixel,
// braille), the cell size in pixels and the size in cells ("kitty 8x17 80x25"). For the tests of
// real emulators, which cannot see the probe's round trip themselves.
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "console/devices/terminal/probe.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  termios saved{};
  if (tcgetattr(0, &saved) != 0) return 1;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  const con::ProbeReplies replies =
      con::ask_terminal(0, 1, con::graphics_probe(), std::chrono::seconds(5));
  tcsetattr(0, TCSANOW, &saved);
  constexpr const char* names[] = {"kitty", "sixel", "braille", "blocks"};
  winsize size{};
  ioctl(1, TIOCGWINSZ, &size);
  const con::CellSize cell = con::replied_cell_size(replies, size.ws_row, size.ws_col);
  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) return 1;
  std::fprintf(f, "%s %dx%d %dx%d\n", names[static_cast<int>(con::probed_method(replies))],
               cell.width, cell.height, size.ws_col, size.ws_row);
  return std::fclose(f) == 0 && replies.finished ? 0 : 1;
}
