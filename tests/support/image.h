#pragma once
// Pictures the tests look at: snapshot PNGs and window screenshots, as 0xRRGGBB per pixel.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // row by row

  bool empty() const { return rgb.empty(); }
  // The pixel at (x, y); std::out_of_range outside the picture, which fails the test.
  std::uint32_t at(int x, int y) const { return rgb.at(index(x, y)); }
  std::uint32_t& at(int x, int y) { return rgb.at(index(x, y)); }
  // The standard PC palette index of the pixel's colour (0-15), or -1 for any other colour.
  int pc_colour(int x, int y) const;

 private:
  std::size_t index(int x, int y) const;
};

// The PNG file as RGB; empty when it is missing or unreadable.
Image read_png(const std::filesystem::path& file);
// The picture of snapshot `base` (".png" added); empty when it has none.
Image snapshot_png(const std::filesystem::path& base);
// The 640 x 350 picture of snapshot `base`: its PNG in the graphics mode, else its cells
// (".txt", ".attr") drawn through the font by the code the snapshots use.
Image snapshot_picture(const std::filesystem::path& base);
// `source` scaled to width x height, each pixel the one of `source` under its centre.
Image scaled_nearest(const Image& source, int width, int height);
// The picture a window of width x height shows of `source`: scaled by the largest whole factor
// that fits, centred on black.
Image as_window_shows(const Image& source, int width, int height);
// A binary PPM (P6, 8 bits) as ImageMagick writes it; none when it is not one.
std::optional<Image> read_ppm(const std::string& bytes);

// Where two pictures first differ, as text; empty when they are the same.
std::string first_difference(const Image& a, const Image& b);

}  // namespace e2e
