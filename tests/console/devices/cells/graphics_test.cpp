// The graphics screen's encoders (braille cells, sixel, kitty) checked by decoding what they
// write, and where the picture goes in a terminal of a given size.
#include "console/devices/cells/graphics.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <map>
#include <random>

#include "console/font_8x14.h"

namespace con {
namespace {

using Pixels = std::vector<std::uint8_t>;

// The PC palette, written out here so the encoders are checked against it.
constexpr std::uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Pixels black() { return Pixels(Screen::width * Screen::height, 0); }

Pixels noise(unsigned seed) {
  std::mt19937 random(seed);
  Pixels p = black();
  for (auto& v : p) v = static_cast<std::uint8_t>(random() % 16);
  return p;
}

// ---- braille ----

TEST(TerminalGraphics, BrailleCellsSetADotForEachBlockWithAPixel) {
  // The cell at row 2, column 3 (0-based); pixels given relative to its top-left corner.
  struct Case {
    std::vector<std::array<int, 3>> pixels;  // x, y, colour
    char32_t glyph;
    int colour;
  };
  const Case cases[] = {
      {{}, U' ', 7},
      {{{0, 0, 4}}, U'\u2801', 4},   // dot 1
      {{{3, 3, 4}}, U'\u2801', 4},   // still the top band (rows 0-3)
      {{{0, 4, 4}}, U'\u2802', 4},   // dot 2: rows 4-6
      {{{3, 6, 4}}, U'\u2802', 4},   //
      {{{0, 7, 4}}, U'\u2804', 4},   // dot 3: rows 7-10
      {{{2, 10, 4}}, U'\u2804', 4},  //
      {{{0, 11, 4}}, U'\u2840', 4},  // dot 7: rows 11-13
      {{{1, 13, 4}}, U'\u2840', 4},  //
      {{{4, 0, 9}}, U'\u2808', 9},   // dot 4: columns 4-7
      {{{7, 5, 9}}, U'\u2810', 9},   // dot 5
      {{{5, 9, 9}}, U'\u2820', 9},   // dot 6
      {{{6, 12, 9}}, U'\u2880', 9},  // dot 8
      // A colour-0 pixel is no dot.
      {{{0, 0, 0}, {7, 13, 1}}, U'\u2880', 1},
      // The most frequent colour wins; a tie goes to the higher number.
      {{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {4, 13, 12}}, U'\u2881', 2},
      {{{0, 0, 3}, {1, 0, 3}, {7, 0, 9}, {7, 1, 9}}, U'\u2809', 9},
  };
  for (const Case& c : cases) {
    Pixels p = black();
    for (const auto& [x, y, colour] : c.pixels)
      p[(2 * 14 + y) * Screen::width + 3 * 8 + x] = static_cast<std::uint8_t>(colour);
    const BrailleCell b = braille_cell(p, 2, 3);
    EXPECT_EQ(static_cast<std::uint32_t>(b.glyph), static_cast<std::uint32_t>(c.glyph))
        << testing::PrintToString(c.pixels);
    EXPECT_EQ(b.colour, c.colour) << testing::PrintToString(c.pixels);
  }
}

TEST(TerminalGraphics, BrailleLinesAndFullCells) {
  struct Case {
    int x0, y0, x1, y1;  // a filled rectangle in the cell, inclusive
    char32_t glyph;
  };
  const Case cases[] = {
      {0, 0, 7, 13, U'\u28FF'},   // every pixel
      {0, 5, 7, 5, U'\u2812'},    // a horizontal line in the second band
      {0, 12, 7, 12, U'\u28C0'},  // ... in the last band
      {7, 0, 7, 13, U'\u28B8'},   // a vertical line at the right edge
      {0, 0, 0, 13, U'\u2847'},   // ... at the left edge
      {3, 3, 4, 4, U'\u281B'},    // four pixels about the middle of the first two bands
  };
  for (const Case& c : cases) {
    Pixels p = black();
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x) p[(14 + y) * Screen::width + 8 + x] = 15;
    EXPECT_EQ(static_cast<std::uint32_t>(braille_cell(p, 1, 1).glyph),
              static_cast<std::uint32_t>(c.glyph))
        << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    // The neighbours see nothing of it.
    EXPECT_EQ(braille_cell(p, 1, 0).glyph, U' ');
    EXPECT_EQ(braille_cell(p, 0, 1).glyph, U' ');
    EXPECT_EQ(braille_cell(p, 2, 2).glyph, U' ');
  }
}

TEST(TerminalGraphics, BrailleFillsOnlyTheCellsWithoutText) {
  Screen screen;
  screen.mode = 9;
  screen.pixels = black();
  for (int x = 0; x < 80; ++x) screen.pixel(x, 200) = 14;  // row 15 (1-based), columns 1-10
  screen.cell(15, 3) = {'T', 0x0E};                        // text over the line stays text
  screen.cell(15, 4) = {0xFF, 0x07};                       // blanks of every kind show it
  screen.cell(15, 5) = {0x00, 0x07};
  TextPicture picture = TextPicture::of(screen);
  DrawingCells().draw(screen, picture);
  for (int col = 1; col <= 10; ++col) {
    const std::size_t i = 14 * Screen::cols + col - 1;
    if (col == 3) {
      EXPECT_EQ(picture.glyphs[i], 0u);
      EXPECT_EQ(picture.cells[i].ch, 'T');
      continue;
    }
    // y 200 is row 4 of the cell (196-209): the second band, both columns.
    EXPECT_EQ(static_cast<std::uint32_t>(picture.glyphs[i]), 0x2812u) << col;
    EXPECT_EQ(picture.cells[i].attr, 0x0E) << col;
  }
  EXPECT_EQ(picture.glyphs[14 * Screen::cols + 10], 0u);
  const std::string text = picture_text(picture);
  EXPECT_NE(text.find("⠒⠒T⠒⠒⠒⠒⠒⠒⠒\n"), std::string::npos) << text;

  screen.mode = 0;  // the text screen has no drawing
  TextPicture text_mode = TextPicture::of(screen);
  DrawingCells().draw(screen, text_mode);
  EXPECT_EQ(text_mode, TextPicture::of(screen));
}

TEST(TerminalGraphics, BlockCellsShowWhichQuartersHoldAPixel) {
  struct Case {
    std::vector<std::array<int, 2>> pixels;  // x, y in the cell, colour 10
    std::uint8_t block;
  };
  const Case cases[] = {
      {{}, 0x20},
      {{{0, 0}}, 0xDF},           // top left alone: the upper half
      {{{7, 6}}, 0xDF},           // top right
      {{{0, 7}}, 0xDC},           // bottom left: the lower half
      {{{0, 0}, {7, 13}}, 0xDB},  // a diagonal pair: full
      {{{1, 1}, {1, 12}}, 0xDD},  // left
      {{{6, 1}, {5, 12}}, 0xDE},  // right
      {{{0, 3}, {7, 3}}, 0xDF},   // a line in the upper half
      {{{0, 10}, {7, 10}}, 0xDC},
      {{{0, 0}, {7, 0}, {0, 13}}, 0xDB},
  };
  for (const Case& c : cases) {
    Pixels p = black();
    for (const auto& [x, y] : c.pixels) p[(3 * 14 + y) * Screen::width + 5 * 8 + x] = 10;
    const BrailleCell b = block_cell(p, 3, 5);
    EXPECT_EQ(static_cast<int>(b.glyph), c.block) << testing::PrintToString(c.pixels);
    if (!c.pixels.empty()) {
      EXPECT_EQ(b.colour, 10);
    }
  }
}

TEST(TerminalGraphics, TextDrawnOnTheCellGridIsShownAsText) {
  Screen screen;
  screen.mode = 9;
  screen.pixels = black();
  // "Uв" drawn through the font into cells (row 4, columns 11-12), a line through row 6, and a
  // glyph off the grid by a pixel in row 8.
  auto draw = [&](std::uint8_t ch, int x0, int y0, int colour) {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        if (font_8x14[ch][y] & (0x80 >> x))
          screen.pixel(x0 + x, y0 + y) = static_cast<std::uint8_t>(colour);
  };
  draw('U', 80, 42, 15);
  draw(0xA2, 88, 42, 11);  // "в"
  draw('A', 81, 98, 15);
  for (int x = 0; x < 160; ++x) screen.pixel(x, 75) = 14;
  for (const GraphicsMethod method : {GraphicsMethod::braille, GraphicsMethod::blocks}) {
    TextPicture picture = TextPicture::of(screen);
    DrawingCells(method).draw(screen, picture);
    const std::size_t u = 3 * Screen::cols + 10;
    EXPECT_EQ(picture.cells[u].ch, 'U');
    EXPECT_EQ(picture.glyphs[u], 0u);
    EXPECT_EQ(picture.cells[u].attr, 15);
    EXPECT_EQ(picture.cells[u + 1].ch, 0xA2);
    EXPECT_EQ(picture.cells[u + 1].attr, 11);
    const std::string text = picture_text(picture);
    EXPECT_NE(text.find("Uв"), std::string::npos) << text;
    // The line and the glyph off the grid stay a drawing.
    const std::size_t line = 5 * Screen::cols + 3, off = 7 * Screen::cols + 10;
    if (method == GraphicsMethod::braille) {
      EXPECT_EQ(static_cast<std::uint32_t>(picture.glyphs[line]), 0x2812u);
      EXPECT_GE(picture.glyphs[off], 0x2800u);
    } else {
      EXPECT_EQ(picture.cells[line].ch, 0xDF);
      EXPECT_EQ(picture.cells[off].ch, 0xDB);
    }
  }
}

// ---- sixel ----

// What a sixel image paints: the registers it defines and the register of each pixel (-1 where
// it paints nothing), with the number of the band its cursor ends on.
struct SixelPicture {
  int raster_width = 0, raster_height = 0;
  std::map<int, std::array<int, 3>> registers;  // percent r, g, b
  std::vector<std::vector<int>> pixels;         // [y][x]
  int last_band = 0;
  std::string error;
};

std::vector<int> sixel_numbers(std::string_view s, std::size_t& pos) {
  std::vector<int> out;
  for (;;) {
    int v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') v = v * 10 + (s[pos++] - '0');
    out.push_back(v);
    if (pos < s.size() && s[pos] == ';') {
      ++pos;
      continue;
    }
    return out;
  }
}

SixelPicture decode_sixel(std::string_view s) {
  SixelPicture p;
  if (s.substr(0, 3) != "\x1bPq" || s.substr(s.size() - 2) != "\x1b\\") {
    p.error = "not one DCS q ... ST";
    return p;
  }
  s = s.substr(3, s.size() - 5);
  int band = 0, x = 0, colour = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      const auto n = sixel_numbers(s, pos);
      if (n.size() == 4) p.raster_width = n[2], p.raster_height = n[3];
    } else if (c == '#') {
      ++pos;
      const auto n = sixel_numbers(s, pos);
      colour = n[0];
      if (n.size() == 5 && n[1] == 2) p.registers[colour] = {n[2], n[3], n[4]};
    } else if (c == '$') {
      ++pos;
      x = 0;
    } else if (c == '-') {
      ++pos;
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      if (c == '!') {
        ++pos;
        repeat = sixel_numbers(s, pos)[0];
      }
      const int bits = s[pos++] - '?';
      for (int r = 0; r < repeat; ++r, ++x)
        for (int dy = 0; dy < 6; ++dy)
          if (bits & (1 << dy)) {
            const auto y = static_cast<std::size_t>(band * 6 + dy);
            if (p.pixels.size() <= y) p.pixels.resize(y + 1, std::vector<int>(640, -1));
            if (x >= (p.raster_width ? p.raster_width : 640)) {
              p.error = "beyond the raster's width";
              return p;
            }
            p.pixels[y][static_cast<std::size_t>(x)] = colour;
          }
    } else {
      p.error = std::string("unexpected byte ") + c;
      return p;
    }
  }
  p.last_band = band;
  return p;
}

