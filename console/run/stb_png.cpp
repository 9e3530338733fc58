/*
 * Expands palette indices into packed RGB bytes, three a pixel with no row padding, and lets
 * stb_image_write encode them into memory through a callback that appends to the result string.
 */
#include "stb_png.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "console/screen.h"

namespace con {

std::string stb_png(const std::uint8_t* pixels, int width, int height) {
  // Widened before multiplying, so the product is not computed in int; 640 x 350 gives 672000
  // bytes.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint32_t c = pc_rgb(pixels[i] & 15);
    rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
  }
  std::string out;
  const auto append = [](void* into, void* data, int size) {
    static_cast<std::string*>(into)->append(static_cast<const char*>(data),
                                            static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &out, width, height, 3, rgb.data(), width * 3)) return {};
  return out;
}

}  // namespace con
