/*
 * Turns the canvas's one byte per pixel into four one-bit planes behind a header, building the
 * whole file in memory and leaving the writing to the caller. Words go out low byte first, so 512
 * becomes 00 02.
 */
#include "picture_file.h"

#include <stdexcept>

namespace schematic {
namespace {

void put_word(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string picture_file(const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height(), b = (w + 7) / 8;
  // The 4 counts the width and height words. A 512 x 252 canvas gives 4 + 252 * 4 * 64 = 64516,
  // which still fits the 16-bit length field.
  const long data_length = 4 + static_cast<long>(h) * 4 * b;
  if (data_length > 0xFFFF) throw std::length_error("picture too large for one block");
  std::string out;
  out.push_back(static_cast<char>(0xFD));
  put_word(out, 0);  // load segment, ignored by the reader
  put_word(out, 0);  // load offset, ignored by the reader
  put_word(out, static_cast<int>(data_length));
  put_word(out, w);
  put_word(out, h);
  for (int y = 0; y < h; ++y) {
    for (int plane = 3; plane >= 0; --plane) {
      for (int byte = 0; byte < b; ++byte) {
        int bits = 0;
        for (int i = 0; i < 8; ++i) {
          const int x = byte * 8 + i;
          // Colour 14 sets its bit in planes 3, 2 and 1 but not 0; padding bits past the width
          // stay 0.
          if (x < w && (canvas.pixel(x, y) >> plane & 1)) bits |= 0x80 >> i;
        }
        out.push_back(static_cast<char>(bits));
      }
    }
  }
  return out;
}

}  // namespace schematic
