// The console's visible conventions, checked on the screen model.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/errors.h"
#include "console/single.h"
#include "fake_device.h"

namespace {

using con::Console;
using con::ConsoleStyle;
using test::FakeDevice;
using test::row_text;

// The device must stay declared before the console, because members are built in that order and c
// is constructed from it. Rows and columns count from 1.
struct ConsoleTest : ::testing::Test {
  FakeDevice device;
  Console c{device, ConsoleStyle{}};
  const con::Screen& s() { return c.screen(); }
  void at(int row, int col) {
    EXPECT_EQ(s().cursor_row, row);
    EXPECT_EQ(s().cursor_col, col);
  }
};

TEST_F(ConsoleTest, AFramedLineThatDoesNotFitStartsOnTheNextRow) {
  c.locate(3, 20);
  // Each frame character takes three bytes in UTF-8, so the string has 76 bytes but 72 columns.
  // The fit must be judged in characters: from column 20 it would end at column 91, so the whole
  // item moves to row 4 and leaves the cursor at column 73.
  const std::string frame = "│" + std::string(70, 'x') + "│";  // 72 characters
  c.print_text(frame);
  EXPECT_EQ(row_text(s(), 3), "");
  EXPECT_EQ(row_text(s(), 4).substr(0, 6), "│xxx");
  at(4, 73);
  // An item longer than a row is written where it stands and wraps.
  c.locate(10, 5);
  c.print_text(std::string(85, 'y'));
  // Columns 5 to 80 take 76 of the 85 characters, and the other 9 wrap.
  EXPECT_EQ(row_text(s(), 10), std::string(4, ' ') + std::string(76, 'y'));
  EXPECT_EQ(row_text(s(), 11), std::string(9, 'y'));
}

TEST_F(ConsoleTest, EightyCharactersThenALineEndLeaveNoEmptyRow) {
  c.print_text(std::string(80, 'a'));
  // Column 81 means that the row is full but the cursor has not moved on yet. The line end then
  // only completes that move; wrapping at once would make it skip row 2.
  at(1, 81);
  c.print_newline();
  at(2, 1);
  c.print_text("b");
  c.print_text(std::string(79, 'c'));
  c.print_text("d");  // passes column 80: the next row
  EXPECT_EQ(row_text(s(), 3), "d");
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRowsOneTo24AndLeavesRow25) {
  c.locate(1, 1);
  c.print_text("top");
  c.locate(2, 1);
  c.print_text("second");
  c.locate(25, 1);
  c.print_text("bottom");
  c.locate(24, 1);
  c.print_text("last");
  // Row 24 is the last row of the default scrolling area, so the text moves up and the cursor
  // stays on row 24 instead of entering row 25.
  c.print_newline();
  EXPECT_EQ(row_text(s(), 1), "second");
  EXPECT_EQ(row_text(s(), 23), "last");
  EXPECT_EQ(row_text(s(), 24), "");
  EXPECT_EQ(row_text(s(), 25), "bottom");
  at(24, 1);
}

TEST(ConsoleScroll, WholeScreenScrollsWhenTheAreaIs25Rows) {
  FakeDevice device;
  // With the area extended to 25 rows, the line end on row 25 scrolls everything, and "top" is
  // lost from row 1.
  Console c(device, ConsoleStyle{.scroll_bottom = 25, .item_layout = false});
  c.print_text("top");
  c.locate(25, 1);
  c.print_text("bottom");
  c.print_newline();
  EXPECT_EQ(row_text(c.screen(), 24), "bottom");
  EXPECT_EQ(row_text(c.screen(), 25), "");
  EXPECT_EQ(row_text(c.screen(), 1), "");
}

TEST_F(ConsoleTest, AttributesBlinkAboveFifteenAndTakeTheBackgroundModuloEight) {
  c.set_color(28, 9);  // blinking light red on blue
  c.print_text("x");
  // 28 is 16 + 12: the 16 becomes the blink bit 0x80 and 12 the low digit C. Background 9 modulo 8
  // is 1, which adds 0x10, giving 0x9C.
  EXPECT_EQ(s().cell(1, 1).attr, 0x9C);
  c.set_color(std::nullopt, 0);  // keeps the foreground
  c.print_text("y");
  EXPECT_EQ(s().cell(1, 2).attr, 0x8C);
  c.set_color(7, 1);
  c.clear_screen();
  // Clearing fills every cell down to the last corner with the current colours: background 1 and
  // foreground 7 make 0x17.
  EXPECT_EQ(s().cell(25, 80).attr, 0x17);
  at(1, 1);
}

TEST_F(ConsoleTest, ZonesAndTabsWriteBlanksAndMoveToTheNextRowPastTheEnd) {
  c.set_color(7, 1);
  c.print_text("ab");
  // Zones are 14 columns wide and start at 1, 15, 29, 43, 57 and 71. The skipped columns are
  // written as blanks in the current colours, which the attribute at column 5 shows.
  c.print_zone();
  at(1, 15);
  EXPECT_EQ(s().cell(1, 5).attr, 0x17);
  c.locate(1, 57);
  c.print_zone();  // the zone at 71 would leave fewer than 14 columns
  at(2, 1);
  c.locate(3, 40);
  c.print_tab(30);  // already past: next row, then column 30
  at(4, 30);
  // A tab to the column where the cursor already stands moves nothing; only a column already
  // passed leads to the next row.
  c.print_tab(30);
  at(4, 30);
  c.locate(5, 1);
  c.print_text(std::string(80, 'z'));
  // The full row left the cursor at column 81, past column 10, so the tab goes to row 6.
  c.print_tab(10);
  at(6, 10);
}

TEST_F(ConsoleTest, NumbersFollowTheLayoutRuleWithTheirBlanks) {
  c.locate(1, 77);
  c.print_number(-3.5);  // "-3.5 " is five characters: does not fit at 77
  EXPECT_EQ(row_text(s(), 2), "-3.5");
  // The blank after the number counts for the fit and is written too, so the cursor stands at 6,
  // not 5.
  at(2, 6);
}

TEST(LineInput, EditingKeysEchoAndTheQuestionMark) {
  FakeDevice device("12{Backspace}3{Left}4x{Tab}{Right}{Home}{Del}{F1}{Ctrl+B}{Enter}");
  Console c(device, ConsoleStyle{});
  // Backspace and Left both delete, so the line goes 12, 1, 13, 1, 14x. The later editing and
  // function keys change nothing, and the number is read from the leading digits, leaving out the
  // x.
  EXPECT_EQ(c.input_number("k="), 14);
  EXPECT_EQ(row_text(c.screen(), 1), "k=? 14x");
  EXPECT_EQ(c.screen().cursor_row, 2);
  EXPECT_EQ(device.waits, 1);  // one wait per line input
  device.type("abc{Esc}de, f{Enter}");
  // Esc erases abc. The value ends at the comma, although the screen keeps the whole typed line.
  EXPECT_EQ(c.input_text("", false), "de");
  EXPECT_EQ(row_text(c.screen(), 2), "de, f");
}

TEST(LineInput, BackspaceAndEscReachBackAcrossAWrappedRow) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  c.locate(24, 70);
  device.type(
      "0123456789abcdef{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{"
      "Backspace}X{Enter}");
  // Columns 70 to 80 take the first 11 characters, and the other 5 wrap and scroll the screen.
  // Seven deletions remove those 5 and then 2 from the row above, leaving 012345678 before the X.
  EXPECT_EQ(c.input_text("", false), "012345678X");
  // The echo wrapped on row 24 and scrolled; deleting went back onto the first row.
  EXPECT_EQ(row_text(c.screen(), 23), std::string(69, ' ') + "012345678X");
  EXPECT_EQ(row_text(c.screen(), 24), "");
  c.locate(24, 75);
  device.type("abcdefghij{Esc}Q{Enter}");
  // The wrap scrolls once more, which lifts the earlier line from row 23 to row 22. Esc must
  // therefore erase from the scrolled position of the start, row 23 column 75, and not from row
  // 24.
  EXPECT_EQ(c.input_text("", false), "Q");
  EXPECT_EQ(row_text(c.screen(), 22), std::string(69, ' ') + "012345678X");
  EXPECT_EQ(row_text(c.screen(), 23), std::string(74, ' ') + "Q");
}

