// The window front end under a private Xvfb: a key road through the demo program with keys sent
// by xdotool, screenshots compared pixel for pixel with the headless snapshots of the same
// moments, and the ways a window run ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>

#include "fixture.h"
#include "tones.h"

namespace {

using namespace window_test;
using namespace std::chrono_literals;

const std::string blink_demo = BLINK_DEMO_BIN;

// Keys of the road: typed ahead with --keys, then from the keyboard. The name mixes both
// (Cyrillic through text input, Backspace editing), then a number, "g" for the graphics screen,
// the Up arrow printing "^", Enter back to the text screen after a delay and a tune.
TEST_F(Window, KeyRoadShowsTheHeadlessSnapshotsPixelForPixel) {
  const std::string typed_ahead = "Ян";
  const std::string to_graphics = typed_ahead + " Иван{Enter}12.5{Enter}g{Up}";
  // The last snapshot of a headless run with the same keys, which stops at the next wait.
  const auto graphics_shots = headless(demo, to_graphics, "headless-graphics");
  const auto text_shots = headless(demo, to_graphics + "{Enter}", "headless-text");
  ASSERT_FALSE(graphics_shots.empty() || text_shots.empty());
  const auto graphics_moment = graphics_shots.back(), text_moment = text_shots.back();

  start_demo({"--keys=" + typed_ahead});
  type(" Ивак");
  key("BackSpace");
  type("н");
  key("Return");
  type("12.5");
  key("Return");
  type("g");
  key("Up");
  ASSERT_TRUE(wait_for_snapshot("H(T0)^"));
  expect_window_shows(snapshot_picture(graphics_moment), "the graphics screen");

  // A taller window: the screen at the same whole factor, black above and below it.
  xdo({"windowsize", "--sync", window_, "1280", "800"});
  key("Return");
  ASSERT_TRUE(wait_for_snapshot("Конец"));
  expect_window_shows(snapshot_picture(text_moment), "the text screen");

  key("x");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      e2e::find_snapshot(e2e::snapshots(dir_ / "shots"), "Привет, Ян Иван\nЧисло? 12.5\n 12.5\n"));
  EXPECT_EQ(e2e::read_file(dir_ / "screen.txt").substr(0, 11), "Конец\n");

  // The tune of the road, through the window's speaker: C D E rising, eighth notes.
  const auto heard = tones::read_tones(dir_ / "audio.raw");
  ASSERT_EQ(heard.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    const double expected = tones::pitch(3, std::array{0, 2, 4}[n]);
    EXPECT_NEAR(heard[n].frequency, expected, expected * 0.005) << "note " << n + 1;
  }
  EXPECT_NEAR(heard[2].onset - heard[0].onset, 2 * 0.25, 0.001);
}

// The keypad's decimal key with Num Lock on types one '.', whatever the layout: the window
// takes the key itself and drops the text input that follows it (the Russian layout's keypad
// key gives a ',' as text).
TEST_F(Window, KeypadDecimalTypesAPointInEveryLayout) {
  const std::string setxkbmap = e2e::find_program("setxkbmap");
  LAB_REQUIRE(!setxkbmap.empty(), "setxkbmap is not installed (x11-xkb-utils)");
  // The key by its code (KPDL in the server's evdev key codes), as a keyboard sends it: by a
  // keysym's name xdotool would toggle Num Lock itself to reach the keysym's level.
  const std::string keypad_decimal = "91";
  for (const char* layout : {"us", "ru"}) {
    SCOPED_TRACE(layout);
    dir_ = e2e::fresh_dir(std::string("-") + layout);
    window_.clear();
    start_demo({"--keys=Ян{Enter}"});
    ASSERT_TRUE(wait_for_snapshot("Число"));
    // Set while the window holds the server, which keeps its keyboard map until the last client
    // leaves; the layout goes back to "us" before the next run.
    ASSERT_EQ(e2e::run(setxkbmap, {"-layout", layout}, x_options()).status, 0);
    key("Num_Lock");
    type("12");
    key(keypad_decimal);
    type("5");
    key("Return");
    EXPECT_TRUE(wait_for_snapshot("Число? 12.5\n 12.5\n"));
    key("Num_Lock");
    e2e::run(setxkbmap, {"-layout", "us"}, x_options());
    e2e::run(close_window, {window_}, x_options());
    EXPECT_EQ(finish().status, 255);
  }
}

