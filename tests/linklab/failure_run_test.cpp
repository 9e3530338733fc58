// Inputs that make an investigation fail: each one shows the error screen, and a key later
// the menu is back with the same item highlighted, ready to trap the next failure.
#include <gtest/gtest.h>

#include "linklab_run.h"
#include "screen_texts.h"

namespace {

using namespace linklab_test;

// The kinds of screen that can stand just before the error screen, depending on how far the
// investigation got.
enum class Stage { input, step_table, step_plot };

// One failing input. `item` counts from 1 as in the menu, so the title arrays are indexed with
// item - 1.
struct Failure {
  const char* what;
  int item;
  std::string keys;  // the parameters, then what leads on to the failure
  Stage last_shown;  // what the snapshot before the error screen shows
};

const Failure failures[] = {
    {"inertial, t = 0", 1, "1{Enter}0{Enter}", Stage::input},
    {"real differentiating, t = 0", 2, "1{Enter}0{Enter}", Stage::input},
    {"oscillating, t = 0", 4, "1{Enter}0{Enter}.5{Enter}", Stage::input},
    {"oscillating, d = 1.5", 4, "1{Enter}1{Enter}1.5{Enter}", Stage::input},
    {"oscillating, d = -1.5", 4, "1{Enter}1{Enter}-1.5{Enter}", Stage::input},
    {"oscillating, d = 1", 4, "1{Enter}1{Enter}1{Enter}", Stage::input},
    {"integrating, k = -1", 3, "-1{Enter}x{Enter}", Stage::step_plot},
    {"inertial, t < 0 grows beyond single precision", 1, "1{Enter}-.01{Enter}x", Stage::step_table},
    {"real differentiating, first point far above the screen", 2, "1000{Enter}1{Enter}x",
     Stage::step_table},
    {"k beyond single precision", 1, "1E39{Enter}", Stage::input},
};

TEST(LinklabFailureRuns, EachShowsTheErrorScreenAndTheMenuComesBackWithItsItem) {
  // All failures go through one run, so each also proves that the program survived those before
  // it.
  std::string keys = to_menu;
  int position = 0;
  for (const auto& f : failures) {
    // Space moves the highlight cyclically over five items, and 0 means none is highlighted yet.
    // From item 3 to item 1 takes (1 - 3 + 5) % 5 = 3 presses; the same item again takes none.
    for (int i = 0; i < (f.item - position + 5) % 5; ++i) keys += "{Space}";
    position = f.item;
    keys += "{Enter}" + f.keys + "e";  // "e" leaves the error screen
  }
  const LabRun run = run_linklab(keys + "{Esc}");
  EXPECT_EQ(run.result.status, 0) << run.result.err;

  std::size_t at = 0;
  for (const auto& f : failures) {
    // The error screen looks the same each time, so the search must start after the previous
    // failure.
    const std::size_t error = run.find(std::string(error_top), at);
    ASSERT_LT(error, run.shots.size()) << f.what;
    const auto text = run.text(error);
    EXPECT_EQ(row(text, 1), error_top) << f.what;
    EXPECT_EQ(row(text, 2), error_bottom) << f.what;
    for (int r = 3; r <= 25; ++r) EXPECT_EQ(row(text, r), "") << f.what << " row " << r;
    for (const auto& r : run.attr(error))
      for (int a : r) ASSERT_EQ(a, 0x07) << f.what;
    // A picture lies beside a snapshot only for a graphics screen, so its absence shows the error
    // screen is text even after a plot.
    EXPECT_FALSE(std::filesystem::exists(run.shots[error].string() + ".png")) << f.what;

    // The snapshot just before tells whether the failure came at the intended stage and not
    // earlier.
    const auto before = run.text(error - 1);
    const bool picture = std::filesystem::exists(run.shots[error - 1].string() + ".png");
    switch (f.last_shown) {
      case Stage::input:
        EXPECT_EQ(row(before, 1), trimmed(link_titles[f.item - 1])) << f.what;
        break;
      case Stage::step_table:
        EXPECT_EQ(row(before, 1), trimmed(step_titles[f.item - 1])) << f.what;
        break;
      case Stage::step_plot:
        EXPECT_TRUE(picture) << f.what;
        EXPECT_EQ(row(before, 3), " H(T0)") << f.what;
        break;
    }
    // The menu must be the very next snapshot. Item i has attribute row 2 * i + 4, so item 1 is on
    // row 6.
    const auto menu = run.attr(error + 1);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(menu[2 * i + 4][14], i == f.item ? 0x01 : 0x07) << f.what << " item " << i;
    EXPECT_EQ(row(run.text(error + 1), 9), std::string(14, ' ') + trimmed(menu_items[1]));
    at = error + 1;
  }
}

}  // namespace
