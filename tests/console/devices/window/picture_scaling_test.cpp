// How the window's picture is fitted and scaled: its rectangle in windows of several sizes and
// both shapes, whole factors that repeat each pixel exactly, and other factors whose taps give
// every source pixel its share of the window, neither more nor less.
#include "console/devices/window/picture_scaling.h"

#include <gtest/gtest.h>

#include <numeric>

namespace con {
namespace {

TEST(PictureScaling, FittedRectangleKeepsTheShapeCentred) {
  struct Case {
    int window_width, window_height, shape_height;
    PictureRect expected;
  };
  const Case cases[] = {
      {640, 350, 350, {0, 0, 640, 350}},       {1280, 700, 350, {0, 0, 1280, 700}},
      {1280, 800, 350, {0, 50, 1280, 700}},     // taller: black above and below
      {1400, 700, 350, {60, 0, 1280, 700}},     // wider: black left and right
      {1024, 768, 350, {0, 104, 1024, 560}},    // 1.6 times
      {1024, 768, 480, {0, 0, 1024, 768}},      // 4:3 on a 4:3 screen
      {1920, 1080, 480, {240, 0, 1440, 1080}},  // 4:3 on a wide screen
      {700, 400, 350, {0, 9, 700, 382}},        // sizes rounded down
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitted_picture(c.window_width, c.window_height, 640, c.shape_height), c.expected)
        << c.window_width << "x" << c.window_height << " shape 640x" << c.shape_height;
}

// The first window in the room the display leaves it (its usable area less the frame): the
// largest whole factor from 2 on, else the largest size that fits, never below the picture.
TEST(PictureScaling, FirstWindowTakesTheLargestScaleThatFits) {
  struct Case {
    int room_width, room_height, shape_height;
    WindowSize expected;
  };
  const Case cases[] = {
      {1918, 1011, 350, {1280, 700}},   // twice, exact
      {2558, 1391, 350, {1920, 1050}},  // three times
      {1278, 995, 350, {1278, 698}},    // a 1280 screen with a frame: just under twice
      {1022, 743, 350, {1022, 558}},    // 1024 x 768
      {798, 575, 350, {798, 436}},      // 800 x 600
      {1022, 743, 480, {990, 743}},     // 4:3 on 1024 x 768: by the height
      {600, 300, 350, {640, 350}},      // too small for the picture: its own size
  };
  for (const Case& c : cases)
    EXPECT_EQ(first_window_size(c.room_width, c.room_height, 640, c.shape_height), c.expected)
        << c.room_width << "x" << c.room_height << " shape 640x" << c.shape_height;
}

TEST(PictureScaling, WholeFactorsRepeatEachPixelExactly) {
  for (int factor : {1, 2, 3}) {
    const auto taps = area_taps(350, 350 * factor);
    ASSERT_EQ(taps.size(), 350u * factor);
    for (std::size_t o = 0; o < taps.size(); ++o) {
      EXPECT_EQ(taps[o].index, static_cast<int>(o) / factor) << factor << " " << o;
      EXPECT_EQ(taps[o].weight, 256u) << factor << " " << o;
    }
  }
}

TEST(PictureScaling, OtherFactorsGiveEachSourcePixelItsShare) {
  for (const auto& [source, scaled] :
       {std::pair{640, 1024}, std::pair{350, 560}, std::pair{350, 768}, std::pair{350, 383}}) {
    SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(scaled));
    const auto taps = area_taps(source, scaled);
    std::vector<int> share(static_cast<std::size_t>(source), 0);
    for (const Tap& t : taps) {
      ASSERT_GE(t.index, 0);
      ASSERT_LT(t.index, source);
      share[static_cast<std::size_t>(t.index)] += static_cast<int>(t.weight);
      if (t.weight < 256) share[static_cast<std::size_t>(t.index) + 1] += 256 - t.weight;
    }
    // Each source pixel covers scaled / source window pixels; the weights are rounded to 1/256
    // of a window pixel, at most two of them per source pixel.
    const double expected = 256.0 * scaled / source;
    for (int i = 0; i < source; ++i)
      EXPECT_NEAR(share[static_cast<std::size_t>(i)], expected, 2) << i;
    // Taps go left to right, a window pixel at most two source pixels wide.
    for (std::size_t o = 1; o < taps.size(); ++o) EXPECT_LE(taps[o].index - taps[o - 1].index, 1);
  }
}

TEST(PictureScaling, MixWeighsTheChannels) {
  EXPECT_EQ(mix(0xFFAA5500u, 0xFF000000u, 256), 0xFFAA5500u);
  EXPECT_EQ(mix(0xFFAA5500u, 0xFF55FFFFu, 0), 0xFF55FFFFu);
  EXPECT_EQ(mix(0xFFFFFFFFu, 0xFF000000u, 128), 0xFF7F7F7Fu);
  EXPECT_EQ(mix(0xFF0000AAu, 0xFFAA0000u, 64), 0xFF7F002Au);
}

}  // namespace
}  // namespace con
