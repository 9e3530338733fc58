#pragma once
// Picture files for detector's reader, built by the tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace detector_test {

// A "shem.dat" in the planar layout: colour(x, y) gives each pixel (0-15). `data_length`
// overrides the header's data length; `signature` the first byte.
std::string picture_file(int width, int height, const std::function<int(int, int)>& colour,
                         std::optional<int> data_length = {}, std::uint8_t signature = 0xFD);

}  // namespace detector_test
