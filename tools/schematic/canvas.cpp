/*
 * Shapes are reduced to single pixels that all pass through set(), which clips them and stores one
 * byte each, row by row. Outlines are built from lines or mirrored arcs, while filled shapes test
 * each pixel of a bounding box. Later drawing overwrites earlier drawing, so the order of calls
 * decides what shows where shapes cross.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

#include "console/cp866.h"
#include "console/font_8x14.h"
#include "console/line_raster.h"

namespace schematic {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0) {}

void Canvas::set(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Only the low four bits are kept, so colour 16 would become 0.
  pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour & 15);
}

void Canvas::line(int x1, int y1, int x2, int y2, int colour) {
  con::for_each_line_pixel(x1, y1, x2, y2, [&](int x, int y) { set(x, y, colour); });
}

void Canvas::rectangle(int x1, int y1, int x2, int y2, int colour) {
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
}

void Canvas::half_circle(int cx, int cy, int r, Half half, int colour) {
  // Midpoint circle: one octant computed, mirrored to all eight, kept on the wanted side.
  auto plot = [&](int dx, int dy) {
    const bool keep = half == Half::left ? dx <= 0 : half == Half::right ? dx >= 0 : dy <= 0;
    if (keep) set(cx + dx, cy + dy, colour);
  };
  // err tells whether the next step up must also step in. For r = 2 the points are (2,0), (2,1)
  // and (1,2), then x falls below y and the loop ends. A negative r draws nothing.
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    for (const auto& [a, b] : {std::pair{x, y}, {y, x}}) {
      plot(a, b);
      plot(-a, b);
      plot(a, -b);
      plot(-a, -b);
    }
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void Canvas::circle(int cx, int cy, int r, int colour) {
  // Both halves keep dx = 0, so the top and bottom pixels are drawn twice in the same colour and
  // no gap is left.
  half_circle(cx, cy, r, Half::left, colour);
  half_circle(cx, cy, r, Half::right, colour);
}

void Canvas::disc(int cx, int cy, int r, int colour) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dy * dy <= r * r + r) set(cx + dx, cy + dy, colour);
}

void Canvas::triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
  // A pixel is inside when it lies on the same side of all three edges.
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  const int left = std::min({x1, x2, x3}), right = std::max({x1, x2, x3});
  const int top = std::min({y1, y2, y3}), bottom = std::max({y1, y2, y3});
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const int e1 = edge(x1, y1, x2, y2, x, y), e2 = edge(x2, y2, x3, y3, x, y),
                e3 = edge(x3, y3, x1, y1, x, y);
      // Accepting both signs lets the corners come in either turning order; zero counts as inside,
      // so the edges are filled too.
      if ((e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0)) set(x, y, colour);
    }
  }
}

void Canvas::text(int x, int y, std::string_view utf8, int colour) {
  for (const char ch : con::to_cp866(utf8)) {
    // The cast keeps codes above 127, such as Cyrillic letters, from becoming negative indexes
    // where char is signed.
    const auto& glyph = con::font_8x14[static_cast<std::uint8_t>(ch)];
    for (int row = 0; row < 14; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col)) set(x + col, y + row, colour);
    x += 8;
  }
}

}  // namespace schematic
