#pragma once
// The files a snapshot is made of: the text cells as UTF-8 lines, the attributes as hex, and in
// mode 9 the pixels as a PNG in the PC palette.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace con {

// 25 lines, each ended by LF; blanks at line ends dropped; control codes as the PC's symbols.
std::string screen_text(const Screen& screen);
// 25 lines of 80 upper-case two-digit hex attribute bytes separated by single blanks.
std::string screen_attributes(const Screen& screen);
// Writes the 640 x 350 picture as a PNG in the PC palette; false when the file cannot be written.
bool write_png(const std::filesystem::path& file, const Screen& screen);
// Writes width x height colour indices (0-15) as a PNG in the PC palette.
bool write_indexed_png(const std::filesystem::path& file, const std::uint8_t* pixels, int width,
                       int height);

// A whole file written or read at once (through stdio); false or nothing when that failed.
bool write_file(const std::filesystem::path& file, std::string_view bytes);
// The same two writes into a stream already opened for writing, which they close.
bool write_file(std::FILE* fp, std::string_view bytes);
bool write_indexed_png(std::FILE* fp, const std::uint8_t* pixels, int width, int height);
std::optional<std::string> read_file(const std::filesystem::path& file);

}  // namespace con
