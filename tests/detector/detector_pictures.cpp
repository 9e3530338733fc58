/*
 * Builds a picture file in memory: a 7-byte header, then width, height and, for each row, four bit
 * planes from the highest down.
 */
#include "detector_pictures.h"

namespace detector_test {

std::string picture_file(int width, int height, const std::function<int(int, int)>& colour,
                         std::optional<int> data_length, std::uint8_t signature) {
  const int b = (width + 7) / 8;
  std::string data;
  auto word = [](std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8 & 0xFF));
  };
  word(data, width);
  word(data, height);
  for (int y = 0; y < height; ++y)
    for (int plane = 3; plane >= 0; --plane)
      for (int i = 0; i < b; ++i) {
        int bits = 0;
        // The leftmost pixel is the top bit. A width of 21 takes three bytes, the last with three
        // zero bits.
        for (int k = 0; k < 8 && i * 8 + k < width; ++k)
          if (colour(i * 8 + k, y) >> plane & 1) bits |= 0x80 >> k;
        data.push_back(static_cast<char>(bits));
      }
  std::string file(1, static_cast<char>(signature));
  word(file, 0xA000);
  word(file, 0);
  word(file, data_length.value_or(static_cast<int>(data.size())));
  return file + data;
}

}  // namespace detector_test
