#pragma once
// Writes a canvas in the layout "shem.dat" uses: a 7-byte header (0xFD, two ignored words, the
// data length) and one planar picture block (width, height, then per pixel row the sections of
// planes 3, 2, 1 and 0, ceil(width / 8) bytes each, the leftmost pixel in the top bit).
#include <string>

#include "canvas.h"

namespace schematic {

std::string picture_file(const Canvas& canvas);

}  // namespace schematic