TEST(TerminalGraphics, SixelImagePaintsEveryPixelInThePcPalette) {
  const Pixels pixels = noise(6);
  const SixelPicture p = decode_sixel(sixel_image(pixels, 640, 350));
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.raster_width, 640);
  EXPECT_EQ(p.raster_height, 354);
  for (int c = 0; c < 16; ++c) {
    std::array<int, 3> percent;
    for (int k = 0; k < 3; ++k)
      percent[k] = static_cast<int>(std::lround(((kPalette[c] >> (16 - 8 * k)) & 0xFF) / 2.55));
    EXPECT_EQ(p.registers.at(c), percent) << "colour " << c;
  }
  ASSERT_EQ(p.pixels.size(), 354u);
  for (int y = 0; y < 354; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(p.pixels[y][x], y < 350 ? pixels[y * 640 + x] : 0) << x << "," << y;
  EXPECT_EQ(p.last_band, 354 / 6 - 1);  // the cursor stays on the last band
}

// The fits of the picture: xterm's default 6 x 13 cells, kitty with a small font, a large window,
// an unknown cell size, and terminals too small for any picture.
TEST(TerminalGraphics, PictureFitsTheTextAreaWithItsAspectNeverPassingItsEdges) {
  struct Case {
    int rows, cols;
    CellSize cell;
    ImageFit sixel, kitty;
  };
  const Case cases[] = {
      // 480 x 312 above the last row: 0.75 by the width; kitty 480 x 262 in 80 x 20 cells.
      {25, 80, {6, 13}, {480, 262, 0, 0}, {480, 260, 80, 20}},
      // Room for 1.4 times: whole factor 1 for sixel, kitty fills the width.
      {25, 80, {10, 20}, {640, 350, 0, 0}, {800, 440, 80, 22}},
      // A large window: twice (2000 x 936 above the last row); kitty by the height.
      {40, 200, {10, 24}, {1280, 700, 0, 0}, {1760, 960, 176, 40}},
      // Three times, kitty by the width.
      {50, 200, {10, 24}, {1920, 1050, 0, 0}, {2000, 1104, 200, 46}},
      // Konsole's 8 x 19 cells: 18 rows would be 342 pixels, less than the picture's 350.
      {25, 80, {8, 19}, {640, 350, 0, 0}, {640, 361, 80, 19}},
      // Unknown: assumed 8 x 16, within 80 x 25.
      {25, 80, {}, {640, 350, 0, 0}, {640, 352, 80, 22}},
      {25, 40, {}, {320, 175, 0, 0}, {320, 176, 40, 11}},
      // The height limits: 7 rows above the last of 20 pixels are 138 pixels in whole bands.
      {8, 80, {8, 20}, {252, 138, 0, 0}, {296, 160, 37, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " cells of " << c.cell.width
                                    << "x" << c.cell.height);
    const ImageFit sixel = sixel_fit(c.rows, c.cols, c.cell);
    EXPECT_EQ(sixel, c.sixel) << sixel.width << "x" << sixel.height;
    const ImageFit kitty = kitty_fit(c.rows, c.cols, c.cell);
    EXPECT_EQ(kitty, c.kitty) << kitty.width << "x" << kitty.height << " " << kitty.columns << ","
                              << kitty.rows;
    const CellSize cell = c.cell.known() ? c.cell : kAssumedCell;
    // The aspect of 640 x 350, to within a pixel (kitty: half a cell); inside the area (sixel:
    // above its last row, in whole six-pixel bands).
    EXPECT_LE(std::abs(sixel.width * 350 - sixel.height * 640), 640);
    EXPECT_LE(std::abs(kitty.width * 350.0 / kitty.height - 640),
              640.0 * cell.height / kitty.height);
    EXPECT_LE(sixel.width, c.cols * cell.width);
    EXPECT_LE((sixel.height + 5) / 6 * 6, (c.rows - 1) * cell.height);
    EXPECT_LE(kitty.width, c.cols * cell.width);
    EXPECT_LE(kitty.height, c.rows * cell.height);
  }
}

// Sizes a lying terminal reports: a cell of a million pixels, a window of 65535 x 65535 pixels or
// cells, many cells of a plausible size. None makes the picture larger than a real screen shows.
TEST(TerminalGraphics, SizesBeyondBeliefGiveAPictureOfASaneSize) {
  EXPECT_FALSE(
      replied_cell_size(read_probe_replies("\x1b[6;1000000;1000000t\x1b[?62c"), 25, 80).known());
  EXPECT_FALSE(
      replied_cell_size(read_probe_replies("\x1b[4;65535;65535t\x1b[?62c"), 25, 80).known());
  EXPECT_EQ(sane_cell({65535 / 80, 65535 / 25}), CellSize{});
  EXPECT_EQ(sane_cell({9, 17}), (CellSize{9, 17}));
  struct Case {
    int rows, cols;
    CellSize cell;
  };
  const Case cases[] = {
      {25, 80, {1'000'000, 1'000'000}},
      {25, 80, {65535 / 80, 65535 / 25}},
      {65535, 65535, {}},
      {65535, 65535, {128, 256}},
      {100, 3000, {10, 20}},
      {3000, 100, {10, 20}},
      {-5, -5, {-1, -1}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " cells of " << c.cell.width
                                    << "x" << c.cell.height);
    const ImageFit sixel = sixel_fit(c.rows, c.cols, c.cell);
    EXPECT_GE(sixel.width, 0);
    EXPECT_GE(sixel.height, 0);
    EXPECT_LE(sixel.width, 640 * kLargestSixel);
    EXPECT_LE(sixel.height, 350 * kLargestSixel);
    const ImageFit kitty = kitty_fit(c.rows, c.cols, c.cell);
    EXPECT_GE(kitty.columns, 1);
    EXPECT_LE(kitty.columns, kMostCells);
    EXPECT_GE(kitty.rows, 1);
    EXPECT_LE(kitty.rows, kMostCells);
    EXPECT_LE(kitty.width, kMostCells * kLargestCell.width);
    EXPECT_LE(kitty.height, kMostCells * kLargestCell.height);
  }
  // The largest sixel picture is scaled and encoded in bounded memory.
  const Pixels pixels = black();
  const ImageFit largest = sixel_fit(65535, 65535, {128, 256});
  EXPECT_EQ(scale_picture(pixels, largest.width, largest.height).size(),
            std::size_t{640 * 350 * kLargestSixel * kLargestSixel});
}

TEST(TerminalGraphics, ScaledPictureKeepsThinLinesAndTheLastRowAndColumn) {
  Pixels pixels = black();
  for (int x = 0; x < 640; ++x) pixels[201 * 640 + x] = 14;  // a line one pixel high
  for (int y = 0; y < 350; ++y) pixels[y * 640 + 333] = 9;   // one pixel wide
  for (int x = 0; x < 640; ++x) pixels[349 * 640 + x] = 12;  // the last row
  for (int y = 0; y < 349; ++y) pixels[y * 640 + 639] = 10;  // the last column
  const Pixels small = scale_picture(pixels, 480, 262);
  ASSERT_EQ(small.size(), 480u * 262u);
  auto at = [&](int x, int y) { return static_cast<int>(small[y * 480 + x]); };
  int line_rows = 0, line_columns = 0;
  for (int y = 0; y < 262; ++y) line_rows += at(10, y) == 14;
  for (int x = 0; x < 480; ++x) line_columns += at(x, 100) == 9;
  EXPECT_EQ(line_rows, 1);
  EXPECT_EQ(line_columns, 1);
  EXPECT_EQ(at(100, 261), 12);
  EXPECT_EQ(at(479, 100), 10);
  EXPECT_EQ(at(10, 100), 0);

  // A whole factor repeats every pixel.
  const Pixels noisy = noise(3);
  const Pixels big = scale_picture(noisy, 1280, 700);
  for (int y = 0; y < 700; y += 37)
    for (int x = 0; x < 1280; x += 13)
      ASSERT_EQ(big[y * 1280 + x], noisy[(y / 2) * 640 + x / 2]) << x << "," << y;

  // The sixel image of the scaled picture is the picture, padded to whole bands.
  const SixelPicture p = decode_sixel(sixel_image(small, 480, 262));
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.raster_width, 480);
  EXPECT_EQ(p.raster_height, 264);
  ASSERT_EQ(p.pixels.size(), 264u);
  for (int y = 0; y < 264; ++y)
    for (int x = 0; x < 480; x += 7)
      ASSERT_EQ(p.pixels[y][x], y < 262 ? at(x, y) : 0) << x << "," << y;

  // With the terminal's cell height, padded with black to whole cell rows (21 rows of 13), the
  // last band only in part.
  const SixelPicture in_cells = decode_sixel(sixel_image(small, 480, 262, 13));
  ASSERT_EQ(in_cells.error, "");
  EXPECT_EQ(in_cells.raster_height, 273);
  ASSERT_EQ(in_cells.pixels.size(), 273u);
  for (int y = 262; y < 273; ++y) EXPECT_EQ(in_cells.pixels[y][0], 0) << y;
}

