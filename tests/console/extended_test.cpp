// The software extended real on its own, on every platform: results whose bits the x87 gives
// (rounding a half to even, carries, cancellation, the subnormals, overflow and the special
// values), and the exact decimal conversions at their halfway points.
#include "console/extended.h"

#include <gtest/gtest.h>

#include "console/extended_decimal.h"
#include "console/real48.h"
#include "support/extended_values.h"

namespace {

using con::Extended;

Extended bits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::from_bits(sign_exponent, significand);
}

TEST(Extended, ResultsBitForBitAsTheX87GivesThem) {
  const Extended one = 1, two = 2, three = 3, zero = 0;
  const Extended tenth = bits(0x3ffb, 0xcccccccccccccccd), seven_tenths = 0.7_x;
  const Extended smallest_normal = bits(0x0001, 0x8000000000000000);
  const Extended largest = bits(0x7ffe, 0xffffffffffffffff);
  const struct {
    const char* what;
    Extended result, expected;
  } cases[] = {
      {"1/3", one / three, bits(0x3ffd, 0xaaaaaaaaaaaaaaab)},
      {"2/3", two / three, bits(0x3ffe, 0xaaaaaaaaaaaaaaab)},
      {"1 + 2^-64: a half, to the even 1", one + con::ldexp(1, -64), one},
      {"(1 + 2^-63) + 2^-64: a half, up to even", (one + con::ldexp(1, -63)) + con::ldexp(1, -64),
       bits(0x3fff, 0x8000000000000002)},
      {"(1 + 2^-63) + (2^-64 + 2^-100): above a half",
       (one + con::ldexp(1, -63)) + (con::ldexp(1, -64) + con::ldexp(1, -100)),
       bits(0x3fff, 0x8000000000000002)},
      {"1 - 2^-65: a half below 1, to the even 1", one - con::ldexp(1, -65), one},
      {"0.1 * 3", tenth * three, bits(0x3ffd, 0x999999999999999a)},
      {"2000 / 0.7", 2000 / seven_tenths, bits(0x400a, 0xb292492492492492)},
      {"smallest normal / 3", smallest_normal / three, bits(0x0000, 0x2aaaaaaaaaaaaaab)},
      {"smallest normal * 0.75", smallest_normal * Extended(0.75),
       bits(0x0000, 0x6000000000000000)},
      {"2^-16445, the smallest subnormal", con::ldexp(1, -16445), bits(0x0000, 1)},
      {"2^-16446: a half of it, to the even 0", con::ldexp(1, -16446), zero},
      {"3 * 2^-16447", con::ldexp(3, -16447), bits(0x0000, 1)},
      {"largest * 2", largest * two, Extended::infinity()},
      {"largest + a half unit: up to infinity", largest + largest * con::ldexp(1, -64),
       Extended::infinity()},
      {"-0 + -0", -zero + -zero, bits(0x8000, 0)},
      {"0.1 - 0.1", tenth - tenth, bits(0x0000, 0)},
      {"0 / 0", zero / zero, bits(0xffff, 0xc000000000000000)},
      // NaN operands: a quiet one before a signalling one, then the larger significand, then
      // the positive one; made quiet
      {"signalling NaN + quiet NaN", bits(0x7fff, 0xbfffffffffffffff) + Extended::quiet_nan(),
       Extended::quiet_nan()},
      {"signalling NaN * 1", bits(0x7fff, 0xbfffffffffffffff) * one,
       bits(0x7fff, 0xffffffffffffffff)},
      {"-NaN + NaN of one significand",
       bits(0xffff, 0xc000000000000001) + bits(0x7fff, 0xc000000000000001),
       bits(0x7fff, 0xc000000000000001)},
      {"1 / 0", one / zero, Extended::infinity()},
      {"-1 / 0", -one / zero, Extended::infinity(true)},
      {"the double 0.1", Extended(0.1), bits(0x3ffb, 0xccccccccccccd000)},
      {"-32768", Extended(-32768), bits(0xc00e, 0x8000000000000000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.sign_exponent(), c.expected.sign_exponent()) << c.what;
    EXPECT_EQ(c.result.significand(), c.expected.significand()) << c.what;
  }
}

TEST(Extended, ComparesAsIeeeNumbers) {
  const Extended nan = Extended::quiet_nan(), zero = 0;
  EXPECT_TRUE(zero == -zero);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < 1 || nan > 1 || nan <= 1 || nan >= 1);
  EXPECT_TRUE(-Extended::infinity() < -1 && -1 < con::ldexp(-1, -16445) &&
              con::ldexp(-1, -16445) < zero && zero < con::ldexp(1, -16445) &&
              con::ldexp(1, -16445) < 1 && 1 < Extended::infinity());
  EXPECT_TRUE(1 < 1 + con::ldexp(1, -63));
}

