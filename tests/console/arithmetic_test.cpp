/*
 * Checks the console's number helpers and tune parser by exact value and by error number. A call
 * that should fail goes through error_of, which turns the thrown con::RuntimeError into its number
 * so that it can be compared like a result. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "console/errors.h"
#include "console/single.h"
#include "console/tune.h"

namespace {

// Gives 0 when f throws nothing, so a call that wrongly succeeds shows as 0 against the expected
// number. Exceptions of other types pass through.
int error_of(auto&& f) {
  try {
    f();
  } catch (const con::RuntimeError& e) {
    return e.number;
  }
  return 0;
}

TEST(Single, StoresRoundAndFailWithTheRuntimeNumbers) {
  EXPECT_EQ(con::store_single(0.1), 0.1f);
  EXPECT_EQ(con::store_single(-3.4e38), -3.4e38f);
  EXPECT_EQ(error_of([] { con::store_single(1e39); }), 6);
  EXPECT_EQ(error_of([] { con::store_single(-1e39); }), 6);
  EXPECT_EQ(error_of([] { con::store_single(std::nan("")); }), 6);
  // The product is computed in double, where it is finite; only the narrowing to single overflows.
  EXPECT_EQ(error_of([] { con::store_single(FLT_MAX * 1.0000001); }), 6);
  EXPECT_EQ(con::store_single(1e-50), 0.0f);
  EXPECT_EQ(error_of([] { con::checked_divide(1, 0); }), 11);
  EXPECT_EQ(error_of([] { con::checked_divide(0, 0); }), 11);
  EXPECT_EQ(error_of([] { con::checked_divide(0, -0.0); }), 11);
  EXPECT_EQ(con::checked_divide(1, 4), 0.25);
  EXPECT_EQ(error_of([] { con::checked_sqrt(-1e-30); }), 5);
  EXPECT_EQ(con::checked_sqrt(0), 0);
}

TEST(WholeNumbers, NearestWithHalvesToEvenAndTheSixteenBitRange) {
  // The range is tested after rounding: -32768.5 goes to the even -32768 and fits, while 32767.5
  // goes to 32768 and fails.
  const std::pair<double, int> cases[] = {{1.5, 2},         {2.5, 2},          {0.5, 0}, {-0.5, 0},
                                          {-1.5, -2},       {5.4, 5},          {5.5, 6}, {4.5, 4},
                                          {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& [v, w] : cases) EXPECT_EQ(con::to_whole(v), w) << v;
  EXPECT_EQ(error_of([] { con::to_whole(32767.5); }), 6);
  EXPECT_EQ(error_of([] { con::to_whole(40000); }), 6);
  EXPECT_EQ(error_of([] { con::to_whole(-32768.51); }), 6);
  EXPECT_EQ(con::floor_whole(19.999), 19);
  EXPECT_EQ(con::floor_whole(-0.5), -1);
}

TEST(Music, OctaveLengthAndNotes) {
  const auto falling = con::parse_music("o0l4EDC");
  ASSERT_EQ(falling.size(), 3u);
  // Octave 0 lies three octaves below the one that starts at middle C, hence the division by 8.
  EXPECT_NEAR(falling[0].frequency_hz, 329.6276 / 8, 1e-3);
  EXPECT_NEAR(falling[2].frequency_hz, 261.6256 / 8, 1e-3);
  // With no tempo given, length n lasts 2/n seconds: 0.5 for l4, 0.125 for L16.
  for (const auto& n : falling) EXPECT_DOUBLE_EQ(n.seconds, 0.5);
  const auto a = con::parse_music("O4L16a");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_NEAR(a[0].frequency_hz, 880.0, 1e-6);  // octave 3 starts at middle C: A of 4 is 880
  EXPECT_DOUBLE_EQ(a[0].seconds, 0.125);
  EXPECT_TRUE(con::parse_music("L0 O xyz").empty());
}

}  // namespace
