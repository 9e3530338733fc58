/*
 * Builds pictures from PNG files, PPM bytes or a snapshot's text and attribute cells, and reshapes
 * or compares them. snapshot_picture() takes the PNG if one exists and draws the cells itself
 * otherwise, so callers get a picture either way. scaled_nearest() and as_window_shows() derive a
 * picture of another size, and first_difference() puts a mismatch into words.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "console/cp866.h"
#include "console/screen.h"
#include "snapshots.h"

namespace e2e {

std::size_t Image::index(int x, int y) const {
  // Unchecked, (640, 0) in a 640-wide picture would be read as (0, 1). A valid (3, 2) there is 2 *
  // 640 + 3 = 1283.
  if (x < 0 || y < 0 || x >= width || y >= height)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") outside a picture of " + std::to_string(width) + " x " +
                            std::to_string(height));
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

int Image::pc_colour(int x, int y) const {
  const std::uint32_t c = at(x, y);
  for (int k = 0; k < 16; ++k)
    if (con::pc_rgb(k) == c) return k;
  return -1;
}

Image read_png(const std::filesystem::path& file) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
  // The format must be set before the buffer is sized, as PNG_IMAGE_SIZE counts its three channels
  // per pixel.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    image.rgb[i] =
        static_cast<std::uint32_t>(bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2]);
  return image;
}

Image snapshot_png(const std::filesystem::path& base) { return read_png(base.string() + ".png"); }

Image snapshot_picture(const std::filesystem::path& base) {
  if (std::filesystem::exists(base.string() + ".png")) return snapshot_png(base);
  Image img{con::Screen::width, con::Screen::height, {}};
  std::map<char32_t, std::uint8_t> byte_of;
  // Counting down lets the lowest byte win where several share a glyph.
  for (int b = 255; b >= 0; --b) byte_of[con::cp866_glyph(static_cast<std::uint8_t>(b))] = b;
  con::Screen screen;
  const auto text = snapshot_text(base);
  const auto attr = snapshot_attr(base);
  for (int row = 0; row < con::Screen::rows; ++row) {
    std::size_t pos = 0;
    for (int col = 0; col < con::Screen::cols; ++col) {
      // cell() counts from 1, the text and attribute rows from 0.
      con::Cell& cell = screen.cell(row + 1, col + 1);
      const std::string& line = text.at(row);
      // pos counts UTF-8 bytes, col counts cells. A line that ends early is filled with blanks,
      // and a character without a byte in the table throws.
      cell.ch = pos < line.size() ? byte_of.at(con::next_utf8(line, pos)) : ' ';
      cell.attr = static_cast<std::uint8_t>(attr.at(row).at(col));
    }
  }
  for (std::uint8_t c : con::render_pixels(screen)) img.rgb.push_back(con::pc_rgb(c));
  return img;
}

Image scaled_nearest(const Image& source, int width, int height) {
  Image out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    // The half aims at pixel centres: from 350 rows to 700, y = 1 gives 1.5 * 350 / 700 = 0.75, so
    // row 0, and y = 2 gives 1.25, so row 1.
    const int from_y = static_cast<int>((y + 0.5) * source.height / height);
    for (int x = 0; x < width; ++x)
      out.at(x, y) = source.at(static_cast<int>((x + 0.5) * source.width / width), from_y);
  }
  return out;
}

Image as_window_shows(const Image& source, int width, int height) {
  // A 640 x 350 source in 1300 x 800 gets f = 2, ox = 10, oy = 50. In a window smaller than the
  // source f stays 1 and the offsets turn negative, which shows the middle part.
  const int f = std::max(1, std::min(width / source.width, height / source.height));
  const int ox = (width - source.width * f) / 2, oy = (height - source.height * f) / 2;
  Image img{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = (x - ox) / f, sy = (y - oy) / f;
      // Division rounds toward zero, so with ox = 10 and f = 2 the border column 9 also gives sx =
      // 0; comparing x and y themselves keeps it black.
      if (x >= ox && y >= oy && sx < source.width && sy < source.height)
        img.rgb[static_cast<std::size_t>(y) * width + x] = source.rgb[sy * source.width + sx];
    }
  return img;
}

std::optional<Image> read_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  Image image;
  in >> magic >> image.width >> image.height >> maxval;
  if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0) return std::nullopt;
  // Exactly one whitespace byte ends the header; skipping more could eat pixel bytes that happen
  // to equal a blank.
  in.get();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  std::string data(count * 3, '\0');
  if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return std::nullopt;
  image.rgb.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    image.rgb[i] = static_cast<std::uint8_t>(data[3 * i]) << 16 |
                   static_cast<std::uint8_t>(data[3 * i + 1]) << 8 |
                   static_cast<std::uint8_t>(data[3 * i + 2]);
  return image;
}

std::string first_difference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    if (a.rgb[i] != b.rgb[i]) {
      char where[96];
      // In a 640-wide picture i = 1300 is pixel (20, 2).
      std::snprintf(where, sizeof where, "pixel (%zu, %zu): %06X against %06X",
                    i % static_cast<std::size_t>(a.width), i / static_cast<std::size_t>(a.width),
                    a.rgb[i], b.rgb[i]);
      return where;
    }
  return {};
}

}  // namespace e2e
