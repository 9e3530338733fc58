/*
 * Keeps a model of the screen (character cells, and in mode 9 a pixel picture as well) and turns
 * print, input, sound and drawing calls into changes of that model. Printed text goes through
 * put_item and put_byte, which place the cell, paint its glyph in mode 9 and pass the byte to the
 * device's transcript. Nothing becomes visible until the model is presented, which input, delays
 * and tunes do before they start. A Ctrl+Break, whether read as a key or found after a present,
 * ends in take_key, which throws ProgramExit. Cursor, colours and the scroll count are shared by
 * printing and line editing, so cells must be written through these helpers.
 */
#include "console.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cp866.h"
#include "errors.h"
#include "font_8x14.h"
#include "line_input.h"
#include "line_raster.h"
#include "single.h"
#include "tune.h"

namespace con {
namespace {

// Attribute of cells blanked in mode 9. It does not follow the current colours; the background
// colour goes into the pixels instead.
constexpr std::uint8_t unwritten_graphics_attr = 0x07;

// A pixel coordinate: the nearest whole number, a half to the even neighbour; outside
// -32768..32767 is overflow.
int pixel_coordinate(double v) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // Written as a negated range test so that NaN, which fails both comparisons, is an error too and
  // never reaches the cast.
  if (!(r >= -32768 && r <= 32767)) raise_error(6);
  return static_cast<int>(r);
}

bool on_screen(int x, int y) { return x >= 0 && x < Screen::width && y >= 0 && y < Screen::height; }

}  // namespace

Console::Console(Device& device, ConsoleStyle style) : device_(device), style_(style) {}

std::uint8_t Console::current_attribute() const {
  // In mode 9 a cell stores just its foreground colour; the background is left out, as draw_cell
  // paints 0 behind the glyph.
  if (screen_.graphics()) return static_cast<std::uint8_t>(fg_ & 15);
  return make_attribute(fg_, bg_);
}

// ---- text output ----

void Console::draw_cell(int row, int col) {
  if (!screen_.graphics()) return;
  const Cell& c = screen_.cell(row, col);
  const std::uint8_t fg = c.attr & 15;
  for (int y = 0; y < Screen::cell_height; ++y) {
    const std::uint8_t bits = font_8x14[c.ch][y];
    // Rows and columns count from 1, the pixel array from 0: row 2, column 3 starts at 14 * 640 +
    // 2 * 8 = 8976.
    std::uint8_t* line = &screen_.pixels[((row - 1) * Screen::cell_height + y) * Screen::width +
                                         (col - 1) * Screen::cell_width];
    // The whole cell is overwritten, so any drawing beneath a character is lost, and a space
    // erases.
    for (int x = 0; x < Screen::cell_width; ++x) line[x] = (bits & (0x80 >> x)) ? fg : 0;
  }
}

// Blanks whole rows, both ends included. Cells and pixels are cleared together, since draw_cell
// later repaints from the cells.
void Console::clear_cells(int first_row, int last_row) {
  const Cell blank{' ', screen_.graphics() ? unwritten_graphics_attr : current_attribute()};
  for (int row = first_row; row <= last_row; ++row)
    for (int col = 1; col <= Screen::cols; ++col) screen_.cell(row, col) = blank;
  if (screen_.graphics()) {
    auto first = screen_.pixels.begin() + (first_row - 1) * Screen::cell_height * Screen::width;
    auto last = screen_.pixels.begin() + last_row * Screen::cell_height * Screen::width;
    std::fill(first, last, static_cast<std::uint8_t>(bg_ & 7));
  }
}

void Console::clear_screen() {
  clear_cells(1, Screen::rows);
  screen_.data.reset();
  screen_.cursor_row = 1;
  screen_.cursor_col = 1;
}

void Console::scroll_up() {
  const int bottom = style_.scroll_bottom;
  // Moves rows 2 to `bottom` up by one; rows below the scrolling area stay. The ranges overlap,
  // which std::copy allows because the destination starts before the source.
  std::copy(screen_.cells.begin() + Screen::cols, screen_.cells.begin() + bottom * Screen::cols,
            screen_.cells.begin());
  if (screen_.graphics()) {
    const std::size_t band = Screen::cell_height * Screen::width;
    std::copy(screen_.pixels.begin() + band, screen_.pixels.begin() + bottom * band,
              screen_.pixels.begin());
  }
  clear_cells(bottom, bottom);
  // Lets read_line work out where a character echoed before the scroll is now.
  ++scroll_count_;
}

