#pragma once
// A small 16-colour raster for line drawings: pixels, lines, half circles, discs, triangles and
// text in the console's 8x14 font.
#include <cstdint>
#include <string_view>
#include <vector>

namespace schematic {

// Which half of a circle a half circle keeps.
enum class Half { left, right, top };

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  int pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

  // Pixels off the canvas are dropped.
  void set(int x, int y, int colour);
  void line(int x1, int y1, int x2, int y2, int colour);
  void rectangle(int x1, int y1, int x2, int y2, int colour);  // outline
  void half_circle(int cx, int cy, int r, Half half, int colour);
  void circle(int cx, int cy, int r, int colour);                             // outline
  void disc(int cx, int cy, int r, int colour);                               // filled
  void triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour);  // filled
  // UTF-8 text with its top-left corner at (x, y), one 8x14 cell a character; only the
  // glyph's set pixels are drawn.
  void text(int x, int y, std::string_view utf8, int colour);

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace schematic