TEST(LineInput, TakesAtMost255Characters) {
  FakeDevice device(std::string(300, '7') + "{Enter}");
  Console c(device, ConsoleStyle{});
  const std::string line = c.input_text("", false);
  // Characters beyond the limit are dropped, yet Enter is still accepted and ends the line.
  EXPECT_EQ(line.size(), 255u);
}

TEST(LineInput, BackspaceAtTheStartDoesNothing) {
  FakeDevice device("{Backspace}{Backspace}5{Enter}");
  Console c(device, ConsoleStyle{});
  c.print_text("ab");
  EXPECT_EQ(c.input_number("", false), 5);
  // Deleting stops where the input began, so text printed before it stays.
  EXPECT_EQ(row_text(c.screen(), 1), "ab5");
}

TEST(LineInput, LineBufferRulesRecallThePreviousLine) {
  FakeDevice device("{Ctrl+D}{Ctrl+D}{Ctrl+F}{Ctrl+S}{Enter}");
  Console c(device, ConsoleStyle{});
  con::LineEditRules rules{.max_length = 126,
                           .left_deletes = false,
                           .ctrl_s_deletes = true,
                           .ctrl_a_erases = true,
                           .recall_keys = true};
  // Each Ctrl+D copies one character of the previous line, Ctrl+F copies the rest, and Ctrl+S
  // deletes the last one: h, he, hello, hell.
  EXPECT_EQ(c.read_line(rules, "hello"), "hell");
  device.type("xy{Ctrl+A}z{Left}{Enter}");
  // Ctrl+A drops xy. Left has no effect here because left_deletes is false.
  EXPECT_EQ(c.read_line(rules, ""), "z");
}

