/*
 * Turns the screen model into colour indices, one byte per pixel. render_pixels returns the stored
 * graphics pixels or builds the picture row by row with render_text_row. The cursor is separate:
 * render_cursor draws over an already rendered buffer at the place TextCursor::of works out.
 */
#include "screen.h"

#include <algorithm>

#include "font_8x14.h"

namespace con {

std::uint8_t make_attribute(int foreground, int background) {
  int fg = foreground & 31;
  int attr = (fg & 15) | ((background & 7) << 4);
  // Bit 7 marks blinking: foreground 20 on background 1 keeps colour 4 and gives 0x94.
  if (fg >= 16) attr |= 0x80;
  return static_cast<std::uint8_t>(attr);
}

std::uint32_t pc_rgb(int colour) {
  static constexpr std::uint32_t palette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return palette[colour & 15];
}

void render_text_row(const Screen& screen, int row, std::uint8_t* pixels) {
  for (int col = 1; col <= Screen::cols; ++col) {
    const Cell& c = screen.cell(row, col);
    // The background mask leaves out the blink bit, so blinking text is drawn like steady text.
    const std::uint8_t fg = c.attr & 15, bg = (c.attr >> 4) & 7;
    for (int y = 0; y < Screen::cell_height; ++y) {
      const std::uint8_t bits = font_8x14[c.ch][y];
      std::uint8_t* line = &pixels[((row - 1) * Screen::cell_height + y) * Screen::width +
                                   (col - 1) * Screen::cell_width];
      // The top bit of a font byte is the leftmost pixel.
      for (int x = 0; x < Screen::cell_width; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
    }
  }
}

std::vector<std::uint8_t> render_pixels(const Screen& screen) {
  // Pixels of any other size are passed over, and the text cells are drawn instead.
  if (screen.graphics() && screen.pixels.size() == Screen::width * Screen::height)
    return screen.pixels;
  std::vector<std::uint8_t> out(Screen::width * Screen::height, 0);
  for (int row = 1; row <= Screen::rows; ++row) render_text_row(screen, row, out.data());
  return out;
}

TextCursor TextCursor::of(const Screen& screen) {
  TextCursor c;
  // The clamping must come before the cell lookup, since a pending wrap leaves the column at 81,
  // outside the row.
  c.row = std::clamp(screen.cursor_row, 1, Screen::rows);
  c.col = std::clamp(screen.cursor_col, 1, Screen::cols);
  c.colour = screen.cell(c.row, c.col).attr & 15;
  return c;
}

void render_cursor(const Screen& screen, std::uint8_t* pixels) {
  if (!screen.cursor_visible) return;
  const TextCursor c = TextCursor::of(screen);
  for (int line = TextCursor::first_line; line <= TextCursor::last_line; ++line)
    std::fill_n(pixels + ((c.row - 1) * Screen::cell_height + line) * Screen::width +
                    (c.col - 1) * Screen::cell_width,
                Screen::cell_width, c.colour);
}

}  // namespace con
