#pragma once
// The 8x14 text font of the pixel screen (Terminus, SIL Open Font License; see
// font_8x14.LICENSE), indexed by CP866 byte: 14 rows a glyph from the top, each row a byte whose
// most significant bit is the leftmost pixel. Bytes 0x01-0x1F and 0x7F carry the PC symbols of
// cp866_glyph; 0x00, 0x20 and 0xFF are blank.
#include <cstdint>

namespace con {

extern const std::uint8_t font_8x14[256][14];

}  // namespace con
