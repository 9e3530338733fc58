// The pieces every front end that waits shares: the day clock and the length of a pause, the
// key buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/devices/day_clock.h"
#include "console/devices/key_buffer.h"

namespace con {
namespace {

TEST(DayClock, VirtualTimeMovesOnlyByWhatPassesAndWrapsAtMidnight) {
  DayClock clock(86399.5, DayClock::Flow::virtual_only);
  EXPECT_EQ(clock.seconds_since_midnight(), 86399.5);
  clock.advance(0.25);
  EXPECT_EQ(clock.seconds_since_midnight(), 86399.75);
  clock.advance(0.5);
  EXPECT_EQ(clock.seconds_since_midnight(), 0.25);
  clock.advance(-3);
  clock.advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.seconds_since_midnight(), 0.25);
  clock.advance(1e300);  // a pause lasts 1e9 seconds at most: 11574 days and 6400 seconds
  EXPECT_EQ(clock.seconds_since_midnight(), 6400.25);
}

TEST(DayClock, RealTimeRunsOnFromTheStartAndAddsWhatPassedWithoutWaiting) {
  DayClock clock(100, DayClock::Flow::real);
  const double first = clock.seconds_since_midnight();
  EXPECT_GE(first, 100);
  EXPECT_LT(first, 110);
  clock.advance(30);
  EXPECT_GE(clock.seconds_since_midnight(), first + 30);
  DayClock local(std::nullopt, DayClock::Flow::real);
  EXPECT_GE(local.seconds_since_midnight(), 0);
  EXPECT_LT(local.seconds_since_midnight(), 86400);
}

TEST(DayClock, APauseIsNeverNegativeNorEndless) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double asked, lasts;
  } cases[] = {{-1, 0}, {-inf, 0}, {0, 0}, {0.5, 0.5}, {1e12, 1e9}, {inf, 1e9}};
  for (const auto& c : cases) EXPECT_EQ(pause_length(c.asked), c.lasts) << c.asked;
  EXPECT_EQ(pause_length(std::nan("")), 0);
}

TEST(KeyBuffer, TheScriptComesFirstThenTheKeysTypedInTheirOrder) {
  KeyBuffer keys(ScriptKeys("a{Enter}"));
  keys.type(char_key('x'));
  keys.type(key_esc);
  for (Key expected : {char_key('a'), key_enter, char_key('x'), key_esc}) {
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.take(), expected);
  }
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(keys.take(), std::nullopt);
}

std::vector<Key> take_all(KeyBuffer& keys) {
  std::vector<Key> out;
  while (auto key = keys.take()) out.push_back(*key);
  return out;
}

std::vector<Key> letters(char first, int count) {
  std::vector<Key> out;
  for (int i = 0; i < count; ++i) out.push_back(char_key(static_cast<std::uint8_t>(first + i)));
  return out;
}

TEST(KeyBuffer, FifteenKeysWaitWhileTheProgramIsBusyAndAPasteItWaitsForComesWhole) {
  // Typed while busy: the first 15 are kept, the rest dropped.
  KeyBuffer busy;
  int kept = 0;
  for (Key key : letters('a', 20)) kept += busy.type(key);
  EXPECT_EQ(kept, 15);
  EXPECT_EQ(take_all(busy), letters('a', 15));

  // A paste while the program waits for keys: all of it; once the program turns to something
  // else, what it did not take yet counts against the 15.
  KeyBuffer waiting;
  EXPECT_EQ(waiting.program_waits(true), 0u);
  for (Key key : letters('A', 40)) EXPECT_TRUE(waiting.type(key));
  for (Key expected : letters('A', 5)) EXPECT_EQ(waiting.take(), expected);
  EXPECT_EQ(waiting.program_waits(false), 20u);
  EXPECT_FALSE(waiting.type(char_key('z')));
  EXPECT_EQ(take_all(waiting), letters('F', 15));

  // A script is not bounded, and comes before the typed keys.
  std::string thirty_enters;
  for (int i = 0; i < 30; ++i) thirty_enters += "{Enter}";
  KeyBuffer script{ScriptKeys(thirty_enters)};
  for (Key key : letters('a', 15)) EXPECT_TRUE(script.type(key));
  EXPECT_FALSE(script.type(char_key('z')));
  EXPECT_EQ(script.program_waits(false), 0u);
  std::vector<Key> expected(30, key_enter);
  for (Key key : letters('a', 15)) expected.push_back(key);
  EXPECT_EQ(take_all(script), expected);
}

TEST(KeyBuffer, CtrlBreakWaitsApartAheadOfEveryKey) {
  KeyBuffer keys(ScriptKeys("s"));
  for (Key key : letters('a', 15)) keys.type(key);
  EXPECT_FALSE(keys.break_pending());
  EXPECT_TRUE(keys.type(key_break));  // never dropped, even with the buffer full
  EXPECT_TRUE(keys.break_pending());
  EXPECT_EQ(keys.take(), key_break);
  EXPECT_FALSE(keys.break_pending());
  EXPECT_EQ(keys.take(), char_key('s'));
  keys.type(key_break);
  EXPECT_TRUE(keys.take_break());
  EXPECT_FALSE(keys.take_break());
  EXPECT_EQ(keys.take(), char_key('a'));
}

}  // namespace
}  // namespace con
