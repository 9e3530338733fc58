// The main menu: moving the highlight, the key hint, leaving the program.
#include <gtest/gtest.h>

#include "linklab_run.h"
#include "screen_texts.h"

namespace {

using namespace linklab_test;

// The highlighted item (0: none) of a menu snapshot; every item cell is light grey or blue.
int highlighted(const LabRun& run, std::size_t shot) {
  // Attribute cells count from 0 and row() counts from 1, so item i sits in attr[2 * i + 4] but on
  // text row 2 * i + 5: item 1 is attr[6] here and row 7 below.
  const auto attr = run.attr(shot);
  int found = 0;
  for (int i = 1; i <= 5; ++i) {
    const int a = attr[2 * i + 4][14];
    for (int col = 14; col < 60; ++col) EXPECT_EQ(attr[2 * i + 4][col], a) << i << " " << col;
    if (a == 0x01)
      found = i;
    else
      EXPECT_EQ(a, 0x07) << i;
  }
  return found;
}

TEST(LinklabMenu, SpaceMovesTheHighlightRoundAndOtherKeysShowTheHint) {
  // The run gives 15 shots: 0 and 1 come before the menu, 2 is the menu, 3 to 8 follow the six
  // Spaces. The keys a, Up and 7 then give two shots each, a hint and the restored menu.
  const LabRun run = run_linklab(to_menu + "{Space}{Space}{Space}{Space}{Space}{Space}a{Up}7{Esc}");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 15u);
  const auto menu = run.text(2);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(row(menu, 2 * i + 7), std::string(14, ' ') + trimmed(menu_items[i]));
  }
  // No item is highlighted at first; the sixth Space wraps from item 5 back to item 1.
  const int expected[] = {0, 1, 2, 3, 4, 5, 1};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(highlighted(run, 2 + i), expected[i]) << i;

  // Three hints, each for one second, each followed by the menu as it was.
  for (std::size_t hint : {9u, 11u, 13u}) {
    const auto text = run.text(hint);
    EXPECT_EQ(row(text, 17), std::string(26, ' ') + std::string(hint_top));
    EXPECT_EQ(row(text, 18), std::string(22, ' ') + std::string(hint_bottom));
    const auto attr = run.attr(hint);
    for (int col = 26; col < 26 + 19; ++col) EXPECT_EQ(attr[16][col], 0x04) << col;
    for (int col = 22; col < 22 + 27; ++col) EXPECT_EQ(attr[17][col], 0x04) << col;
    // The cell left of the hint stays light grey, so the red begins exactly with the text.
    EXPECT_EQ(attr[16][25], 0x07);
    EXPECT_EQ(highlighted(run, hint), 1);
    const auto after = run.text(hint + 1);
    EXPECT_EQ(row(after, 17), "");
    EXPECT_EQ(row(after, 18), "");
    EXPECT_EQ(run.attr(hint + 1)[16][30], 0x07);
    EXPECT_EQ(highlighted(run, hint + 1), 1);
  }
  for (const auto& line : run.screen) EXPECT_EQ(line, "");  // Esc clears the screen
}

TEST(LinklabMenu, EnterWithNothingHighlightedOnlyRedraws) {
  const LabRun run = run_linklab(to_menu + "{Enter}{Enter}{Space}x");
  EXPECT_EQ(run.result.status, 124);
  // The first Space after the two Enters must still land on item 1.
  EXPECT_EQ(highlighted(run, run.shots.size() - 1), 1);
  EXPECT_FALSE(e2e::find_snapshot(run.shots, std::string(link_titles[0])));
}

TEST(LinklabMenu, ExitItemAndEscEndTheProgramOnAClearedScreen) {
  for (const std::string keys :
       {"{Space}{Space}{Space}{Space}{Space}{Enter}", "{Space}{Space}{Space}{Esc}", "{Esc}"}) {
    const LabRun run = run_linklab(to_menu + keys);
    EXPECT_EQ(run.result.status, 0) << keys << run.result.err;
    // Without the size check, an empty screen would pass the loop below unexamined.
    ASSERT_EQ(run.screen.size(), 25u);
    for (const auto& line : run.screen) EXPECT_EQ(line, "") << keys;
  }
}

}  // namespace
