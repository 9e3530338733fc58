// Draws a text-screen snapshot (NNNN.txt and NNNN.attr) through the 8x14 font into a PNG, the
// way the window and the web page draw it: the reference a browser screenshot is held to.
//   cells_picture SNAPSHOT_BASE OUT.png
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/cp866.h"
#include "console/run/snapshot_files.h"
#include "console/screen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cells_picture SNAPSHOT_BASE OUT.png\n", stderr);
    return 2;
  }
  const std::string base = argv[1];
  con::Screen screen;
  std::ifstream text(base + ".txt"), attrs(base + ".attr");
  if (!text || !attrs) {
    std::fprintf(stderr, "cells_picture: cannot read %s.txt and .attr\n", base.c_str());
    return 1;
  }
  std::string line;
  for (int row = 1; row <= con::Screen::rows && std::getline(text, line); ++row) {
    std::size_t pos = 0;
    for (int col = 1; col <= con::Screen::cols && pos < line.size(); ++col)
      screen.cell(row, col).ch = con::unicode_to_cp866(con::next_utf8(line, pos)).value_or('?');
  }
  for (int row = 1; row <= con::Screen::rows && std::getline(attrs, line); ++row) {
    std::istringstream hex(line);
    std::string byte;
    for (int col = 1; col <= con::Screen::cols && hex >> byte; ++col)
      screen.cell(row, col).attr = static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16));
  }
  if (!con::write_png(argv[2], screen)) {
    std::fprintf(stderr, "cells_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
