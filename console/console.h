#pragma once
// The console a program runs on: the screen model and the operations the programs call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data_table.h"
#include "device.h"
#include "number_format.h"
#include "screen.h"

namespace con {

// What differs between the programs in how the console behaves.
struct ConsoleStyle {
  int scroll_bottom = 24;   // last row of the scrolling area (24, or 25 for all rows)
  bool item_layout = true;  // an item that does not fit moves to the next row first
  NumberFormat number_format = NumberFormat::seven_digits;
  int graphics_text_colour = 15;  // text and drawing colour after switching to mode 9
  bool echo_break = false;        // Ctrl+Break echoes "^C" and a line end before the end
};

// Keys a line editor understands, and how long a line may grow.
struct LineEditRules {
  std::size_t max_length = 255;
  bool left_deletes = true;     // Left arrow deletes the last character
  bool ctrl_s_deletes = false;  // Ctrl+S deletes the last character
  bool ctrl_a_erases = false;   // Ctrl+A erases the whole line
  bool recall_keys = false;     // Ctrl+D recalls one character, Ctrl+F the rest of the last line
};

class Console {
 public:
  Console(Device& device, ConsoleStyle style);

  // --- common operations ---
  void clear_screen();
  void print_text(std::string_view utf8);    // program text, converted to CP866
  void print_bytes(std::string_view cp866);  // text already in CP866 (typed text)
  void print_newline();

  // --- text screen ---
  void set_color(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void locate(int row, int col);
  void print_number(double value);
  void print_zone();
  void print_tab(int col);

  // --- input ---
  // Returns CP866 text.
  std::string input_text(std::string_view prompt_utf8 = {}, bool question_mark = true);
  double input_number(std::string_view prompt_utf8 = {}, bool question_mark = true);
  std::string read_keys(int count);  // CP866 characters, code 0 for keys without one
  std::string poll_key();            // "", one character, or "\0" + scan code
  // One line typed with echo, ended by Enter (which moves to the next row); CP866. `previous`
  // is the line the recall keys bring back.
  std::string read_line(const LineEditRules& rules, std::string_view previous = {});
  // The next key, waiting; Ctrl+Break ends the run here.
  Key wait_key();

  // --- time, sound, chance ---
  void delay(double seconds);
  void play_tune(std::string_view music);
  void randomize(double seed);
  double random_unit();
  double seconds_since_midnight();

  // --- graphics ---
  void set_screen_mode(int mode);
  void plot_point(double x, double y);
  void draw_line(double x1, double y1, double x2, double y2, std::optional<int> colour = {},
                 bool box = false);
  // draw_line with the start point omitted: from the end of the previous line or point.
  void draw_line_to(double x2, double y2, std::optional<int> colour = {}, bool box = false);
  // Combines a pixel with a colour by exclusive or (on-screen pixels only, mode 9).
  void xor_pixel(int x, int y, int colour);

  // --- the numbers behind the screen ---
  // The table the screen just drawn shows, for the report file; forgotten when the screen is
  // cleared (also by a change of mode).
  void set_screen_data(DataTable table);

  // --- run-time error report ---
  // "Error", the number in the program's format, " at pgm-ctr:", the position; on a new row in
  // light grey. Returns the report as plain text (for stderr).
  std::string report_runtime_error(int number, int position);
  // A further line of a final report (UTF-8): at the start of a new row, in light grey.
  void report_line(std::string_view utf8);
  // Back to the text mode the program started in (clears the screen when it was left).
  void restore_start_mode();

  // --- state ---
  const Screen& screen() const { return screen_; }
  int foreground() const { return fg_; }
  // Shows the screen without it counting as a wait.
  void refresh() { show(false); }

 private:
  void put_byte(std::uint8_t ch);
  void put_item(std::string_view cp866);
  // The prompt (and "? " unless suppressed), then one typed line.
  std::string prompted_line(std::string_view prompt_utf8, bool question_mark);
  void new_row();
  // A report starts on a new row, in light grey, without the cursor.
  void start_report_row();
  void scroll_up();
  void draw_cell(int row, int col);
  void clear_cells(int first_row, int last_row);
  void set_pixel_clipped(int x, int y, int colour);
  void line_pixels(int x1, int y1, int x2, int y2, int colour);
  int drawing_colour() const { return fg_ & 15; }
  std::uint8_t current_attribute() const;
  void wait_point() { show(true); }
  // Presents the screen; a Ctrl+Break typed meanwhile ends the run here.
  void show(bool wait_point);
  void check_break();
  Key take_key(std::optional<Key> key);

  Device& device_;
  ConsoleStyle style_;
  Screen screen_;
  int fg_ = 7, bg_ = 0;
  bool start_mode_ = true;  // still in the text mode the program started in
  double last_x_ = 0, last_y_ = 0;
  std::uint64_t scroll_count_ = 0;
  std::uint32_t random_state_ = 0x50000;
};

}  // namespace con
