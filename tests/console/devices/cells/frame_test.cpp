/*
 * Tests the frame writer by playing its output into a small simulated terminal and comparing the
 * result with the picture it was given. A TextPicture goes through FrameWriter::update, the
 * returned bytes through MiniTerminal::feed, and expect_shows compares glyphs, attributes and
 * cursor. The writer remembers what it has sent and the terminal what it has received, so the
 * output of each update has to be fed, in order, before the next comparison. Two further tests
 * check the plain text of a picture and the notice for a small terminal.
 */
#include "console/devices/cells/frame.h"

#include <gtest/gtest.h>

#include <random>

#include "console/cp866.h"

namespace con {
namespace {

// A small terminal that understands what the writer sends here: CSI row;col H, CSI 2J, CSI n m
// (the attribute strings below carry the attribute as n), cursor shown or hidden, UTF-8 text
// with a pending wrap at the last column.
struct MiniTerminal {
  static constexpr int rows = 25, cols = 80;
  char32_t glyph[rows][cols];
  int attr[rows][cols];
  int row = 0, col = 0, current = 0;
  bool wrap_pending = false, cursor_visible = true;

  MiniTerminal() { clear(); }
  // The attribute -1 matches no 8-bit attribute, so a cell that was never drawn fails the
  // comparison even if its picture holds a question mark.
  void clear() {
    for (auto& r : glyph)
      for (auto& g : r) g = U'?';  // never drawn
    for (auto& r : attr)
      for (auto& a : r) a = -1;
  }