void Console::new_row() {
  screen_.cursor_col = 1;
  // With scroll_bottom 24, leaving row 24 scrolls and the cursor stays on row 24. On row 25, below
  // the area, nothing scrolls and just the column goes back to 1.
  if (screen_.cursor_row == style_.scroll_bottom)
    scroll_up();
  else if (screen_.cursor_row < Screen::rows)
    ++screen_.cursor_row;
}

void Console::put_byte(std::uint8_t ch) {
  // The wrap waits for the next byte: after column 80 is written the cursor rests at 81, so
  // filling a row does not scroll by itself. A wrap calls new_row directly, so the transcript gets
  // no line end for it.
  if (screen_.cursor_col > Screen::cols) new_row();
  screen_.cell(screen_.cursor_row, screen_.cursor_col) = Cell{ch, current_attribute()};
  draw_cell(screen_.cursor_row, screen_.cursor_col);
  ++screen_.cursor_col;
  const char c = static_cast<char>(ch);
  device_.transcript(std::string_view(&c, 1));
}

void Console::put_item(std::string_view cp866) {
  const int length = static_cast<int>(cp866.size());
  // At column 75 an item of 6 bytes ends at 80 and stays, while one of 7 would end at 81 and moves
  // down. An item longer than a row starts where it is and wraps byte by byte.
  if (style_.item_layout && screen_.cursor_col + length - 1 > Screen::cols &&
      length <= Screen::cols)
    new_row();
  for (char c : cp866) put_byte(static_cast<std::uint8_t>(c));
}

void Console::print_text(std::string_view utf8) { put_item(to_cp866(utf8)); }
void Console::print_bytes(std::string_view cp866) { put_item(cp866); }

void Console::print_newline() {
  new_row();
  device_.transcript("\n");
}

void Console::set_color(std::optional<int> foreground, std::optional<int> background) {
  if (foreground) fg_ = *foreground & 31;
  if (background) bg_ = *background & 7;
}

void Console::locate(int row, int col) {
  if (row < 1 || row > Screen::rows || col < 1 || col > Screen::cols) raise_error(5);
  screen_.cursor_row = row;
  screen_.cursor_col = col;
}

void Console::print_number(double value) { put_item(format_number(value, style_.number_format)); }

void Console::print_zone() {
  const int col = std::min(screen_.cursor_col, Screen::cols + 1);
  // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. From column 20 the next is (19 /
  // 14 + 1) * 14 + 1 = 29; from 57 it would be 71, whose 14 columns do not fit in 80, so a new
  // line starts.
  const int next = ((col - 1) / 14 + 1) * 14 + 1;
  if (next + 13 > Screen::cols) {
    print_newline();
    return;
  }
  while (screen_.cursor_col < next) put_byte(' ');
}

void Console::print_tab(int col) {
  col = std::clamp(col, 1, Screen::cols);
  // When the cursor is already past the column, the padding is done on the next row.
  if (screen_.cursor_col > col) print_newline();
  while (screen_.cursor_col < col) put_byte(' ');
}

// ---- input ----

Key Console::take_key(std::optional<Key> key) {
  if (key && key->ctrl_break) {
    if (style_.echo_break) {
      put_item("^C");
      print_newline();
    }
    // The last picture is shown with the cursor hidden, and with the "^C" if echoed, before the
    // exception unwinds the program.
    screen_.cursor_visible = false;
    refresh();
    throw ProgramExit(exit_break, "");
  }
  return key.value_or(Key{});
}

void Console::show(bool wait_point) {
  device_.present(screen_, wait_point);
  check_break();
}

void Console::check_break() {
  // Handles a break the device noted outside next_key, such as during a pause or a tune, by the
  // same path as a typed one.
  if (device_.take_break()) take_key(key_break);
}

Key Console::wait_key() { return take_key(device_.next_key(std::nullopt)); }

