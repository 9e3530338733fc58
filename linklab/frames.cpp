/*
 * Joins a left corner, width strokes and a right corner, so frame_top(38) covers 40 columns.
 */
#include "frames.h"

namespace linklab {
namespace {

std::string frame_line(std::string_view left, int width, std::string_view right) {
  std::string line(left);
  // A width of zero or less leaves just the corners.
  for (int i = 0; i < width; ++i) line += "─";
  line += right;
  return line;
}

}  // namespace

std::string frame_top(int width) { return frame_line("┌", width, "┐"); }
std::string frame_bottom(int width) { return frame_line("└", width, "┘"); }

}  // namespace linklab
