/*
 * Checks, from tables of inputs and expected results, how a colour depth is chosen, how PC colours
 * map onto the 256-colour palette, and how an attribute byte becomes an escape sequence at a given
 * depth.
 */
#include "console/devices/terminal/colours.h"

#include <gtest/gtest.h>

namespace con {
namespace {

TEST(TerminalColours, DepthFromEnvironmentAndTerminfo) {
  struct Case {
    const char* colorterm;
    int colours;
    bool rgb;
    ColourDepth depth;
  };
  // A COLORTERM of truecolor or 24bit wins even over a count of 8; any other value leaves the
  // choice to the RGB flag and the count. Counts between steps round down, so 88 gives sixteen.
  const Case cases[] = {
      {"truecolor", 8, false, ColourDepth::direct}, {"24bit", 256, false, ColourDepth::direct},
      {nullptr, 256, true, ColourDepth::direct},    {nullptr, 1 << 24, false, ColourDepth::direct},
      {"yes", 256, false, ColourDepth::palette256}, {nullptr, 88, false, ColourDepth::sixteen},
      {"", 16, false, ColourDepth::sixteen},        {nullptr, 8, false, ColourDepth::eight},
      {nullptr, -1, false, ColourDepth::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_colour_depth(c.colorterm, c.colours, c.rgb), c.depth)
        << (c.colorterm ? c.colorterm : "(unset)") << " " << c.colours;
}

TEST(TerminalColours, NearestOf256ForThePcColours) {
  // Worked by hand: cube levels 0 95 135 175 215 255 (index 16 + 36r + 6g + b), greys 8 + 10k
  // (index 232 + k).
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  // For 0xAA5500 the nearest levels are 175, 95 and 0, so 16 + 36*3 + 6*1 = 130. 0xAAAAAA takes
  // grey 168 (index 248), closer than the cube's 175.
  const std::uint32_t pc[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(nearest_xterm256(pc[i]), expected[i]) << "colour " << i;
}

TEST(TerminalColours, AttributeSequences) {
  struct Case {
    std::uint8_t attr;
    ColourDepth depth;
    const char* sequence;
  };
  // The low four bits are the foreground, bits 4-6 the background and bit 7 blink. Each sequence
  // starts with 0, so nothing carries over from the previous attribute. PC and ANSI numbers swap
  // red and blue: 0x46, brown on red, becomes 33;41.
  const Case cases[] = {
      {0x1E, ColourDepth::direct, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {0x8C, ColourDepth::direct, "\x1b[0;5;38;2;255;85;85;48;2;0;0;0m"},
      {0x17, ColourDepth::palette256, "\x1b[0;38;5;248;48;5;19m"},
      {0x1E, ColourDepth::sixteen, "\x1b[0;93;44m"},
      {0x46, ColourDepth::sixteen, "\x1b[0;33;41m"},
      {0x1E, ColourDepth::eight, "\x1b[0;1;33;44m"},
      {0x70, ColourDepth::none, "\x1b[0;7m"},
      {0x0F, ColourDepth::none, "\x1b[0;1m"},
      {0x07, ColourDepth::none, "\x1b[0m"},
      {0x01, ColourDepth::none, "\x1b[0;7m"},  // linklab's highlighted menu item
      {0x0B, ColourDepth::none, "\x1b[0;1m"},
      {0x00, ColourDepth::none, "\x1b[0m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(attribute_sequence(c.attr, c.depth), c.sequence) << "attribute " << int(c.attr);
}

}  // namespace
}  // namespace con
