#include "console/real48.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/extended_values.h"

namespace {

using con::Extended;

// Oracle: the nearest multiple of the 40-bit unit of x's binade, a half away from zero,
// found with integer arithmetic on the 64-bit significand.
Extended oracle_round(Extended x) {
  const std::uint64_t m = x.significand();
  std::uint64_t kept = m >> 24;
  if ((m >> 23) & 1) ++kept;  // the first dropped bit is a half or more
  const Extended r = con::ldexp(Extended(static_cast<long long>(kept)),
                                x.biased_exponent() - Extended::exponent_bias - 39);
  return x < 0 ? -r : r;
}

TEST(Real48, RoundsToFortyBitsHalfAwayFromZero) {
  const Extended one = 1, u = con::ldexp(1, -39);  // the unit after 1
  const std::pair<Extended, Extended> cases[] = {
      {one + u / 2, one + u},  // half: away from zero (even would give 1)
      {-(one + u / 2), -(one + u)},
      {one + u / 2 - con::ldexp(1, -62), one},  // just below half
      {one + 3 * u / 2, one + 2 * u},
      {0.1_x, 879609302221 / con::ldexp(1, 43)},  // round(2^43 / 10) = 879609302221
      {1000, 1000},
      {0, 0},
  };
  for (const auto& [in, out] : cases) {
    const auto r = con::round_real48(in);
    ASSERT_TRUE(r) << con::describe(in);
    EXPECT_EQ(*r, out) << con::describe(in);
  }
  // The 40-bit value of 0.1 is not the double nearest 0.1.
  EXPECT_NE(*con::round_real48(0.1_x), Extended(0.1));
  for (Extended x :
       {0.1_x, Extended(1) / 3, Extended(-2) / 7, 987.654_x, 1e30_x, 3.3e-38_x, 12345.678901234_x})
    EXPECT_EQ(*con::round_real48(x), oracle_round(x)) << con::describe(x);
}

TEST(Real48, FlushesBelowTheSmallestAndRefusesAboveTheLargest) {
  const Extended smallest = con::ldexp(1, -128);
  EXPECT_EQ(con::real48_min, smallest);
  EXPECT_EQ(*con::round_real48(smallest), smallest);
  EXPECT_EQ(*con::round_real48(smallest * (1 - con::ldexp(1, -42))), smallest);  // rounds up
  EXPECT_EQ(*con::round_real48(smallest / 2), 0);
  EXPECT_EQ(*con::round_real48(-2.9e-39_x), 0);
  EXPECT_FALSE(con::round_real48(-2.9e-39_x)->negative());
  EXPECT_EQ(*con::round_real48(con::ldexp(1, -16400)), 0);  // an extended subnormal

  const Extended largest = con::ldexp(con::ldexp(1, 40) - 1, 127 - 40);
  EXPECT_EQ(con::real48_max, largest);
  EXPECT_EQ(*con::round_real48(largest), largest);
  EXPECT_EQ(*con::round_real48(-largest), -largest);
  EXPECT_FALSE(con::round_real48(largest * (1 + con::ldexp(1, -41))));  // rounds to 2^127
  EXPECT_FALSE(con::round_real48(1e39_x));
  EXPECT_FALSE(con::round_real48(-1e39_x));
  EXPECT_FALSE(con::round_real48(Extended::infinity()));
  EXPECT_FALSE(con::round_real48(Extended::quiet_nan()));
}

TEST(Real48, StoringRoundsAndAnOverflowNamesTheLine) {
  con::Real48 x = 0.1_x;
  EXPECT_EQ(Extended(x), *con::round_real48(0.1_x));
  con::Real48 sum;
  sum = x + x;  // evaluated in the extended real, rounded once
  EXPECT_EQ(Extended(sum), *con::round_real48(2 * *con::round_real48(0.1_x)));
  int line = 0;
  try {
    line = __LINE__, x = 1e38_x * 10;
    ADD_FAILURE() << "no range error";
  } catch (const con::Real48RangeError& e) {
    EXPECT_EQ(e.where, line);
  }
}

}  // namespace