TEST(Keys, ReadKeysAndPollKeyGiveCharactersAndScanCodes) {
  FakeDevice device("a{Up}{Enter}{Down}{Esc}");
  Console c(device, ConsoleStyle{});
  // A key without a character gives two bytes, a zero and its scan code. Only the zero of Up fits
  // into the count of 2, and its scan code is discarded: the next poll gives Enter. The explicit
  // length is needed because a plain C string would end at the zero.
  EXPECT_EQ(c.read_keys(2), std::string("a\0", 2));
  EXPECT_EQ(c.poll_key(), "\r");
  EXPECT_EQ(c.poll_key(), std::string("\0P", 2));
  EXPECT_EQ(c.poll_key(), "\x1b");
  // An empty string means that no key is waiting; polling does not block.
  EXPECT_EQ(c.poll_key(), "");
}

TEST(Keys, CtrlBreakEndsTheRunWith255AndEchoesWhenAsked) {
  FakeDevice device("12{Ctrl+Break}");
  Console c(device, ConsoleStyle{.echo_break = true});
  try {
    c.input_number();
    FAIL();
  } catch (const con::ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
  }
  // The break is echoed behind what was typed so far, and the cursor then moves to a new row.
  EXPECT_EQ(row_text(c.screen(), 1), "? 12^C");
  EXPECT_EQ(c.screen().cursor_row, 2);
}

TEST(Keys, CtrlBreakTypedAheadOfKeysEndsTheRunAtTheNextScreenOperation) {
  // Typed during a pause, with keys waiting: the run ends as the pause ends, before they are read.
  FakeDevice device("abc");
  device.break_in_pause = true;
  Console c(device, ConsoleStyle{.echo_break = true});
  c.print_text("x");
  try {
    c.delay(1);
    FAIL();
  } catch (const con::ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
  }
  EXPECT_EQ(row_text(c.screen(), 1), "x^C");
  // The break overtakes the waiting keys, so all three are still queued.
  EXPECT_EQ(device.keys.size(), 3u);
  // Typed while the program computed: at the next screen shown.
  FakeDevice busy("abc");
  Console d(busy, ConsoleStyle{});
  busy.break_typed = true;
  // A key is ready, but the break must be noticed before it is taken, or the count below would be
  // 2.
  EXPECT_THROW(d.read_keys(1), con::ProgramExit);
  EXPECT_EQ(busy.keys.size(), 3u);
}

