/*
 * Turns a picture of character cells into terminal bytes by comparing it with the picture sent
 * before. FrameWriter keeps that last picture along with the attribute, cursor position and cursor
 * state its own output left behind, so each update depends on the earlier bytes having reached the
 * terminal in order. A terminal too small for the screen gets a wrapped notice instead, built
 * without touching that state. The remaining functions make one-row notices and plain text from
 * the same cells.
 */
#include "frame.h"

#include <algorithm>

#include "console/cp866.h"

namespace con {
namespace {

// The PC's symbols for control codes: some terminals draw them wider than one cell, so the
// cursor position after them is not trusted.
bool uncertain_width(std::uint8_t ch) { return ch < 0x20 || ch == 0x7F; }

char32_t shown_glyph(const TextPicture& picture, std::size_t i) {
  return picture.glyphs[i] ? picture.glyphs[i] : cp866_glyph(picture.cells[i].ch);
}

}  // namespace

// Glyphs stay 0 here, so a drawing has to be laid over the result afterwards, as
// DrawingCells::draw does.
TextPicture TextPicture::of(const Screen& screen) {
  TextPicture p;
  p.cells = screen.cells;
  p.cursor_row = screen.cursor_row;
  p.cursor_col = screen.cursor_col;
  p.cursor_visible = screen.cursor_visible;
  return p;
}

std::string FrameWriter::update(const TextPicture& picture) {
  std::string out;
  if (!valid_) {
    out = s_.clear;
    // The clear string also homes the cursor, hence position 0, 0; the unknown attribute makes the
    // first cell written set its own.
    attr_ = -1;
    at_row_ = at_col_ = 0;
    drawn_cursor_ = -1;
  }
  const int cursor_row = std::clamp(picture.cursor_row, 1, Screen::rows) - 1;
  const int cursor_col = std::clamp(picture.cursor_col, 1, Screen::cols) - 1;
  const int cursor_cell = cursor_row * Screen::cols + cursor_col;
  const int drawn_cursor = s_.draw_cursor && picture.cursor_visible ? cursor_cell : -1;
  for (int row = 0; row < Screen::rows; ++row) {
    for (int col = 0; col < Screen::cols; ++col) {
      const int index = row * Screen::cols + col;
      const std::size_t i = static_cast<std::size_t>(index);
      const Cell& cell = picture.cells[i];
      // Comparing the underline as well redraws both cells when the cursor moves over unchanged
      // text: from cell 5 to 6, cell 5 loses its underline and cell 6 gains one.
      const bool underlined = index == drawn_cursor;
      if (valid_ && shown_.cells[i] == cell && shown_.glyphs[i] == picture.glyphs[i] &&
          underlined == (index == drawn_cursor_))
        continue;
      if (row == Screen::rows - 1 && col == Screen::cols - 1 && !s_.bottom_right_safe) continue;
      // Neighbouring changed cells need no move between them, as writing one leaves the cursor at
      // the next.
      if (at_row_ != row || at_col_ != col) out += s_.move(row, col);
      if (attr_ != cell.attr || underlined) {
        out += s_.attribute[cell.attr];
        attr_ = cell.attr;
      }
      if (underlined) {
        out += s_.underline;
        attr_ = -1;  // the next cell sets its attribute afresh
      }
      append_utf8(out, shown_glyph(picture, i));
      at_row_ = row;
      at_col_ = col + 1;
      // After the last column the cursor may stand there with a wrap pending, so the next cell
      // written starts with an explicit move.
      if (col == Screen::cols - 1 || (!picture.glyphs[i] && uncertain_width(cell.ch)))
        at_row_ = at_col_ = -1;
    }
  }
  drawn_cursor_ = drawn_cursor;
  // After invalidate() the old flag no longer counts, so the cursor is shown or hidden explicitly
  // again.
  const bool cursor_was_on = valid_ && cursor_on_;
  const bool cursor_on = picture.cursor_visible && !s_.draw_cursor;
  if (cursor_on) {
    if (at_row_ != cursor_row || at_col_ != cursor_col) {
      out += s_.move(cursor_row, cursor_col);
      at_row_ = cursor_row;
      at_col_ = cursor_col;
    }
    // The low four bits are the text colour: attribute 0x1E gives 14.
    const int colour = picture.cells[static_cast<std::size_t>(cursor_cell)].attr & 15;
    if (!s_.cursor_colour[0].empty() && colour != cursor_colour_) {
      out += s_.cursor_colour[static_cast<std::size_t>(colour)];
      cursor_colour_ = colour;
    }
    if (!cursor_was_on) out += s_.show_cursor;
  } else if (cursor_was_on || !valid_) {
    out += s_.hide_cursor;
  }
  cursor_on_ = cursor_on;
  // The picture is recorded as shown before the caller has written anything; if the bytes are
  // dropped, invalidate() must come before the next update.
  shown_ = picture;
  valid_ = true;
  return out;
}

std::vector<std::string> small_terminal_notice(int cols, int rows) {
  const std::string found = std::to_string(cols) + "×" + std::to_string(rows);
  return {"Окно меньше 80×25 — увеличьте его (сейчас " + found + ")",
          "The terminal is smaller than 80×25 — please make it larger (now " + found + ")"};
}

std::vector<std::u32string> wrapped_notice(const std::vector<std::string>& notice, int cols,
                                           int rows) {
  std::vector<std::u32string> lines;
  // The last column stays free: a character there may leave the cursor wrapping.
  const std::size_t width = static_cast<std::size_t>(std::max(cols - 1, 1));
  // Lines beyond the terminal's rows are dropped, while the wrapping runs on to the end.
  auto put_line = [&](const std::u32string& line) {
    if (static_cast<int>(lines.size()) < rows) lines.push_back(line);
  };
  for (const std::string& text : notice) {
    std::u32string line, word;
    auto place_word = [&] {
      // The 1 is the blank between: at width 19 a line of 12 takes a word of 6, but a word of 7
      // starts a new line.
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        put_line(line);
        line.clear();
      }
      // The line is empty by now, since a word this long has just flushed it; at width 4 a word of
      // 10 gives pieces of 4 and 4, and the last 2 begin the next line.
      while (word.size() > width) {  // a word wider than the terminal, in pieces
        put_line(word.substr(0, width));
        word.erase(0, width);
      }
      // Repeated blanks produce empty words, which add nothing, so they collapse into one.
      if (!line.empty() && !word.empty()) line += U' ';
      line += word;
      word.clear();
    };
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = next_utf8(text, pos);
      if (c == U' ')
        place_word();
      else
        word += c;
    }
    place_word();
    if (!line.empty()) put_line(line);
  }
  return lines;
}

