/*
 * Reads a PNG through libpng's simplified interface and packs its bytes into one value per pixel;
 * a failure returns before the size is set, so the picture stays empty.
 */
#include "png_image.h"

#include <png.h>

namespace e2e {

RgbImage read_png(const std::filesystem::path& file) {
  RgbImage image;
  if (!std::filesystem::exists(file)) return image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
  // The bytes FF 80 00 become 0xFF8000.
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    image.rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return image;
}

}  // namespace e2e