TEST(ExtendedDecimal, ReadsHalfwayTextsToTheEvenNeighbour) {
  const struct {
    const char* text;
    Extended expected;
  } cases[] = {
      // 1 + 2^-64, a half between 1 and its neighbour: to the even 1; a little more: up
      {"1.0000000000000000000542101086242752217003726400434970855712890625", 1},
      {"1.00000000000000000005421010862427522170037264004349708557128906250001",
       bits(0x3fff, 0x8000000000000001)},
      // 1 + 3 × 2^-64: a half, to the even 1 + 2^-62
      {"1.0000000000000000001626303258728256651011179201304912567138671875",
       bits(0x3fff, 0x8000000000000002)},
      // the largest finite value, and a half unit above it (to infinity)
      {"1.18973149535723176502e4932", bits(0x7ffe, 0xffffffffffffffff)},
      {"1.18973149535723176508e4932", Extended::infinity()},
      // the smallest subnormal, and just above a half of it
      {"3.6451995318824746025e-4951", bits(0x0000, 1)},
      {"1.8225997659412373013e-4951", bits(0x0000, 1)},
      {"1.8225997659412373012e-4951", 0},
  };
  for (const auto& c : cases) {
    const auto parsed = con::parse_real_token(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->sign_exponent(), c.expected.sign_exponent()) << c.text;
    EXPECT_EQ(parsed->significand(), c.expected.significand()) << c.text;
  }
  // Read through a double, 2^39 + 0.5 - 2^-16 would become 2^39 + 0.5, which the 48-bit store
  // rounds up; read exactly, it stays below the half.
  EXPECT_EQ(*con::round_real48(549755813888.4999847412109375_x), 549755813888);
}

TEST(ExtendedDecimal, WritesDigitsRoundedToNearestAHalfToEven) {
  const struct {
    Extended value;
    int count;
    const char* digits;
    int exponent;
  } cases[] = {
      {0.1_x, 18, "100000000000000000", -1},
      {Extended(1) / 3, 18, "333333333333333333", -1},
      // 40-bit values with 19 digits, the last a 5: a half at 18 digits, to the even digit
      {Extended(549755813889LL) / 1024, 18, "536870912000976562", 8},  // ...9765625
      {Extended(549755813891LL) / 1024, 18, "536870912002929688", 8},  // ...9296875
      {Extended(0.125), 2, "12", -1},
      {Extended(0.375), 2, "38", -1},
      {Extended(9.5), 1, "1", 1},  // the carry moves the exponent
      {bits(0x7ffe, 0xffffffffffffffff), 18, "118973149535723177", 4932},
      {bits(0x0000, 1), 18, "364519953188247460", -4951},
      {0, 5, "00000", 0},
  };
  for (const auto& c : cases) {
    const auto d = con::decimal_digits(c.value, c.count);
    EXPECT_EQ(d.digits, c.digits) << con::describe(c.value);
    EXPECT_EQ(d.exponent, c.exponent) << con::describe(c.value);
  }
}

}  // namespace