std::string Console::read_line(const LineEditRules& rules, std::string_view previous) {
  screen_.cursor_visible = true;
  wait_point();
  std::string line;
  // Where each typed character was echoed, and the scroll count then: deleting goes back to
  // exactly that cell, also across a row the echo wrapped onto and after the area scrolled.
  struct Echo {
    int row, col;
    std::uint64_t scrolls;
  };
  std::vector<Echo> echoes;
  auto delete_last = [&] {
    if (line.empty()) return;
    const Echo e = echoes.back();
    echoes.pop_back();
    line.pop_back();
    // A character echoed on row 24 at scroll count 3 is on row 22 once the count is 5. Below 1 it
    // has scrolled off: it leaves the line, but no cell is touched.
    const int row = e.row - static_cast<int>(scroll_count_ - e.scrolls);
    if (row >= 1) {
      screen_.cell(row, e.col) = Cell{' ', current_attribute()};
      draw_cell(row, e.col);
      screen_.cursor_row = row;
      screen_.cursor_col = e.col;
    }
  };
  auto type = [&](std::uint8_t ch) {
    if (line.size() >= rules.max_length) return;
    line.push_back(static_cast<char>(ch));
    put_byte(ch);
    // Recorded after put_byte, which may wrap or scroll first; the cell just written is the one
    // left of the cursor.
    echoes.push_back({screen_.cursor_row, screen_.cursor_col - 1, scroll_count_});
  };
  for (;;) {
    const Key key = wait_key();
    if (key.ch == 13) break;
    if (key.ch == 8 || (rules.ctrl_s_deletes && key.ch == 19) ||
        (rules.left_deletes && key.ch == 0 && key.scan == scan::left)) {
      delete_last();
    } else if (key.ch == 27 || (rules.ctrl_a_erases && key.ch == 1)) {
      while (!line.empty()) delete_last();
    } else if (rules.recall_keys && key.ch == 4) {
      // Recall goes by position: with "12.5" as the previous line and "3" typed, Ctrl+D adds "2".
      if (previous.size() > line.size()) type(static_cast<std::uint8_t>(previous[line.size()]));
    } else if (rules.recall_keys && key.ch == 6) {
      for (std::size_t i = line.size(); i < previous.size(); ++i)
        type(static_cast<std::uint8_t>(previous[i]));
    } else if (key.ch >= 32) {
      type(key.ch);
    }
    refresh();
  }
  screen_.cursor_visible = false;
  print_newline();
  return line;
}

std::string Console::prompted_line(std::string_view prompt_utf8, bool question_mark) {
  std::string prompt = to_cp866(prompt_utf8);
  if (question_mark) prompt += "? ";
  // Prompt and question mark go out as one item, so the item layout cannot split them over two
  // rows.
  if (!prompt.empty()) put_item(prompt);
  return read_line(LineEditRules{});
}

std::string Console::input_text(std::string_view prompt_utf8, bool question_mark) {
  return parse_input_text(prompted_line(prompt_utf8, question_mark));
}

double Console::input_number(std::string_view prompt_utf8, bool question_mark) {
  return parse_input_number(prompted_line(prompt_utf8, question_mark));
}

std::string Console::read_keys(int count) {
  wait_point();
  std::string keys;
  for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(wait_key().ch));
  return keys;
}

std::string Console::poll_key() {
  wait_point();
  const auto key = device_.next_key(std::chrono::milliseconds(33));
  if (!key) return {};
  const Key k = take_key(key);
  if (k.ch != 0) return std::string(1, static_cast<char>(k.ch));
  // The two-element list keeps the leading zero byte; a C string would end there. The length tells
  // a scan code from a character.
  return std::string{'\0', static_cast<char>(k.scan)};
}

// ---- time, sound, chance ----

void Console::delay(double seconds) {
  wait_point();
  device_.pause(seconds);
  check_break();
}

void Console::play_tune(std::string_view music) {
  wait_point();
  device_.play(parse_music(music));
  check_break();
}

void Console::randomize(double seed) {
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  // Mix the seed's bits so that neighbouring seeds start far apart.
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  // The state must not be zero, as xorshift would then yield zero for ever. Seed 0 mixes to 0 and
  // so becomes 1; the first draw turns that into 270369, giving 1056 / 16777216.
  random_state_ = static_cast<std::uint32_t>(bits) | 1u;
}

double Console::random_unit() {
  // xorshift32; 24 bits of each draw give a value in [0, 1) exact in single precision.
  random_state_ ^= random_state_ << 13;
  random_state_ ^= random_state_ >> 17;
  random_state_ ^= random_state_ << 5;
  return static_cast<double>(random_state_ >> 8) / 16777216.0;
}

