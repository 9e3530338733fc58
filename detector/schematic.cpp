#include "schematic.h"

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>

#include "console/console.h"
#include "console/errors.h"
#include "console/platform/input_file.h"
#include "console/screen.h"
#include "console/single.h"
#include "console/system_reason.h"
#include "console/utf8_path.h"

namespace detector {
namespace {

constexpr std::size_t header_size = 7;
constexpr std::uint8_t signature = 0xFD;
constexpr std::int64_t max_buffer_units = 16383;
constexpr std::int64_t max_count = 32767;  // the largest 16-bit count

constexpr int error_invalid_call = 5, error_overflow = 6, error_out_of_memory = 7;
// The shortest length whose unit count passes max_count: it and every longer one overflow.
constexpr std::size_t longest_refused_alike = header_size + 4 * max_count;
constexpr int error_file_not_found = 53, error_bad_file_mode = 54;

// N = 1 + floor((length - 7) / 4): whole four-byte units enough for everything after the
// header. The buffer holds N + 1 units.
std::int64_t unit_count(std::uintmax_t length) {
  const std::int64_t after_header = static_cast<std::int64_t>(std::min<std::uintmax_t>(
                                        length, std::numeric_limits<std::int64_t>::max() / 2)) -
                                    7;
  const std::int64_t floor_quarter =
      after_header >= 0 ? after_header / 4 : -((3 - after_header) / 4);
  return 1 + floor_quarter;
}

// "shem.dat not found; looked in /home/u/shem.dat, /usr/share/NAME/shem.dat".
std::string not_found_detail(const std::vector<std::filesystem::path>& places) {
  std::string text = std::string(picture_file_name) + " not found; looked in ";
  for (std::size_t i = 0; i < places.size(); ++i) {
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(places[i], ec);
    text += (i ? ", " : "") + con::utf8_from_path(ec ? places[i] : shown);
  }
  return text;
}

// The line after the report of a picture file that cannot be shown: which file, and why.
std::string picture_unfit(int error, const std::filesystem::path& file) {
  const std::string name = con::utf8_from_path(file);
  const std::string_view russian = error == error_bad_file_mode ? "это не картинка этой программы"
                                   : error == error_invalid_call
                                       ? "картинка не помещается на экране"
                                       : "файл слишком велик";
  const std::string_view english = error == error_bad_file_mode ? "it is not this program's picture"
                                   : error == error_invalid_call
                                       ? "the picture does not fit the screen"
                                       : "the file is too large";
  return con::bilingual("файл " + name + " не подходит: " + std::string(russian) +
                            "; возьмите shem.dat из установки программы",
                        name + " cannot be shown: " + std::string(english) +
                            "; take shem.dat from the program's installation");
}

int word_at(std::string_view bytes, std::size_t offset) {
  auto at = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
  };
  return at(offset) | at(offset + 1) << 8;
}

}  // namespace

int buffer_size_error(std::uintmax_t length) {
  const std::int64_t n = unit_count(length);
  if (n > max_count) return error_overflow;
  if (n + 1 > max_buffer_units) return error_out_of_memory;
  return 0;
}

SchematicLoad load_schematic(std::string_view file) {
  SchematicLoad load;
  if ((load.error = buffer_size_error(file.size())) != 0) return load;
  const std::int64_t units = std::max<std::int64_t>(unit_count(file.size()) + 1, 0);
  const std::uint8_t first = file.empty() ? 0 : static_cast<std::uint8_t>(file[0]);
  if (first != signature) {
    load.error = error_bad_file_mode;
    return load;
  }
  const std::size_t data_length = static_cast<std::size_t>(word_at(file, 5));
  const std::string_view data =
      file.size() > header_size ? file.substr(header_size, data_length) : std::string_view{};
  load.picture.buffer.assign(static_cast<std::size_t>(units) * 4, 0);
  // The buffer always has room for the whole rest of the file (4 N + 4 > length - 7).
  std::copy(data.begin(), data.end(), load.picture.buffer.begin());
  return load;
}

SchematicLoad read_schematic_file(const std::filesystem::path& path) {
  // A folder of that name holds no picture: not found, whatever size its file system reports
  // for it (huge on some, zero on others).
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return {.picture = {}, .error = error_file_not_found};
  // A file too long for the buffer is refused by its length alone: every length from this on
  // gives the same error, so no more of it is read.
  const con::InputFileBytes file = con::read_input_file(path, longest_refused_alike);
  if (file.error) return {.picture = {}, .error = error_file_not_found};
  if (const int error = buffer_size_error(file.bytes.size()))
    return {.picture = {}, .error = error};
  return load_schematic(file.bytes);
}

int image_fit_error(int x, int y, const PictureBlock& block) {
  const bool fits = x >= 0 && y >= 0 && x + block.width() - 1 <= con::Screen::width - 1 &&
                    y + block.height() - 1 <= con::Screen::height - 1;
  return fits ? 0 : error_invalid_call;
}

void put_image(con::Console& console, int x, int y, const PictureBlock& block) {
  if (const int error = image_fit_error(x, y, block)) con::raise_error(error);
  const int w = block.width(), h = block.height();
  const std::size_t b = static_cast<std::size_t>(block.row_bytes());
  // Row by row, and in a row plane 3, 2, 1, 0 in turn; each set bit flips its plane's bit of
  // the pixel under it.
  for (int row = 0; row < h; ++row) {
    const std::size_t row_start = 4 + static_cast<std::size_t>(row) * 4 * b;
    for (int section = 0; section < 4; ++section) {
      const int plane_bit = 1 << (3 - section);
      const std::size_t start = row_start + section * b;
      for (int px = 0; px < w; ++px) {
        if (block.byte(start + static_cast<std::size_t>(px / 8)) & (0x80 >> (px % 8)))
          console.xor_pixel(x + px, y + row, plane_bit);
      }
    }
  }
}

std::vector<std::filesystem::path> picture_places(
    const std::vector<std::filesystem::path>& installed_folders) {
  std::vector<std::filesystem::path> places{std::filesystem::path(picture_file_name)};
  for (const auto& folder : installed_folders) places.push_back(folder / picture_file_name);
  return places;
}

std::optional<std::filesystem::path> find_picture(
    const std::vector<std::filesystem::path>& places) {
  for (const auto& place : places) {
    std::error_code ec;
    // A folder by that name is no picture file: the search goes on as if it were not there.
    if (std::filesystem::exists(place, ec) && !std::filesystem::is_directory(place, ec))
      return place;
  }
  return std::nullopt;
}

void show_schematic(con::Console& console, const std::vector<std::filesystem::path>& places) {
  const std::optional<std::filesystem::path> found = find_picture(places);
  if (!found) throw con::RuntimeError(error_file_not_found, __LINE__, not_found_detail(places));
  const SchematicLoad load = read_schematic_file(*found);
  if (load.error != 0)
    throw con::RuntimeError(load.error, __LINE__, {}, picture_unfit(load.error, *found));
  if (const int error = image_fit_error(picture_x, picture_y, load.picture))
    throw con::RuntimeError(error, __LINE__, {}, picture_unfit(error_invalid_call, *found));
  put_image(console, picture_x, picture_y, load.picture);
}

}  // namespace detector
