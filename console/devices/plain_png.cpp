/*
 * Writes a 16-colour picture as a PNG without a compression library. plain_png packs the pixels
 * two to a byte, wraps them in a zlib stream of stored blocks and passes each part to chunk, which
 * adds the length and checksum.
 */
#include "plain_png.h"

#include <array>

#include "../screen.h"

namespace con {
namespace {

// Covers the bytes from `from` to the end, so a chunk can be summed in place within the output.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i)
    c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, the order PNG and the zlib checksum use.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum also covers the type, hence `from` is taken
// after the length is written.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out += type;
  out += data;
  put32(out, crc32(out, from));
}

}  // namespace

std::string plain_png(const std::uint8_t* pixels, int width, int height) {
  // A width of 5 takes 3 bytes of pixels and the filter byte, 4 in all; the spare half byte stays
  // 0.
  const int row_bytes = (width + 1) / 2 + 1;  // filter byte, two pixels a byte
  std::string raw;
  raw.reserve(static_cast<std::size_t>(row_bytes) * height);
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; x += 2)
      raw += static_cast<char>((line[x] & 15) << 4 | (x + 1 < width ? line[x + 1] & 15 : 0));
  }

  std::string z = "\x78\x01";  // deflate, 32 KB window, no preset dictionary
  // The most a stored block can hold, as its length has 16 bits.
  constexpr std::size_t block = 65535;
  for (std::size_t at = 0; at < raw.size(); at += block) {
    const std::size_t n = std::min(block, raw.size() - at);
    z += static_cast<char>(at + n == raw.size() ? 1 : 0);  // stored block, last one flagged
    // Length, then its complement, both low byte first, unlike the rest of the file.
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
  }
  std::uint32_t a = 1, b = 0;  // Adler-32 of the raw data
  for (const char c : raw) {
    // Reducing at every byte keeps both sums below 65521, so they fit the two halves of the
    // checksum.
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);

  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header += "\x04\x03";            // 4 bits, palette
  // Built by count, since a literal would end at its first zero byte.
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  std::string palette;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = pc_rgb(c);
    palette += static_cast<char>(rgb >> 16);
    palette += static_cast<char>((rgb >> 8) & 0xFF);
    palette += static_cast<char>(rgb & 0xFF);
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", header);
  chunk(out, "PLTE", palette);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  return out;
}

}  // namespace con