TEST(TerminalGraphics, SixelImageOfAPlotIsSmall) {
  Pixels pixels = black();
  for (int x = 20; x <= 420; ++x) pixels[200 * 640 + x] = 15;
  const std::string bytes = sixel_image(pixels, 640, 350);
  EXPECT_LT(bytes.size(), 2000u);  // runs of one sixel are counted, not repeated
  const SixelPicture p = decode_sixel(bytes);
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.pixels[200][20], 15);
  EXPECT_EQ(p.pixels[200][421], 0);
}

// ---- kitty ----

std::string unbase64(std::string_view s) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;  // padding
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

std::vector<KittyCommand> kitty_commands(std::string_view s) {
  std::vector<KittyCommand> out;
  while (!s.empty()) {
    EXPECT_EQ(s.substr(0, 3), "\x1b_G");
    const std::size_t end = s.find("\x1b\\");
    if (s.substr(0, 3) != "\x1b_G" || end == std::string_view::npos) break;
    const std::string_view body = s.substr(3, end - 3);
    s.remove_prefix(end + 2);
    KittyCommand command;
    const std::size_t semi = body.find(';');
    const std::string_view keys = body.substr(0, semi);
    if (semi != std::string_view::npos) command.payload = body.substr(semi + 1);
    for (std::size_t from = 0; from <= keys.size();) {
      const std::size_t comma = std::min(keys.find(',', from), keys.size());
      const std::string_view key = keys.substr(from, comma - from);
      const std::size_t eq = key.find('=');
      command.keys[std::string(key.substr(0, eq))] =
          eq == key.npos ? std::string() : std::string(key.substr(eq + 1));
      from = comma + 1;
    }
    out.push_back(command);
  }
  return out;
}

