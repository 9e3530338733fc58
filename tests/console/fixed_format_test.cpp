#include "console/fixed_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/extended_values.h"

namespace {

struct Case {
  con::Extended value;
  int width, decimals;
  const char* text;
};

TEST(FixedText, RoundsTheEighteenDigitExpansionHalfAwayFromZero) {
  const Case cases[] = {
      // exactly half-way at 2 and 3 decimals
      {0.125_x, 4, 2, "0.13"},
      {-0.125_x, 4, 2, "-0.13"},
      {0.375_x, 4, 2, "0.38"},
      {2.0625_x, 2, 3, "2.063"},
      {-0.0625_x, 2, 3, "-0.063"},
      // half-way only after the 18-digit expansion: 1.005_x lies within 1e-19 of 1.005
      {1.005_x, 4, 2, "1.01"},
      {2.0005_x, 2, 3, "2.001"},
      // the double nearest 1.005 is 1.00499999999999989..., which 18 digits keep below half
      {con::Extended(1.005), 4, 2, "1.00"},
      // carries
      {9.9996_x, 2, 3, "10.000"},
      {99.995_x, 4, 2, "100.00"},
      {0.996_x, 4, 2, "1.00"},
      {987.654_x, 4, 2, "987.65"},
      // a "-" also before a value that rounds to zero; none for zero itself
      {-0.0004_x, 2, 3, "-0.000"},
      {0.0004_x, 2, 3, "0.000"},
      {0.0_x, 2, 3, "0.000"},
      {-0.0_x, 2, 3, "0.000"},
      {-1.5_x, 2, 3, "-1.500"},
      // no leading zeros, exactly d decimals, digits past the 18th are zeros
      {3.5_x, 2, 3, "3.500"},
      {1000.0_x, 4, 2, "1000.00"},
      {1e3_x, 4, 2, "1000.00"},
      {123456789012345678901.0_x, 4, 2, "123456789012345679000.00"},
      {0.00000123_x, 4, 2, "0.00"},
      // blanks before a text shorter than the field
      {5.0_x, 8, 2, "    5.00"},
      {-5.0_x, 8, 3, "  -5.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(con::fixed_text(c.value, c.width, c.decimals), c.text)
        << con::describe(c.value) << " " << c.width << " " << c.decimals;
}

#ifdef LAB_X87_LONG_DOUBLE
TEST(FixedText, AgreesWithPrintfAwayFromTies) {
  // Square roots (no tie near the cut): plain printf rounding gives the same text.
  for (int n = 1; n <= 4000; n += 3) {
    const long double v = (n % 2 ? -1 : 1) * std::sqrt(n * 1.37L);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.3Lf", v);
    EXPECT_EQ(con::fixed_text(from_x87(v), 2, 3), expected) << static_cast<double>(v);
  }
}
#endif

TEST(IntegerText, IsPlainDigits) {
  EXPECT_EQ(con::integer_text(0), "0");
  EXPECT_EQ(con::integer_text(-32768), "-32768");
  EXPECT_EQ(con::integer_text(12), "12");
}

}  // namespace
