#pragma once
// Code page 866 <-> Unicode. Program texts are UTF-8 in the source; screen cells and files hold
// CP866 bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

// The Unicode character a CP866 byte shows as text (0x00-0x1F and 0x7F as control codes).
char32_t cp866_to_unicode(std::uint8_t byte);
// The PC's picture for the byte: like cp866_to_unicode, but 0x01-0x1F and 0x7F as the symbols
// the screen draws for them (☺ ☻ ♥ … ⌂), 0x00 and 0xFF as a blank.
char32_t cp866_glyph(std::uint8_t byte);
// The CP866 byte for a Unicode character, if it has one.
std::optional<std::uint8_t> unicode_to_cp866(char32_t c);

// UTF-8 text to CP866 bytes; characters without a CP866 byte become '?'.
std::string to_cp866(std::string_view utf8);
// CP866 bytes to UTF-8, control codes kept as such.
std::string cp866_to_utf8(std::string_view bytes);
// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t c);
// Decodes the next UTF-8 code point from `text` at `pos` and advances `pos`; invalid bytes
// decode as U+FFFD.
char32_t next_utf8(std::string_view text, std::size_t& pos);

}  // namespace con