TEST(TerminalGraphics, KittyImageIsCompressedRgbInChunks) {
  for (const unsigned seed : {0u, 1u}) {
    const Pixels pixels = seed ? noise(seed) : black();
    const auto commands = kitty_commands(kitty_image(pixels, 77));
    ASSERT_FALSE(commands.empty());
    const std::map<std::string, std::string> first = {
        {"a", "T"},  {"f", "24"}, {"o", "z"}, {"s", "640"}, {"v", "350"},
        {"i", "77"}, {"p", "1"},  {"q", "2"}, {"C", "1"},   {"m", commands.size() > 1 ? "1" : "0"}};
    EXPECT_EQ(commands[0].keys, first);
    std::string data;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const bool last = i + 1 == commands.size();
      if (i > 0) {
        EXPECT_EQ(commands[i].keys, (std::map<std::string, std::string>{{"m", last ? "0" : "1"}}));
      }
      EXPECT_LE(commands[i].payload.size(), 4096u);
      if (!last) {
        EXPECT_EQ(commands[i].payload.size() % 4, 0u);
      }
      data += commands[i].payload;
    }
    if (seed) {
      EXPECT_GT(commands.size(), 10u);  // noise does not compress below 40 KiB
    }
    const std::string packed = unbase64(data);
    std::vector<unsigned char> rgb(640 * 350 * 3);
    uLongf size = rgb.size();
    ASSERT_EQ(
        uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
        Z_OK);
    ASSERT_EQ(size, rgb.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t c = kPalette[pixels[i]];
      ASSERT_EQ(rgb[3 * i], c >> 16) << i;
      ASSERT_EQ(rgb[3 * i + 1], (c >> 8) & 0xFF) << i;
      ASSERT_EQ(rgb[3 * i + 2], c & 0xFF) << i;
    }
  }
  // Placed over the cells of a fit: only the sides given.
  const auto placed = kitty_commands(kitty_image(black(), 77, 80, 0));
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed[0].keys.at("c"), "80");
  EXPECT_EQ(placed[0].keys.count("r"), 0u);
  EXPECT_EQ(kitty_delete(77), "\x1b_Ga=d,d=I,i=77,q=2\x1b\\");
}

TEST(TerminalGraphics, ImagePixelsDrawTheVisibleCursor) {
  Screen screen;
  screen.mode = 9;
  screen.pixels = black();
  screen.cell(2, 3) = {'A', 0x0C};
  screen.cursor_row = 2;
  screen.cursor_col = 3;
  EXPECT_EQ(image_pixels(screen), screen.pixels);
  screen.cursor_visible = true;
  const Pixels p = image_pixels(screen);
  for (int y = 14; y < 28; ++y)
    for (int x = 16; x < 24; ++x)
      EXPECT_EQ(p[y * 640 + x], y == 25 || y == 26 ? 12 : 0) << x << "," << y;
}

}  // namespace
}  // namespace con
