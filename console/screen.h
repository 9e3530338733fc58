#pragma once
// The PC screen model: 25 x 80 text cells (CP866 byte + attribute), the cursor, and in mode 9 a
// 640 x 350 screen of colour indices with the text drawn into it through the 8 x 14 font.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace con {

struct DataTable;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// PC attribute byte for a foreground 0-31 (16-31 blinking) and a background (modulo 8).
std::uint8_t make_attribute(int foreground, int background);

struct Screen {
  static constexpr int rows = 25, cols = 80;
  static constexpr int width = 640, height = 350;
  static constexpr int cell_width = 8, cell_height = 14;

  int mode = 0;  // 0: text, 9: 640 x 350 graphics
  std::array<Cell, rows * cols> cells{};
  std::vector<std::uint8_t> pixels;    // width * height colour indices, mode 9 only
  int cursor_row = 1, cursor_col = 1;  // 1-based; cursor_col may be 81 (wrap pending)
  bool cursor_visible = false;         // shown while a line is being typed
  // The numbers the program drew the screen from, when it gave them; gone when the screen is
  // cleared.
  std::shared_ptr<const DataTable> data;

  Cell& cell(int row, int col) { return cells[(row - 1) * cols + (col - 1)]; }
  const Cell& cell(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
  std::uint8_t& pixel(int x, int y) { return pixels[y * width + x]; }
  std::uint8_t pixel(int x, int y) const { return pixels[y * width + x]; }
  bool graphics() const { return mode == 9; }

  // Same cells and pixels (the cursor does not count).
  bool same_picture(const Screen& other) const {
    return mode == other.mode && cells == other.cells && pixels == other.pixels;
  }
};

// Colour index (0-15) to 0xRRGGBB in the standard PC palette.
std::uint32_t pc_rgb(int colour);

// Renders the whole screen as 640 x 350 colour indices: the pixels in mode 9, the text cells
// through the font otherwise (blinking text drawn visible, no cursor).
std::vector<std::uint8_t> render_pixels(const Screen& screen);

// The text cursor as it is drawn: scan lines 11 and 12 of the 14 of its cell, in the cell's text
// colour. Its cell is the cursor's place held to the screen (column 81, a wrap still to come,
// shows in column 80).
struct TextCursor {
  static constexpr int first_line = 11, last_line = 12;
  int row = 1, col = 1;
  std::uint8_t colour = 7;

  static TextCursor of(const Screen& screen);
};

// Draws the cursor, when it is visible, into `pixels` (640 x 350 colour indices).
void render_cursor(const Screen& screen, std::uint8_t* pixels);

// Renders text row `row` (1-based) of the cells into its 14 pixel rows of `pixels` (640 x 350
// colour indices) the same way, for a front end that redraws only the rows that changed.
void render_text_row(const Screen& screen, int row, std::uint8_t* pixels);

}  // namespace con
