/*
 * Builds the SGR sequence for a PC attribute at a given colour depth. choose_colour_depth picks
 * the depth from the environment and terminfo values, and attribute_sequence then assembles the
 * parameters, taking each colour's RGB value from pc_rgb or its ANSI number from a table. Only the
 * 256-colour depth searches for a nearest match. No state is kept between calls.
 */
#include "colours.h"

#include <array>
#include <cstring>
#include <limits>

#include "console/screen.h"

namespace con {
namespace {

// The ANSI colour number of each PC colour 0-7 (the PC counts blue first, ANSI red first).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The six channel values of the colour cube; their steps are uneven, so an index cannot be had by
// plain division.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Squared distance over red, green and blue. The channels are signed, so a negative difference
// does not wrap; the largest sum, 195075, fits any long.
long distance2(std::uint32_t a, std::uint32_t b) {
  long sum = 0;
  for (int shift : {16, 8, 0}) {
    const long d = channel(a, shift) - channel(b, shift);
    sum += d * d;
  }
  return sum;
}

// Takes 16 to 255 only. From 232 on it is the grey ramp, 8 to 238 in tens; below that, index 208
// gives 192, split into levels 5, 2 and 0: red 255, green 135, blue 0.
std::uint32_t xterm256_rgb(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  const int i = index - 16;
  return static_cast<std::uint32_t>(kCubeLevels[i / 36] << 16 | kCubeLevels[i / 6 % 6] << 8 |
                                    kCubeLevels[i % 6]);
}

// Each piece begins with a semicolon, as it follows the 0 the caller has written. PC colour 12 as
// a foreground becomes ";91" with sixteen colours and ";1;31" with eight.
void append_colour(std::string& out, int pc_colour, bool background, ColourDepth depth) {
  const std::uint32_t rgb = pc_rgb(pc_colour);
  switch (depth) {
    case ColourDepth::direct:
      out += background ? ";48;2;" : ";38;2;";
      out += std::to_string(channel(rgb, 16)) + ';' + std::to_string(channel(rgb, 8)) + ';' +
             std::to_string(channel(rgb, 0));
      break;
    case ColourDepth::palette256:
      out += background ? ";48;5;" : ";38;5;";
      out += std::to_string(nearest_xterm256(rgb));
      break;
    case ColourDepth::sixteen:
      out += ';' + std::to_string((background       ? 40
                                   : pc_colour >= 8 ? 90
                                                    : 30) +
                                  kAnsiOfPc[pc_colour & 7]);
      break;
    case ColourDepth::eight:
      if (pc_colour >= 8) out += ";1";
      out += ';' + std::to_string((background ? 40 : 30) + kAnsiOfPc[pc_colour & 7]);
      break;
    case ColourDepth::none:
      break;
  }
}

}  // namespace

// The tests run from the richest depth down, so a COLORTERM match outweighs a small terminfo
// count. A negative count, terminfo's answer for a missing number, ends as none.
ColourDepth choose_colour_depth(const char* colorterm, int terminfo_colours, bool terminfo_rgb) {
  const bool says_direct = colorterm && (std::strcmp(colorterm, "truecolor") == 0 ||
                                         std::strcmp(colorterm, "24bit") == 0);
  if (says_direct || terminfo_rgb || terminfo_colours >= (1 << 24)) return ColourDepth::direct;
  if (terminfo_colours >= 256) return ColourDepth::palette256;
  if (terminfo_colours >= 16) return ColourDepth::sixteen;
  if (terminfo_colours >= 8) return ColourDepth::eight;
  return ColourDepth::none;
}

int nearest_xterm256(std::uint32_t rgb) {
  int best = 16;
  long best_distance = std::numeric_limits<long>::max();
  for (int index = 16; index < 256; ++index) {
    const long d = distance2(rgb, xterm256_rgb(index));
    // A tie keeps the lower index. For 0xAAAAAA the cube's 175 grey is 75 away and the ramp's 168
    // only 12, so 248 wins.
    if (d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

std::string attribute_sequence(std::uint8_t attr, ColourDepth depth) {
  // Bit 7 is blink, so the background has three bits and is never a bright colour.
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  // The leading 0 clears bold, blink and reverse left by the sequence before. Attribute 0x1E with
  // eight colours gives the parameters 0;1;33;44.
  std::string out = "\x1b[0";
  if (attr & 0x80) out += ";5";
  if (depth == ColourDepth::none) {
    // Without colours: bright text is bold; text on a colour, and dark coloured text on black
    // (blue, red, magenta: a highlighted menu item), is reverse video, so that it stands out
    // from the light grey text beside it as it does in colour.
    const bool dark_text = fg == 1 || fg == 4 || fg == 5;
    if (fg >= 8) out += ";1";
    if (bg != 0 || dark_text) out += ";7";
  } else {
    append_colour(out, fg, false, depth);
    append_colour(out, bg, true, depth);
  }
  return out + 'm';
}

}  // namespace con
