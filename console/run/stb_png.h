#pragma once
// PNG files through stb_image_write (Debian's libstb-dev), for builds without libpng
// (WebAssembly): the same pixels as the libpng files, as 8-bit RGB.
#include <cstdint>
#include <string>

namespace con {

// width x height colour indices (0-15) in the PC palette as the bytes of an RGB PNG; empty when
// the encoder fails.
std::string stb_png(const std::uint8_t* pixels, int width, int height);

}  // namespace con
