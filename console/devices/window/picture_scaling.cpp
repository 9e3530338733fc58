#include "picture_scaling.h"

#include <algorithm>
#include <cstdint>

namespace con {

PictureRect fitted_picture(int window_width, int window_height, int shape_width, int shape_height) {
  PictureRect r;
  // The width the window's height allows, against the window's width, in whole numbers.
  const std::int64_t width_by_height =
      static_cast<std::int64_t>(window_height) * shape_width / shape_height;
  if (width_by_height <= window_width) {
    r.width = static_cast<int>(width_by_height);
    r.height = window_height;
  } else {
    r.width = window_width;
    r.height =
        static_cast<int>(static_cast<std::int64_t>(window_width) * shape_height / shape_width);
  }
  r.width = std::max(r.width, 1);
  r.height = std::max(r.height, 1);
  r.left = std::max(0, (window_width - r.width) / 2);
  r.top = std::max(0, (window_height - r.height) / 2);
  return r;
}

WindowSize first_window_size(int room_width, int room_height, int shape_width, int shape_height) {
  const int whole = std::min(room_width / shape_width, room_height / shape_height);
  if (whole >= 2) return {shape_width * whole, shape_height * whole};
  const PictureRect fit = fitted_picture(room_width, room_height, shape_width, shape_height);
  return {std::max(fit.width, shape_width), std::max(fit.height, shape_height)};
}

std::vector<Tap> area_taps(int source_length, int scaled_length) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(scaled_length, 0)));
  // Scaled pixel o covers [o, o + 1) * source / scaled of the source, here in units of
  // 1 / scaled_length of a source pixel, so that the arithmetic is exact.
  const std::int64_t s = source_length, n = scaled_length;
  for (std::int64_t o = 0; o < n; ++o) {
    const std::int64_t start = o * s, end = start + s;
    const std::int64_t index = std::min(start / n, s - 1);
    const std::int64_t boundary = (index + 1) * n;
    Tap& t = taps[static_cast<std::size_t>(o)];
    t.index = static_cast<int>(index);
    if (end <= boundary || index + 1 >= s)
      t.weight = 256;
    else
      t.weight = static_cast<unsigned>(((boundary - start) * 256 + s / 2) / s);
  }
  return taps;
}

}  // namespace con
