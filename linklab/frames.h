#pragma once
// Single-line box frames in UTF-8: the top and bottom lines of a box of a given inner width.
#include <string>

namespace linklab {

std::string frame_top(int width);
std::string frame_bottom(int width);

}  // namespace linklab
