// A plot of linklab in tmux, where the graphics screen is braille cells: the curve and the axes
// are visible as dots, the captions and hints stay text.
#include <gtest/gtest.h>

#include <sstream>

#include "console/cp866.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

// The instructor's road to the step response of the inertial link with k = 1 and t = 1.
const std::string kToStepPlot = std::string(LINKLAB_BIN) +
                                " --terminal --keys='101{Enter}tofe{Enter}{Space}{Enter}1{Enter}"
                                "1{Enter}x'";

std::vector<std::u32string> pane_rows(const std::string& utf8) {
  std::vector<std::u32string> rows;
  std::istringstream in(utf8);
  for (std::string line; std::getline(in, line);) {
    std::u32string row;
    for (std::size_t pos = 0; pos < line.size();) row += con::next_utf8(line, pos);
    rows.push_back(row);
  }
  return rows;
}

bool is_braille(char32_t c) { return c >= 0x2800 && c <= 0x28FF; }
bool is_block(char32_t c) { return c == U'█' || c == U'▀' || c == U'▄' || c == U'▌' || c == U'▐'; }

TEST(TerminalBrailleTmux, PlotShowsTheCurveInBrailleAndTheCaptionsAsText) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  tmux::Session s("env SDL_AUDIODRIVER=dummy " + kToStepPlot, e2e::fresh_dir());
  ASSERT_TRUE(s.wait_for("T0\n")) << s.screen();
  ASSERT_TRUE(s.wait_for("'+','-' - ")) << s.screen();
  const std::string screen = s.screen();
  const auto rows = pane_rows(screen);
  ASSERT_GE(rows.size(), 23u) << screen;

  // Row 15 holds the x axis (y = 200, the second dot row of its cells) from x = 20 to 420:
  // dots 2 and 5, with the ticks at x = 120, 220, 320 (y 199-203) adding their column's dots
  // above and below; then the arrow head (lines to 415,197 and 415,203) and the caption.
  std::u32string axis;
  for (int col = 4; col <= 50; ++col) {
    const int x = col * 8;
    const bool tick_left = x == 120 || x == 320, tick_right = x + 4 == 220;
    axis += tick_left ? U'\u2817' : tick_right ? U'\u283A' : U'\u2812';
  }
  axis += U"\u283A\u2813T0";
  ASSERT_GE(rows[14].size(), 4u + axis.size()) << screen;
  EXPECT_EQ(rows[14].substr(4), axis) << screen;

  // The y axis (x = 20: the right dot column of column 3) runs up rows 5-14.
  for (int row = 5; row <= 14; ++row) {
    ASSERT_GE(rows[row - 1].size(), 3u) << row << "\n" << screen;
    EXPECT_EQ(rows[row - 1].substr(0, 3), U"  \u28B8") << row << "\n" << screen;
  }
  // Above the axis, every column the curve spans has its dots, never lower than to its left:
  // the step response rises and levels off.
  int last_top = 14;
  for (int col = 4; col <= 50; ++col) {
    int top = 0;
    for (int row = 14; row >= 4; --row) {
      const std::u32string& r = rows[row - 1];
      if (static_cast<int>(r.size()) > col && is_braille(r[col])) top = row;
    }
    ASSERT_NE(top, 0) << "column " << col << "\n" << screen;
    EXPECT_LE(top, last_top) << "column " << col << "\n" << screen;
    last_top = top;
  }
  EXPECT_LT(last_top, 10) << screen;

  // Captions and hints are text.
  EXPECT_EQ(rows[2], U" H(T0)") << screen;
  EXPECT_EQ(rows[21].find(U"'Enter' - "), 39u) << screen;
  EXPECT_EQ(rows[22].find(U"'+','-' - "), 39u) << screen;
  for (int row : {22, 23})
    EXPECT_TRUE(std::none_of(rows[row - 1].begin(), rows[row - 1].end(), is_braille)) << screen;

  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  EXPECT_EQ(s.stty_after(), s.stty_before());
  EXPECT_EQ(s.query("#{alternate_on}"), "0");
}

// The Linux console's fonts have no braille: there the plot is drawn in CP866 block characters.
TEST(TerminalBrailleTmux, OnTheLinuxConsoleThePlotIsDrawnInBlockCharacters) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  tmux::Session s("env SDL_AUDIODRIVER=dummy TERM=linux " + kToStepPlot, e2e::fresh_dir());
  ASSERT_TRUE(s.wait_for("T0\n")) << s.screen();
  ASSERT_TRUE(s.wait_for("'+','-' - ")) << s.screen();
  const std::string screen = s.screen();
  const auto rows = pane_rows(screen);
  ASSERT_GE(rows.size(), 23u) << screen;
  // The x axis (y = 200, in the upper half of row 15's cells) from x = 20 to 420.
  ASSERT_GE(rows[14].size(), 50u) << screen;
  for (int col = 4; col <= 50; ++col) EXPECT_TRUE(is_block(rows[14][col])) << col << "\n" << screen;
  // The y axis in column 3 (x = 20, its right half) up rows 5-14; the curve above the axis.
  for (int row = 5; row <= 14; ++row) {
    ASSERT_GE(rows[row - 1].size(), 3u) << row << "\n" << screen;
    EXPECT_EQ(rows[row - 1][2], U'▐') << row << "\n" << screen;
  }
  int curve = 0;
  for (int row = 4; row <= 13; ++row)
    for (std::size_t col = 3; col < rows[row - 1].size(); ++col)
      curve += is_block(rows[row - 1][col]);
  EXPECT_GT(curve, 40) << screen;
  for (const auto& row : rows)
    EXPECT_TRUE(std::none_of(row.begin(), row.end(), is_braille)) << screen;
  EXPECT_EQ(rows[2], U" H(T0)") << screen;
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

}  // namespace