double Console::seconds_since_midnight() { return device_.seconds_since_midnight(); }

// ---- graphics ----

void Console::set_screen_mode(int mode) {
  if (mode != 0 && mode != 9) raise_error(5);
  // Asking for the current mode again keeps picture and colours, except at the start, when even
  // mode 0 does a full reset.
  if (!start_mode_ && mode == screen_.mode) return;
  if (mode == 9 && !device_.has_graphics()) raise_error(5);
  start_mode_ = false;
  // Mode and pixel buffer must be set before clear_screen, which checks the mode and fills the
  // pixels; the colours are reset first so that it clears to black.
  screen_.mode = mode;
  if (mode == 9)
    screen_.pixels.assign(Screen::width * Screen::height, 0);
  else
    screen_.pixels.clear();
  fg_ = 7;
  bg_ = 0;
  clear_screen();
  if (mode == 9) fg_ = style_.graphics_text_colour;
}

void Console::restore_start_mode() {
  if (screen_.mode != 9) return;
  set_screen_mode(0);
  // set_screen_mode has just dropped the flag; setting it again makes the next request for mode 0
  // a full reset.
  start_mode_ = true;
}

void Console::set_pixel_clipped(int x, int y, int colour) {
  if (on_screen(x, y)) screen_.pixel(x, y) = static_cast<std::uint8_t>(colour & 15);
}

void Console::line_pixels(int x1, int y1, int x2, int y2, int colour) {
  for_each_line_pixel(x1, y1, x2, y2, [&](int x, int y) { set_pixel_clipped(x, y, colour); });
}

void Console::plot_point(double x, double y) {
  if (!screen_.graphics()) raise_error(5);
  const int ix = pixel_coordinate(x), iy = pixel_coordinate(y);
  set_pixel_clipped(ix, iy, drawing_colour());
  // The point is remembered even if it lies off the screen, so a following draw_line_to starts
  // from its true place.
  last_x_ = ix;
  last_y_ = iy;
}

void Console::draw_line(double x1, double y1, double x2, double y2, std::optional<int> colour,
                        bool box) {
  if (!screen_.graphics()) raise_error(5);
  const int ax = pixel_coordinate(x1), ay = pixel_coordinate(y1);
  const int bx = pixel_coordinate(x2), by = pixel_coordinate(y2);
  const int c = colour ? (*colour & 15) : drawing_colour();
  // The two points are opposite corners, and the four sides run round from the first. Corners are
  // written twice, harmless because pixels are set, not combined.
  if (box) {
    line_pixels(ax, ay, bx, ay, c);
    line_pixels(bx, ay, bx, by, c);
    line_pixels(bx, by, ax, by, c);
    line_pixels(ax, by, ax, ay, c);
  } else {
    line_pixels(ax, ay, bx, by, c);
  }
  last_x_ = bx;
  last_y_ = by;
}

void Console::draw_line_to(double x2, double y2, std::optional<int> colour, bool box) {
  draw_line(last_x_, last_y_, x2, y2, colour, box);
}

void Console::xor_pixel(int x, int y, int colour) {
  // Applying the same colour twice restores the pixel. Outside mode 9 or off the screen the call
  // does nothing, where plot_point would raise an error for the wrong mode.
  if (screen_.graphics() && on_screen(x, y)) screen_.pixel(x, y) ^= (colour & 15);
}

void Console::set_screen_data(DataTable table) {
  // Held as a shared constant table, so copies of the screen can refer to it without duplicating
  // it.
  screen_.data = std::make_shared<const DataTable>(std::move(table));
}

// ---- run-time error report ----

void Console::start_report_row() {
  screen_.cursor_visible = false;
  if (screen_.cursor_col != 1) print_newline();
  fg_ = 7;
}

std::string Console::report_runtime_error(int number, int position) {
  start_report_row();
  const std::string text = "Error" + format_number(number, style_.number_format) +
                           " at pgm-ctr:" + format_number(position, style_.number_format);
  put_item(text);
  print_newline();
  // The screen keeps the text as formatted; just the returned copy loses trailing spaces.
  std::string plain = text;
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

void Console::report_line(std::string_view utf8) {
  start_report_row();
  print_text(utf8);
  print_newline();
}

}  // namespace con
