#pragma once
// How the 640 x 350 picture fills a window: as large as fits with its shape kept, centred, and
// each window pixel made of the picture's pixels it covers, averaged by the area each covers.
// At whole factors that is every pixel repeated, exactly; at other scales the edges between
// pixels blend over at most one window pixel, so text stays sharp and even.
#include <cstdint>
#include <vector>

namespace con {

// Where the picture goes in the window, in window pixels.
struct PictureRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest rectangle of the shape `shape_width` : `shape_height` that fits the window,
// centred; pixel sizes are rounded down.
PictureRect fitted_picture(int window_width, int window_height, int shape_width, int shape_height);

// The window's first size for a picture of `shape_width` x `shape_height` in `room_width` x
// `room_height` (the display's usable area less the window's frame): the largest whole factor
// that fits, exact; where only 1 would, the largest size of that shape that fits (the picture
// area-averaged); never below the picture's own size.
struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize first_window_size(int room_width, int room_height, int shape_width, int shape_height);

// One pixel of the scaled picture along one axis: the first source pixel it covers and that
// pixel's share of it, of 256; the rest is the next source pixel's.
struct Tap {
  int index = 0;
  unsigned weight = 256;
};

// The taps of every pixel when `source_length` pixels are scaled to `scaled_length`.
std::vector<Tap> area_taps(int source_length, int scaled_length);

// `weight` / 256 of the colour `a` and the rest of `b`, channel by channel (opaque ARGB).
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
  if (weight >= 256) return a;
  const unsigned rest = 256 - weight;
  const std::uint32_t red_blue = ((a & 0xFF00FFu) * weight + (b & 0xFF00FFu) * rest) >> 8;
  const std::uint32_t green = ((a & 0x00FF00u) * weight + (b & 0x00FF00u) * rest) >> 8;
  return 0xFF000000u | (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace con
