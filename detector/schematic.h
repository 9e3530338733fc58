#pragma once
// The circuit picture of the second screen: the "shem.dat" loader and the planar image copy.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace con {
class Console;
}

namespace detector {

// Where the picture goes on the 640 x 350 screen.
inline constexpr int picture_x = 39, picture_y = 18;

// A planar picture as it stands in the picture buffer: width and height words, then for each
// pixel row the sections of planes 3, 2, 1 and 0, ceil(width / 8) bytes each. Bytes past the
// end of the buffer read as zero, so a block that promises more than the file held draws
// nothing there.
struct PictureBlock {
  std::vector<std::uint8_t> buffer;  // whole four-byte units, zero behind the data read

  std::uint8_t byte(std::size_t offset) const {
    return offset < buffer.size() ? buffer[offset] : 0;
  }
  int width() const { return byte(0) | byte(1) << 8; }
  int height() const { return byte(2) | byte(3) << 8; }
  int row_bytes() const { return (width() + 7) / 8; }
};

// A loaded picture, or the run-time error number that refuses the file (0: none).
struct SchematicLoad {
  PictureBlock picture;
  int error = 0;
};

// The run-time error a file of `length` bytes gets before anything is read from it: 6 when the
// buffer size overflows a 16-bit count, 7 when the buffer would exceed 16 383 four-byte units
// (a file over 65 534 bytes), 0 otherwise.
int buffer_size_error(std::uintmax_t length);

// Loads the picture from the bytes of a whole "shem.dat": header (signature 0xFD, two ignored
// words, data length), then at most data-length bytes into the zero-filled buffer. A file
// shorter than its header reads the missing header bytes as zero. Errors 6, 7, 54.
SchematicLoad load_schematic(std::string_view file);
// The same from a file; 53 when it does not exist, is a folder, or cannot be opened.
SchematicLoad read_schematic_file(const std::filesystem::path& path);

// Error 5 when the block does not lie wholly on the screen with its top-left pixel at (x, y),
// 0 otherwise.
int image_fit_error(int x, int y, const PictureBlock& block);

// Draws the block with its top-left pixel at (x, y), each pixel's colour combined with the
// screen's by exclusive or. A block that does not fit is error 5.
void put_image(con::Console& console, int x, int y, const PictureBlock& block);

// The picture file's name, and the places a run looks for it, first to last: the current
// folder, then the installed data folders.
inline constexpr std::string_view picture_file_name = "shem.dat";
std::vector<std::filesystem::path> picture_places(
    const std::vector<std::filesystem::path>& installed_folders);

// The first of `places` that holds something by the picture's name other than a folder; none
// when no place does.
std::optional<std::filesystem::path> find_picture(const std::vector<std::filesystem::path>& places);

// Loads "shem.dat" from the first of `places` that holds it and draws it at (39, 18); any
// failure ends the run with its run-time error, 53 when no place holds the file (the error
// then names the places looked in).
void show_schematic(con::Console& console, const std::vector<std::filesystem::path>& places);

}  // namespace detector
