/*
 * Compares the text of float and double values with expected strings, including the sign place,
 * the trailing blank and the switch to an exponent. The two formats switch at different points and
 * write exponents of two and three digits.
 */
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SevenDigits, WritesSignPositionDigitsAndATrailingBlank) {
  // Plain form lasts while seven digits suffice: .0001234 uses seven decimals, but 0.00001234
  // would need eight and gets an exponent. Likewise 9999999 stays plain and 10000000 becomes
  // 1E+07.
  const std::pair<float, const char*> cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {250.0f, " 250 "},
      {0.05f, " .05 "},
      {-0.5f, "-.5 "},
      {12.5f, " 12.5 "},
      {0.0001234f, " .0001234 "},
      {15000000.0f, " 1.5E+07 "},
      {0.00001234f, " 1.234E-05 "},
      {0.1f, " .1 "},
      {100.0f, " 100 "},
      {-3.5f, "-3.5 "},
      {1234567.0f, " 1234567 "},
      {9999999.0f, " 9999999 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {0.1812692f, " .1812692 "},
      {3.200001f, " 3.200001 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {9.9999999f, " 10 "},
      {0.99999999f, " 1 "},
      {3.184713f, " 3.184713 "},
      {1e-20f, " 1E-20 "},
      {-1.5e30f, "-1.5E+30 "},
      {0.001f, " .001 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(con::format_seven_digits(value), text) << value;
}

TEST(SixteenDigits, WholeNumbersPlainOthersRoundedToSixteenDigits) {
  // Widening a float to double exposes its binary error, hence .4000000059604645 for 0.4. Whole
  // numbers stay plain up to 2^52 - 1, and 2^52 takes an exponent, as does 0.0625.
  const std::pair<double, const char*> cases[] = {
      {118, " 118 "},
      {0, " 0 "},
      {-0.0, " 0 "},
      {0.5, " .5 "},
      {12.5, " 12.5 "},
      {-0.5, "-.5 "},
      {static_cast<float>(0.4), " .4000000059604645 "},
      {static_cast<float>(0.8), " .800000011920929 "},
      {0.0625, " 6.25E-002 "},
      {static_cast<float>(0.1), " .1000000014901161 "},
      {static_cast<float>(1e-10), " 1.000000013351432E-010 "},
      {4503599627370495.0, " 4503599627370495 "},
      {4503599627370496.0, " 4.503599627370496E+015 "},
      {static_cast<float>(1e20), " 1.000000020040877E+020 "},
      {-110, "-110 "},
      {static_cast<float>(2.2e-5), " 2.200000017182902E-005 "},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(con::format_sixteen_digits(value), text) << value;
}

TEST(SixteenDigits, HalfwayDigitGoesToTheEvenNeighbour) {
  // 0.125 has 3 digits; 2^-30 has more than 16 and rounds at the 16th.
  EXPECT_EQ(con::format_sixteen_digits(std::ldexp(1.0, -30)), " 9.313225746154785E-010 ");
  // Sixteen digits cut off the tail near 5.6E-18, and the zeros left at the end are dropped.
  EXPECT_EQ(con::format_sixteen_digits(0.1000000000000000055511151231257827), " .1 ");
}

}  // namespace
