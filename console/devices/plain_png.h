#pragma once
// A PNG encoder without a compression library, for builds that have none (WebAssembly): the
// image data goes into stored deflate blocks, which every PNG reader takes.
#include <cstdint>
#include <string>

namespace con {

// width x height colour indices (0-15) as a 4-bit palette PNG in the PC palette.
std::string plain_png(const std::uint8_t* pixels, int width, int height);

}  // namespace con
