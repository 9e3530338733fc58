// The window keeps the report a run ends with: detector's run-time error and profile's error
// stop stay on the screen, drawn as the text screen shows them, until a key or the close button;
// the exit status is the report's either way, and stderr has the report once and the line that
// explains it, which the title shows while the report is held. F12 meanwhile saves the report's
// screen and does not end the wait.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using namespace window_test;

const std::string detector = DETECTOR_BIN;
const std::string profile = PROFILE_BIN;

struct Ending {
  int status = -1;
  std::vector<std::string> screen;  // the last screen's 25 rows
};

// A headless run of `program` with these keys to its end: its status and its last screen.
Ending headless_ending(const std::string& program, const std::string& keys, const fs::path& dir) {
  e2e::RunOptions o;
  o.cwd = dir;
  const auto r = e2e::run(program, {"--display=none", "--keys=" + keys, "--screen=ending.txt"}, o);
  Ending e{r.status, {}};
  std::istringstream rows(e2e::read_file(dir / "ending.txt"));
  for (std::string row; std::getline(rows, row);) e.screen.push_back(row);
  return e;
}

// The row (1-based) that starts with `start`, or 0.
int row_starting(const std::vector<std::string>& screen, const std::string& start) {
  for (std::size_t i = 0; i < screen.size(); ++i)
    if (screen[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
  return 0;
}

// The text row `row` holding only `text` in light grey on black, as the window draws it
// unscaled.
Image report_row_picture(int row, const std::string& text) {
  con::Screen screen;
  std::size_t pos = 0;
  for (int col = 1; col <= con::Screen::cols && pos < text.size(); ++col)
    screen.cell(row, col) = {con::unicode_to_cp866(con::next_utf8(text, pos)).value(), 0x07};
  Image img{con::Screen::width, con::Screen::height, {}};
  for (std::uint8_t c : con::render_pixels(screen)) img.rgb.push_back(con::pc_rgb(c));
  return img;
}

class FinalReport : public Window {
 protected:
  // Waits until the window shows `text` on text row `row` just as the text screen draws it
  // (the window is at a whole factor of the screen here).
  void expect_report_shown(int row, const std::string& text) {
    const Image expected = report_row_picture(row, text);
    std::string difference = "no screenshot";
    for (int attempt = 0; attempt < 30 && !difference.empty(); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(100ms);
      const auto shot = screenshot();
      if (!shot) continue;
      const Image want = as_window_shows(expected, shot->width, shot->height);
      const int f = std::min(shot->width / con::Screen::width, shot->height / con::Screen::height);
      const int top = (shot->height - con::Screen::height * f) / 2;
      Image strip{shot->width, con::Screen::cell_height * f, {}}, want_strip = strip;
      const auto first =
          static_cast<std::size_t>(top + (row - 1) * con::Screen::cell_height * f) * shot->width;
      const auto count = static_cast<std::size_t>(strip.width) * strip.height;
      strip.rgb.assign(shot->rgb.begin() + first, shot->rgb.begin() + first + count);
      want_strip.rgb.assign(want.rgb.begin() + first, want.rgb.begin() + first + count);
      difference = e2e::first_difference(strip, want_strip);
    }
    EXPECT_EQ(difference, "") << "the report on row " << row << ": " << text;
  }

  // The window's title once it holds `text` (it follows the picture), for at most 3 s.
  std::string title_holding(const std::string& text) {
    std::string title;
    for (int i = 0; i < 60; ++i, std::this_thread::sleep_for(50ms))
      if ((title = xdo({"getwindowname", window_})).find(text) != std::string::npos) break;
    return title;
  }

  // The run is still going: the report is held.
  void expect_still_held() {
    EXPECT_EQ(running_.wait_for(1s), std::future_status::timeout) << "the window did not wait";
  }
};

// n = 0 makes detector divide by zero after "Qэ= 0" and a key: error 11.
TEST_F(FinalReport, DetectorErrorStaysUntilAKeyAndEndsWithItsStatus) {
  fs::copy_file(DETECTOR_PICTURE, dir_ / "shem.dat");
  const std::string keys = "{Enter}{Enter}{Enter}{Enter}0{Enter}465000{Enter}5000{Enter}";
  const Ending headless = headless_ending(detector, keys + "{Enter}", dir_);
  ASSERT_EQ(headless.status, 11);
  const std::string report_start = "Error 11  at pgm-ctr: ";
  const int row = row_starting(headless.screen, report_start);
  ASSERT_GT(row, 0);
  const std::string report = headless.screen[row - 1];

  start(detector, {"--keys=" + keys}, "Qэ=");
  key("Return");
  expect_report_shown(row, report);
  expect_still_held();
  // The title says what went wrong and that a key goes on.
  const std::string why = "деление на ноль";
  const std::string title = title_holding(why);
  EXPECT_NE(title.find(why), std::string::npos) << title;
  EXPECT_NE(title.find("нажмите любую клавишу / press any key"), std::string::npos) << title;
  // F12 saves the report's screen for a lab report, and the report stays.
  key("F12");
  bool saved = false;
  for (int i = 0; i < 50 && !saved; ++i, std::this_thread::sleep_for(100ms))
    for (const auto& entry : fs::directory_iterator(dir_))
      saved = saved || (entry.path().filename().string().starts_with("detector-") &&
                        entry.path().extension() == ".png");
  EXPECT_TRUE(saved) << "F12 saved no picture of the report";
  expect_still_held();
  key("space");
  const auto r = finish();
  EXPECT_EQ(r.status, 11) << r.err;
  EXPECT_EQ(r.err.rfind("detector: " + report + "\ndetector: " + why, 0), 0u) << r.err;
  // --screen holds the screen the report was written on.
  EXPECT_NE(e2e::read_file(dir_ / "screen.txt").find("\n" + report + "\n"), std::string::npos);
}

// "2,5" is not a whole number: profile stops with error 106. Closing the window ends the run
// with that status too, not as Ctrl+Break.
TEST_F(FinalReport, ProfileErrorStopStaysUntilClosedAndEndsWithItsStatus) {
  const Ending headless = headless_ending(profile, "2,5{Enter}", dir_);
  ASSERT_EQ(headless.status, 106);
  const int row = row_starting(headless.screen, "Runtime error 106 at 0000:");
  ASSERT_GT(row, 0);
  const std::string report = headless.screen[row - 1];

  start(profile, {}, headless.screen[row - 3]);
  type("2,5");
  key("Return");
  expect_report_shown(row, report);
  expect_still_held();
  const std::string why = "здесь нужно целое число, а введено 2,5";
  const std::string title = title_holding(why);
  EXPECT_NE(title.find(why), std::string::npos) << title;
  e2e::run(close_window, {window_}, x_options());
  const auto r = finish();
  EXPECT_EQ(r.status, 106) << r.err;
  EXPECT_EQ(r.err, "profile: " + report + "\nprofile: " + why +
                       ": введите его без дроби / a whole number is asked for here, not 2,5: "
                       "type it without a fraction\n");
}

}  // namespace