// Closing the window ends the run as Ctrl+Break does; so do Ctrl+C and Ctrl+Pause; a
// termination signal ends it with 128 + the signal. None of these runs plays a tune, so none
// opens the audio device.
TEST_F(Window, EndsAsCtrlBreakWhenClosedAndOpensNoAudioWithoutATune) {
  struct Ending {
    const char* what;
    int status;
  };
  const Ending endings[] = {{"close", 255}, {"ctrl+c", 255}, {"ctrl+Pause", 255}, {"SIGTERM", 143}};
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    dir_ = e2e::fresh_dir(std::string("-") + e.what);
    window_.clear();
    start_demo({});
    type("Ян");
    key("Return");
    ASSERT_TRUE(wait_for_snapshot("Привет, Ян"));
    const std::string how = e.what;
    if (how == "close") {
      e2e::run(close_window, {window_}, x_options());
    } else if (how == "SIGTERM") {
      kill(std::stoi(xdo({"getwindowpid", window_})), SIGTERM);
    } else {
      key(how);
    }
    const auto r = finish();
    EXPECT_EQ(r.status, e.status) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "audio.raw"));
    EXPECT_NE(e2e::read_file(dir_ / "screen.txt").find("Привет, Ян"), std::string::npos);
  }
}

// Blinking text (yellow on red, row 1) and the cursor of a line input (after "Ввод? " on row 2)
// blink at the PC's rates: every screenshot is the headless picture with the blinking letters
// shown or hidden and the cursor, two lines near the bottom of its cell, shown or not; all of
// these come up in time.
TEST_F(Window, BlinkingTextAndTheCursorBlink) {
  const auto r =
      e2e::run(blink_demo, {"--display=none", "--snapshots=" + (dir_ / "headless").string()});
  ASSERT_EQ(r.status, 124) << r.err;
  const Image steady = snapshot_picture(dir_ / "headless" / "0001");
  auto paint_cell = [](Image& img, int row, int col, int first_line, int last_line,
                       std::uint32_t colour) {
    for (int y = (row - 1) * 14 + first_line; y <= (row - 1) * 14 + last_line; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) img.rgb[y * img.width + x] = colour;
  };
  const std::uint32_t red = 0xAA0000, grey = 0xAAAAAA;
  Image hidden = steady;
  for (int col = 1; col <= 6; ++col) paint_cell(hidden, 1, col, 0, 13, red);
  struct Phase {
    const char* what;
    Image picture;
    bool seen = false;
  };
  Phase phases[4] = {{"text shown, no cursor", steady},
                     {"text hidden, no cursor", hidden},
                     {"text shown, cursor", steady},
                     {"text hidden, cursor", hidden}};
  for (int p = 2; p < 4; ++p) paint_cell(phases[p].picture, 2, 7, 11, 12, grey);

  start(blink_demo, {}, "Ввод?");
  for (int shot = 0; shot < 200; ++shot) {
    if (std::all_of(std::begin(phases), std::end(phases), [](const Phase& p) { return p.seen; }))
      break;
    const auto img = screenshot();
    ASSERT_TRUE(img);
    bool known = false;
    for (Phase& p : phases)
      if (e2e::first_difference(*img, as_window_shows(p.picture, img->width, img->height)).empty())
        known = p.seen = true;
    EXPECT_TRUE(known) << "screenshot " << shot << " is none of the phases";
    if (!known) break;
  }
  for (const Phase& p : phases) EXPECT_TRUE(p.seen) << p.what;
}

}  // namespace
