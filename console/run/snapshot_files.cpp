/*
 * Turns a screen into UTF-8 text, hex attributes or a palette PNG, and moves whole files to and
 * from memory. The writers that take a path open the file and hand it to the overload that takes a
 * FILE pointer, which closes it whatever the outcome, so a caller must not use the pointer
 * afterwards. The PNG comes from libpng or from stb_png, chosen when the program is built.
 */
#include "snapshot_files.h"

#ifdef LAB_LIBPNG
#include <png.h>
#else
#include "stb_png.h"
#endif

#include <cstdio>
#include <vector>

#include "console/cp866.h"
#include "console/platform/program_environment.h"

namespace con {

std::string screen_text(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= Screen::rows; ++row) {
    std::string line;
    std::size_t kept = 0;  // length of the line up to its last non-blank cell
    for (int col = 1; col <= Screen::cols; ++col) {
      const char32_t glyph = cp866_glyph(screen.cell(row, col).ch);
      append_utf8(line, glyph);
      // Blankness is judged by the glyph, and kept counts bytes, since a glyph may take several in
      // UTF-8; a blank row becomes a bare newline.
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
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::FILE* fp = open_file(file, "wb");
  return fp && write_file(fp, bytes);
}

bool write_file(std::FILE* fp, std::string_view bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  // fclose stands first so that the file is closed after a short write too; it also flushes the
  // buffer, so a full disk may show up here.
  return std::fclose(fp) == 0 && written;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::FILE* fp = open_file(file, "rb");
  if (!fp) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  // A read error discards the bytes read so far; an empty file gives an empty string, not nullopt.
  if (failed) return std::nullopt;
  return bytes;
}

#ifdef LAB_LIBPNG
namespace {

// The picture as a 4-bit palette PNG, unfiltered (as palette images compress best): a sixth of
// the bytes an RGB image would have to filter and deflate.
bool encode_png(std::FILE* fp, const std::uint8_t* const pixels, int width, int height) {
  png_color palette[16];
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = pc_rgb(c);
    palette[c] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  // Two pixels share a byte, rounded up: width 5 takes 3 bytes. The vector is made before setjmp,
  // so the jump out of a libpng error does not skip its destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width + 1) / 2);
  // A failed write is reported by the caller, once: libpng itself stays silent.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp returns 0 at first; a later libpng error jumps back here with 1, which frees the
  // structures and returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);  // files barely larger, half the time
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The left pixel goes in the high half: colours 1 and 14 pack to 0x1E. With an odd width the
    // last low half is 0.
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; x += 2)
      row[x / 2] =
          static_cast<png_byte>((line[x] & 15) << 4 | (x + 1 < width ? line[x + 1] & 15 : 0));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace
#endif

bool write_indexed_png(const std::filesystem::path& file, const std::uint8_t* pixels, int width,
                       int height) {
  std::FILE* fp = open_file(file, "wb");
  return fp && write_indexed_png(fp, pixels, width, height);
}

bool write_indexed_png(std::FILE* fp, const std::uint8_t* pixels, int width, int height) {
#ifdef LAB_LIBPNG
  const bool encoded = encode_png(fp, pixels, width, height);
  return std::fclose(fp) == 0 && encoded;
#else
  const std::string bytes = stb_png(pixels, width, height);
  if (bytes.empty()) {
    std::fclose(fp);
    return false;
  }
  return write_file(fp, bytes);
#endif
}

bool write_png(const std::filesystem::path& file, const Screen& screen) {
  std::vector<std::uint8_t> rendered;
  // A graphics screen whose pixels have the full size is written as it stands, without a copy;
  // otherwise rendered is filled, and its being non-empty chooses the source below.
  if (!screen.graphics() || screen.pixels.size() != Screen::width * Screen::height)
    rendered = render_pixels(screen);
  return write_indexed_png(file, rendered.empty() ? screen.pixels.data() : rendered.data(),
                           Screen::width, Screen::height);
}

}  // namespace con
