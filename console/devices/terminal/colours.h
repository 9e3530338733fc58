#pragma once
// PC attributes as terminal colour sequences, at the best colour depth the terminal has.
#include <cstdint>
#include <string>

namespace con {

enum class ColourDepth { none, eight, sixteen, palette256, direct };

// The depth to use: direct colour when COLORTERM says "truecolor" or "24bit" or the terminfo
// entry has RGB (or 2^24 colours), else by the entry's number of colours.
ColourDepth choose_colour_depth(const char* colorterm, int terminfo_colours, bool terminfo_rgb);

// The nearest colour of the xterm 256-colour cube and grey ramp (16-255; 0-15 are left out as
// their shades differ between terminals).
int nearest_xterm256(std::uint32_t rgb);

// The SGR sequence that shows PC attribute `attr` (foreground attr & 15, background
// (attr >> 4) & 7, blinking attr & 0x80), starting from a reset. With eight colours the bright
// foregrounds are the bold forms; without colours a non-black background shows reversed.
std::string attribute_sequence(std::uint8_t attr, ColourDepth depth);

}  // namespace con
