#pragma once
// A PNG encoder without a compression library, for builds that have none (WebAssembly): the
// image data goes into stored deflate blocks, which every PNG reader takes.
#include <cstdint>
#include <string>

namespace con {

// The 640 x 350 colour indices as a 4-bit palette PNG in the PC palette.
std::string plain_png(const std::uint8_t* pixels);

}  // namespace con