TEST(ScreenModes, SwitchingClearsAndSetsColoursOnlyWhenTheModeChanges) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  c.set_color(3, 1);
  c.print_text("old");
  c.set_screen_mode(0);  // the starting text mode counts as different
  EXPECT_EQ(row_text(c.screen(), 1), "");
  EXPECT_EQ(c.foreground(), 7);
  c.set_color(3, 1);
  c.print_text("kept");
  // The mode is the same as the current one this time, so neither the text nor the colours are
  // touched.
  c.set_screen_mode(0);
  EXPECT_EQ(row_text(c.screen(), 1), "kept");
  EXPECT_EQ(c.foreground(), 3);
  c.set_screen_mode(9);
  EXPECT_EQ(c.foreground(), 15);
  // The 80 by 25 text cells of 8 x 14 pixels cover exactly this area.
  EXPECT_EQ(c.screen().pixels.size(), 640u * 350u);
  c.locate(2, 2);
  c.print_text("A");
  EXPECT_EQ(c.screen().cell(2, 2).attr, 0x0F);
  EXPECT_EQ(c.screen().cell(1, 1).attr, 0x07);
  // The glyph is drawn in its 8 x 14 cell on black.
  int lit = 0;
  // Row 2, column 2 counted from 1 is the pixel block from (8, 14) to (15, 27). The count only
  // asks for a visible glyph and does not fix its shape.
  for (int y = 14; y < 28; ++y)
    for (int x = 8; x < 16; ++x) lit += c.screen().pixel(x, y) == 15;
  EXPECT_GT(lit, 10);
  FakeDevice d2;
  Console detector_like(d2, ConsoleStyle{.graphics_text_colour = 7});
  detector_like.set_screen_mode(9);
  EXPECT_EQ(detector_like.foreground(), 7);
  EXPECT_THROW(detector_like.set_screen_mode(2), con::RuntimeError);
}

TEST(Graphics, PointsAndLinesRoundHalfToEvenSkipOffScreenAndFailBeyondRange) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  EXPECT_THROW(c.plot_point(1, 1), con::RuntimeError);  // text mode
  c.set_screen_mode(9);
  c.plot_point(2.5, 3.5);  // to (2, 4)
  EXPECT_EQ(c.screen().pixel(2, 4), 15);
  EXPECT_EQ(c.screen().pixel(3, 3), 0);
  c.plot_point(-1, 5);
  // The last column is 639, so 640 is just outside, while 349.4 rounds to the last row, 349.
  // Points off the screen are skipped silently.
  c.plot_point(640, 349.4);
  c.plot_point(32767, -32768);  // off screen, no error
  try {
    // This rounds to -32769, outside the sixteen-bit range, so it is an overflow and not merely a
    // point off the screen.
    c.plot_point(10, -32768.6);
    FAIL();
  } catch (const con::RuntimeError& e) {
    EXPECT_EQ(e.number, 6);
  }
  c.draw_line(10, 10, 20, 10, 4);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(c.screen().pixel(x, 10), 4);
  EXPECT_EQ(c.foreground(), 15);  // a given colour changes nothing else
  c.draw_line_to(20, 15);         // from the end of the last line
  for (int y = 10; y <= 15; ++y) EXPECT_EQ(c.screen().pixel(20, y), 15);
  // The last argument turns the two points into opposite corners of a box. Only the outline is
  // drawn: one point on each side is lit and (105, 103) inside stays 0.
  c.draw_line(100, 100, 110, 105, 12, true);
  EXPECT_EQ(c.screen().pixel(100, 103), 12);
  EXPECT_EQ(c.screen().pixel(110, 103), 12);
  EXPECT_EQ(c.screen().pixel(105, 100), 12);
  EXPECT_EQ(c.screen().pixel(105, 105), 12);
  EXPECT_EQ(c.screen().pixel(105, 103), 0);
  c.draw_line(-1000, 5, 1000, 5, 2);  // clipped to the screen
  EXPECT_EQ(c.screen().pixel(0, 5), 2);
  EXPECT_EQ(c.screen().pixel(639, 5), 2);
  c.xor_pixel(0, 5, 3);
  // Colour 2 combined with 3 by exclusive or gives 1.
  EXPECT_EQ(c.screen().pixel(0, 5), 1);
  c.clear_screen();
  EXPECT_EQ(c.screen().pixel(0, 5), 0);
}

