#include "console/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Oracle: the nearest multiple of the 40-bit unit of x's binade, a half away from zero,
// found with integer arithmetic on the 64-bit significand.
long double oracle_round(long double x) {
  int e = 0;
  const long double f = std::frexp(std::fabs(x), &e);            // [0.5, 1)
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));  // the 64-bit significand
  std::uint64_t kept = m >> 24;
  if ((m >> 23) & 1) ++kept;  // the first dropped bit is a half or more
  const long double r = std::ldexp(static_cast<long double>(kept), e - 40);
  return x < 0 ? -r : r;
}

TEST(Real48, RoundsToFortyBitsHalfAwayFromZero) {
  const long double one = 1.0L, u = std::ldexp(1.0L, -39);  // the unit after 1
  const std::pair<long double, long double> cases[] = {
      {one + u / 2, one + u},  // half: away from zero (even would give 1)
      {-(one + u / 2), -(one + u)},
      {one + u / 2 - std::ldexp(1.0L, -62), one},  // just below half
      {one + 3 * u / 2, one + 2 * u},
      {0.1L, 879609302221.0L / std::ldexp(1.0L, 43)},  // round(2^43 / 10) = 879609302221
      {1000.0L, 1000.0L},
      {0.0L, 0.0L},
  };
  for (const auto& [in, out] : cases) {
    const auto r = con::round_real48(in);
    ASSERT_TRUE(r) << static_cast<double>(in);
    EXPECT_EQ(*r, out) << static_cast<double>(in);
  }
  // The 40-bit value of 0.1 is not the double nearest 0.1.
  EXPECT_NE(*con::round_real48(0.1L), static_cast<long double>(0.1));
  for (long double x : {0.1L, 1.0L / 3, -2.0L / 7, 987.654L, 1e30L, 3.3e-38L, 12345.678901234L})
    EXPECT_EQ(*con::round_real48(x), oracle_round(x)) << static_cast<double>(x);
}

TEST(Real48, FlushesBelowTheSmallestAndRefusesAboveTheLargest) {
  const long double smallest = std::ldexp(1.0L, -128);
  EXPECT_EQ(*con::round_real48(smallest), smallest);
  EXPECT_EQ(*con::round_real48(smallest * (1 - std::ldexp(1.0L, -42))), smallest);  // rounds up
  EXPECT_EQ(*con::round_real48(smallest / 2), 0.0L);
  EXPECT_EQ(*con::round_real48(-2.9e-39L), 0.0L);
  EXPECT_FALSE(std::signbit(*con::round_real48(-2.9e-39L)));

  const long double largest = std::ldexp(std::ldexp(1.0L, 40) - 1, 127 - 40);
  EXPECT_EQ(con::real48_max, largest);
  EXPECT_EQ(*con::round_real48(largest), largest);
  EXPECT_EQ(*con::round_real48(-largest), -largest);
  EXPECT_FALSE(con::round_real48(largest * (1 + std::ldexp(1.0L, -41))));  // rounds to 2^127
  EXPECT_FALSE(con::round_real48(1e39L));
  EXPECT_FALSE(con::round_real48(-1e39L));
  EXPECT_FALSE(con::round_real48(INFINITY));
  EXPECT_FALSE(con::round_real48(NAN));
}

TEST(Real48, StoringRoundsAndAnOverflowNamesTheLine) {
  con::Real48 x = 0.1L;
  EXPECT_EQ(static_cast<long double>(x), *con::round_real48(0.1L));
  con::Real48 sum;
  sum = x + x;  // evaluated in long double, rounded once
  EXPECT_EQ(static_cast<long double>(sum), *con::round_real48(2 * *con::round_real48(0.1L)));
  int line = 0;
  try {
    line = __LINE__, x = 1e38L * 10;
    ADD_FAILURE() << "no range error";
  } catch (const con::Real48RangeError& e) {
    EXPECT_EQ(e.where, line);
  }
}

}  // namespace