  void feed(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
      if (bytes[pos] == '\x1b') {
        ASSERT_EQ(bytes[pos + 1], '[');
        // A sequence runs up to its final byte, 0x40 to 0x7E; csi gets the parameters and that
        // byte separately.
        std::size_t end = pos + 2;
        while (!(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        csi(bytes.substr(pos + 2, end - pos - 2), bytes[end]);
        pos = end + 1;
        continue;
      }
      const char32_t c = next_utf8(bytes, pos);
      // A glyph in column 80 leaves the cursor there, and the wrap happens only when another glyph
      // follows. On the last row the cursor stays on that row, as scrolling is not modelled.
      if (wrap_pending) {
        row = std::min(row + 1, rows - 1);
        col = 0;
        wrap_pending = false;
      }
      glyph[row][col] = c;
      attr[row][col] = current;
      if (col == cols - 1)
        wrap_pending = true;
      else
        ++col;
    }
  }

  // Every sequence cancels a pending wrap, even a change of attribute. Positions arrive counted
  // from 1, so 12;40 becomes row 11, column 39, and an H without parameters goes home.
  void csi(std::string_view params, char final) {
    wrap_pending = false;
    if (final == 'H') {
      const auto semi = params.find(';');
      row = params.empty() ? 0 : std::stoi(std::string(params.substr(0, semi))) - 1;
      col = params.empty() ? 0 : std::stoi(std::string(params.substr(semi + 1))) - 1;
    } else if (final == 'J') {
      clear();
    } else if (final == 'm') {
      current = params.empty() ? 0 : std::stoi(std::string(params));
    } else if (params == "?25") {
      cursor_visible = final == 'h';
    } else {
      ADD_FAILURE() << "unexpected sequence " << params << final;
    }
  }
};

// The writer passes move a row and column counted from 0. An attribute travels as a plain decimal,
// 0x17 as 23, which lets the terminal read it back exactly; these are not real colour codes.
FrameStrings test_strings(bool bottom_right_safe = true) {
  FrameStrings s;
  s.move = [](int r, int c) {
    return "\x1b[" + std::to_string(r + 1) + ';' + std::to_string(c + 1) + 'H';
  };
  s.clear = "\x1b[m\x1b[H\x1b[2J";
  s.hide_cursor = "\x1b[?25l";
  s.show_cursor = "\x1b[?25h";
  for (int a = 0; a < 256; ++a) s.attribute[a] = "\x1b[" + std::to_string(a) + 'm';
  s.bottom_right_safe = bottom_right_safe;
  return s;
}

// The cursor position is compared only while the cursor is visible. Column 81 stands for a pending
// wrap and is expected at column 80, index 79.
void expect_shows(const MiniTerminal& t, const TextPicture& p) {
  for (int r = 0; r < Screen::rows; ++r)
    for (int c = 0; c < Screen::cols; ++c) {
      const Cell& cell = p.cells[r * Screen::cols + c];
      ASSERT_EQ(t.glyph[r][c], cp866_glyph(cell.ch)) << "row " << r + 1 << " col " << c + 1;
      ASSERT_EQ(t.attr[r][c], cell.attr) << "row " << r + 1 << " col " << c + 1;
    }
  EXPECT_EQ(t.cursor_visible, p.cursor_visible);
  if (p.cursor_visible) {
    EXPECT_EQ(t.row, p.cursor_row - 1);
    EXPECT_EQ(t.col, std::min(p.cursor_col, Screen::cols) - 1);
  }
}

// Row and column count from 1, and each CP866 byte fills one cell. Row 25, column 75 is index 24 *
// 80 + 74 = 1994.
void put(TextPicture& p, int row, int col, std::string_view utf8, std::uint8_t attr) {
  for (char ch : to_cp866(utf8))
    p.cells[(row - 1) * Screen::cols + col++ - 1] = {static_cast<std::uint8_t>(ch), attr};
}

TextPicture sample() {
  TextPicture p;
  put(p, 1, 1, "┌──────────┐", 0x17);
  put(p, 2, 1, "│Демо пульт│", 0x17);
  put(p, 3, 1, "☺♥ ░▒▓ №", 0x8C);
  put(p, 25, 75, "конец", 0x4F);
  return p;
}

TEST(TerminalFrame, FirstFrameDrawsEveryCellAndAnUnchangedOneWritesNothing) {
  FrameWriter writer(test_strings());
  MiniTerminal t;
  const TextPicture p = sample();
  t.feed(writer.update(p));
  expect_shows(t, p);
  EXPECT_EQ(writer.update(p), "");
}

TEST(TerminalFrame, OnlyChangedCellsAndTheCursorAreWritten) {
  FrameWriter writer(test_strings());
  MiniTerminal t;
  TextPicture p = sample();
  t.feed(writer.update(p));
  put(p, 12, 40, "Ж", 0x1E);
  p.cursor_visible = true;
  p.cursor_row = 5;
  p.cursor_col = 81;  // wrap pending: shown at column 80
  const std::string bytes = writer.update(p);
  EXPECT_EQ(bytes.find("Демо"), std::string::npos);
  // One move, attribute and glyph plus the final move and the cursor switch take 28 bytes, so the
  // limit leaves no room for a redraw.
  EXPECT_LT(bytes.size(), 40u);
  t.feed(bytes);
  expect_shows(t, p);
  p.cursor_col = 3;  // the cursor alone moves
  t.feed(writer.update(p));
  expect_shows(t, p);
  p.cursor_visible = false;
  t.feed(writer.update(p));
  expect_shows(t, p);
}

TEST(TerminalFrame, RandomEditsKeepTheTerminalEqualToThePicture) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 random(866);
  for (const bool safe : {true, false}) {
    FrameWriter writer(test_strings(safe));
    MiniTerminal t;
    TextPicture p;
    for (int step = 0; step < 300; ++step) {
      const int edits = static_cast<int>(random() % 40);
      for (int e = 0; e < edits; ++e) {
        const std::size_t i = random() % p.cells.size();
        p.cells[i] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
      }
      p.cursor_visible = random() % 2;
      p.cursor_row = static_cast<int>(random() % 25) + 1;
      p.cursor_col = static_cast<int>(random() % 81) + 1;
      // At steps 50, 150 and 250 the terminal loses its contents. Without invalidate the writer
      // would send only the differences and leave the other cells undrawn.
      if (step % 100 == 50) {
        writer.invalidate();
        t.clear();
      }
      t.feed(writer.update(p));
      if (!safe) {  // the last cell is never written on a terminal that would scroll
        ASSERT_EQ(t.glyph[24][79], U'?');
        // Fills in the one cell the writer leaves out, so that expect_shows can compare the full
        // picture. The end of the step puts the mark back for the next check.
        t.glyph[24][79] = cp866_glyph(p.cells.back().ch);
        t.attr[24][79] = p.cells.back().attr;
      }
      // An ASSERT inside expect_shows leaves only that function; this wrapper stops the test at
      // the first bad step.
      ASSERT_NO_FATAL_FAILURE(expect_shows(t, p)) << "step " << step;
      t.glyph[24][79] = safe ? t.glyph[24][79] : U'?';
    }
  }
}

// Blank rows 1 and 3 remain as empty lines because text follows them. The bytes 0xFF and 0x00
// count as blanks and are dropped at the end of row 4, while 0x01 is kept as its glyph.
TEST(TerminalFrame, PlainTextDropsBlanksAtLineEndsAndBlankRowsAtTheEnd) {
  TextPicture p;
  put(p, 2, 3, "Итог: 5", 0x07);
  put(p, 4, 1, "\x01", 0x07);
  p.cells[3 * Screen::cols + 5] = {0xFF, 0x07};
  p.cells[3 * Screen::cols + 6] = {0x00, 0x07};
  EXPECT_EQ(picture_text(p), "\n  Итог: 5\n\n☺\n");
  EXPECT_EQ(picture_text(TextPicture{}), "");
}

// The notice wraps at blanks within the width (the last column left free), cuts a word wider
// than that, and stops at the last row.
TEST(TerminalFrame, SmallTerminalNoticeWrapsToTheTerminal) {
  const FrameStrings s = test_strings();
  const std::string start = s.clear + s.hide_cursor;
  struct Case {
    std::vector<std::string> notice;
    int cols, rows;
    std::string expected;
  };
  // Width counts characters, not UTF-8 bytes. At 5 columns 4 are usable, so the nine letters of
  // the third case split into 4, 4 and 1; in the last case two rows leave no place for the third
  // line.
  const Case cases[] = {
      {{"Окно меньше", "Too small"}, 40, 10, start + "\x1b[1;1HОкно меньше\x1b[2;1HToo small"},
      {{"Окно меньше 80×25 (сейчас 12×3)"},
       10,
       5,
       start + "\x1b[1;1HОкно\x1b[2;1Hменьше\x1b[3;1H80×25\x1b[4;1H(сейчас\x1b[5;1H12×3)"},
      {{"увеличьте"}, 5, 5, start + "\x1b[1;1Hувел\x1b[2;1Hичьт\x1b[3;1Hе"},
      {{"a b c d"}, 4, 2, start + "\x1b[1;1Ha b\x1b[2;1Hc d"},
      {{"one", "two", "three"}, 10, 2, start + "\x1b[1;1Hone\x1b[2;1Htwo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(small_terminal_frame(s, c.notice, c.cols, c.rows), c.expected) << c.expected;
}

}  // namespace
}  // namespace con