TEST(Graphics, ScrollingMovesThePixelsOfTheArea) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  c.set_screen_mode(9);
  c.plot_point(5, 14 + 3);       // in text row 2
  c.plot_point(5, 24 * 14 + 3);  // in row 25, outside the area
  c.locate(24, 1);
  c.print_newline();
  // One text row is 14 pixels high, so the point at y = 17 moves to 3. The point in row 25, at y =
  // 339, stays where it is.
  EXPECT_EQ(c.screen().pixel(5, 3), 15);
  EXPECT_EQ(c.screen().pixel(5, 17), 0);
  EXPECT_EQ(c.screen().pixel(5, 24 * 14 + 3), 15);
}

TEST(TimeAndSound, DelaysAndTunesWaitOnTheDevice) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  c.delay(0.03);
  c.play_tune("o3l8CDE");
  // Only the delay advances the fake clock; the tune is recorded as notes and counts as the second
  // wait.
  EXPECT_NEAR(device.clock, 0.03, 1e-12);
  ASSERT_EQ(device.notes.size(), 3u);
  EXPECT_NEAR(device.notes[0].frequency_hz, 261.63, 0.01);
  EXPECT_NEAR(device.notes[2].frequency_hz, 329.63, 0.01);
  EXPECT_DOUBLE_EQ(device.notes[0].seconds, 0.25);
  EXPECT_EQ(device.waits, 2);
}

TEST(Chance, RandomUnitIsInRangeAndRepeatsForTheSameSeed) {
  FakeDevice device;
  Console a(device, ConsoleStyle{}), b(device, ConsoleStyle{});
  a.randomize(36000);
  b.randomize(36000);
  for (int i = 0; i < 1000; ++i) {
    const double r = a.random_unit();
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
    // The two consoles draw in turn and still agree, so each must keep its own sequence; a shared
    // one would give them different values.
    EXPECT_EQ(r, b.random_unit());
    // The value survives narrowing, so it is exactly a single although it is returned as a double.
    EXPECT_EQ(r, static_cast<float>(r));
  }
  b.randomize(36001);
  a.randomize(36000);
  EXPECT_NE(a.random_unit(), b.random_unit());
}

TEST(ErrorReport, WrittenOnANewRowInLightGrey) {
  FakeDevice device;
  Console c(device, ConsoleStyle{});
  c.set_color(12, 1);
  c.print_text("partial");
  EXPECT_EQ(c.report_runtime_error(11, 120), "Error 11  at pgm-ctr: 120");
  EXPECT_EQ(row_text(c.screen(), 2), "Error 11  at pgm-ctr: 120");
  // Only the foreground digit is compared, which shows that the report does not use the colour 12
  // set before; the background is left open.
  EXPECT_EQ(c.screen().cell(2, 1).attr & 15, 7);
  FakeDevice d2;
  Console sixteen(d2, ConsoleStyle{.number_format = con::NumberFormat::sixteen_digits});
  EXPECT_EQ(sixteen.report_runtime_error(53, 7), "Error 53  at pgm-ctr: 7");
}

}  // namespace
