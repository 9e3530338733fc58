#pragma once
// The text picture a terminal shows, and the bytes that change it into the next one: only the
// cells that differ are written, each attribute change once, the cursor last.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace con {

struct TextPicture {
  std::array<Cell, Screen::rows * Screen::cols> cells{};
  // A character shown in a cell instead of its CP866 byte (braille for a drawing), 0 for none.
  std::array<char32_t, Screen::rows * Screen::cols> glyphs{};
  int cursor_row = 1, cursor_col = 1;  // 1-based; column 81 (wrap pending) shows at 80
  bool cursor_visible = false;

  static TextPicture of(const Screen& screen);
  friend bool operator==(const TextPicture&, const TextPicture&) = default;
};

struct FrameStrings {
  std::function<std::string(int row, int col)> move;  // 0-based
  std::string clear;                                  // reset attributes, clear, home
  std::string hide_cursor, show_cursor;
  std::array<std::string, 256> attribute;  // from any state to this PC attribute
  bool bottom_right_safe = true;           // the last cell may be written
  // How the text cursor shows: with `draw_cursor` the terminal's cursor stays hidden and the
  // cursor's cell is drawn with `underline` after its attribute (in its text colour, as the PC
  // draws it); else the terminal's cursor is shown, and set to the cell's text colour with
  // `cursor_colour` where that is filled.
  bool draw_cursor = false;
  std::string underline;
  std::array<std::string, 16> cursor_colour;
};

class FrameWriter {
 public:
  explicit FrameWriter(FrameStrings strings) : s_(std::move(strings)) {}

  // The bytes that turn what the terminal shows into `picture` (empty when nothing changed).
  std::string update(const TextPicture& picture);
  // The terminal shows something else now (or was given back and taken again): the next update
  // clears and draws every cell and sets the cursor's colour again.
  void invalidate() {
    valid_ = false;
    cursor_colour_ = -1;
  }
  // False until the next update, which clears the terminal first.
  bool valid() const { return valid_; }
  // Something else was written meanwhile with the cursor hidden: the next update places the
  // cursor, sets the attribute and shows the cursor again.
  void cursor_moved() {
    attr_ = -1;
    at_row_ = at_col_ = -1;
    cursor_on_ = false;
  }

 private:
  FrameStrings s_;
  bool valid_ = false;
  TextPicture shown_;
  int attr_ = -1;                  // attribute in force in the terminal, -1 unknown
  int at_row_ = -1, at_col_ = -1;  // where the terminal's cursor is, -1 unknown
  bool cursor_on_ = false;
  int drawn_cursor_ = -1;   // the cell drawn as the cursor, -1 none
  int cursor_colour_ = -1;  // the colour the terminal's cursor was set to, -1 its own
};

// What a terminal smaller than the screen shows instead, in Russian and English: the size
// needed and the size it has (`cols` x `rows`).
std::vector<std::string> small_terminal_notice(int cols, int rows);
// The lines of `notice`, each wrapped at blanks to the terminal's `cols` less one, as many as
// the terminal's `rows` hold.
std::vector<std::u32string> wrapped_notice(const std::vector<std::string>& notice, int cols,
                                           int rows);
// The frame shown instead of the screen while the terminal is smaller than 80 x 25: the
// wrapped notice from the top row on.
std::string small_terminal_frame(const FrameStrings& strings,
                                 const std::vector<std::string>& notice, int cols, int rows);

// A notice shown on the screen where the terminal's title does not show it: a row of `width`
// cells (at most the screen's), the text in CP866 cut to them and blanks after it, in reverse
// video (black on light grey) unless another `attribute` is given.
std::vector<Cell> notice_row(std::string_view text, int width, std::uint8_t attribute = 0x70);

// The picture as plain UTF-8 rows: blanks at line ends and blank rows at the end dropped.
std::string picture_text(const TextPicture& picture);

}  // namespace con
