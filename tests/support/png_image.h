#pragma once
// Snapshot pictures read back for tests.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace e2e {

// A picture as 0xRRGGBB per pixel.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// The PNG file as RGB; empty when it is missing or unreadable.
RgbImage read_png(const std::filesystem::path& file);

}  // namespace e2e
