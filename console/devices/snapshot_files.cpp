/*
 * Turns a Screen into three forms: its characters as UTF-8 lines, its attributes as hex pairs, and
 * its pixels as a PNG file. The functions share no state and only read the screen. Both text forms
 * end every row with a newline, blank rows included, so line n of one describes the same row as
 * line n of the other.
 */
#include "snapshot_files.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "../cp866.h"

namespace con {

std::string screen_text(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= Screen::rows; ++row) {
    std::string line;
    std::size_t kept = 0;  // length of the line up to its last non-blank cell
    for (int col = 1; col <= Screen::cols; ++col) {
      const char32_t glyph = cp866_glyph(screen.cell(row, col).ch);
      append_utf8(line, glyph);
      // A byte length, not a column, since a glyph can take several UTF-8 bytes; a blank row keeps
      // 0 and becomes an empty line.
      if (glyph != U' ') kept = line.size();
    }
    line.resize(kept);
    out += line;
    out += '\n';
  }
  return out;
}

std::string screen_attributes(const Screen& screen) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int col = 1; col <= Screen::cols; ++col) {
      const std::uint8_t a = screen.cell(row, col).attr;
      if (col > 1) out += ' ';
      // Attribute 0x1F comes out as "1F", the background digit first.
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool write_png(const std::filesystem::path& file, const Screen& screen) {
  std::FILE* fp = std::fopen(file.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back here with a non-zero setjmp result, so this branch
  // serves setup and write errors alike.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, Screen::width, Screen::height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<std::uint8_t> pixels = render_pixels(screen);
  std::vector<png_byte> row(Screen::width * 3);
  for (int y = 0; y < Screen::height; ++y) {
    for (int x = 0; x < Screen::width; ++x) {
      const std::uint32_t rgb = pc_rgb(pixels[y * Screen::width + x]);
      row[x * 3] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written only at the close, so a full disk can first show here.
  return std::fclose(fp) == 0;
}

}  // namespace con