std::string small_terminal_frame(const FrameStrings& strings,
                                 const std::vector<std::string>& notice, int cols, int rows) {
  std::string out = strings.clear + strings.hide_cursor;
  int row = 0;
  for (const std::u32string& line : wrapped_notice(notice, cols, rows)) {
    out += strings.move(row++, 0);
    for (char32_t c : line) append_utf8(out, c);
  }
  return out;
}

std::vector<Cell> notice_row(std::string_view text, int width, std::uint8_t attribute) {
  std::vector<Cell> row(static_cast<std::size_t>(std::clamp(width, 0, Screen::cols)),
                        Cell{' ', attribute});
  // Converting first gives one byte per cell, so the cut cannot split a character.
  const std::string bytes = to_cp866(text);
  for (std::size_t i = 0; i < row.size() && i < bytes.size(); ++i)
    row[i].ch = static_cast<std::uint8_t>(bytes[i]);
  return row;
}

std::string picture_text(const TextPicture& picture) {
  std::string out;
  std::size_t kept = 0;  // length of the text up to its last non-blank row
  for (int row = 0; row < Screen::rows; ++row) {
    std::string line;
    std::size_t line_kept = 0;
    for (int col = 0; col < Screen::cols; ++col) {
      const char32_t glyph =
          shown_glyph(picture, static_cast<std::size_t>(row * Screen::cols + col));
      append_utf8(line, glyph);
      if (glyph != U' ') line_kept = line.size();
    }
    line.resize(line_kept);
    out += line;
    out += '\n';
    // Blank rows between text survive as empty lines: A in the first row and B in the third give
    // A, an empty line and B, each ended by a newline. A blank picture gives an empty string.
    if (line_kept > 0) kept = out.size();
  }
  out.resize(kept);
  return out;
}

}  // namespace con
