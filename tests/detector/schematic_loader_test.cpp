// The picture reader as a function: buffer sizes and refusals by file length, header bytes,
// and the exclusive-or drawing over a screen that is not black.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/errors.h"
#include "console/null_device.h"
#include "detector/schematic.h"
#include "detector_pictures.h"
#include "support/files.h"

namespace {

using detector_test::picture_file;

TEST(SchematicLoader, BufferAndRefusalFollowTheFileLength) {
  // The length is given because the header contains zero bytes; without it the string would end
  // after the signature.
  const std::string header_only("\xFD\0\0\0\0\0\0", 7);
  // The accepted sizes agree with (file length + 1) / 4, rounded down, times 4: 7 and 10 bytes
  // both give 8, 11 gives 12, and 65534 gives 65532. Error 7 begins at 65535 bytes and error 6 at
  // 131075, so the cases stand on both sides of each border.
  const struct {
    const char* name;
    std::string file;
    int error;
    std::size_t buffer_bytes;
  } cases[] = {
      {"empty", "", 54, 0},
      {"signature only", "\xFD", 0, 0},
      {"header only", header_only, 0, 8},
      {"header and three bytes", header_only + "xyz", 0, 8},
      {"header and four bytes", header_only + "wxyz", 0, 12},
      {"header and eight bytes", header_only + "stuvwxyz", 0, 16},
      {"wrong signature", "\xFC" + header_only.substr(1), 54, 0},
      {"65 534 bytes", header_only + std::string(65527, '\0'), 0, 65532},
      {"65 535 bytes", header_only + std::string(65528, '\0'), 7, 0},
      {"131 074 bytes", header_only + std::string(131067, '\0'), 7, 0},
      {"131 075 bytes", header_only + std::string(131068, '\0'), 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const detector::SchematicLoad load = detector::load_schematic(c.file);
    EXPECT_EQ(load.error, c.error);
    EXPECT_EQ(load.picture.buffer.size(), c.buffer_bytes);
  }
  // Passes the size as a bare number, since a file of 2^40 bytes cannot sensibly be built.
  EXPECT_EQ(detector::buffer_size_error(std::uintmax_t{1} << 40), 6);
}

TEST(SchematicLoader, DataLengthLimitsWhatIsReadAndTheRestIsZero) {
  // The data really has 12 bytes: two words of size and two rows of four plane bytes. The header
  // admits 8, so the second row must stay zero. The 19-byte file gives a 20-byte buffer, and its
  // data starts at offset 7, behind the header.
  std::string file = picture_file(
      8, 2, [](int x, int) { return x; }, 4 + 4);
  const detector::SchematicLoad load = detector::load_schematic(file);
  ASSERT_EQ(load.error, 0);
  EXPECT_EQ(load.picture.width(), 8);
  EXPECT_EQ(load.picture.height(), 2);
  for (std::size_t i = 0; i < load.picture.buffer.size(); ++i)
    EXPECT_EQ(load.picture.buffer[i], i < 8 ? static_cast<std::uint8_t>(file[7 + i]) : 0) << i;
}

TEST(SchematicLoader, MissingFileIsFileNotFound) {
  EXPECT_EQ(detector::read_schematic_file(std::filesystem::path(testing::TempDir()) /
                                          "no-such-folder" / "shem.dat")
                .error,
            53);
}

// A folder named shem.dat is no file, on every file system: ext4 reports a huge size for it
// (which read as error 6), tmpfs none.
TEST(SchematicLoader, AFolderNamedLikeThePictureIsFileNotFoundOnEveryFileSystem) {
  std::vector<std::filesystem::path> places = {e2e::fresh_dir()};
  // The process number keeps test processes running at the same time out of each other's folder,
  // since this place is shared.
  if (std::filesystem::is_directory("/dev/shm"))
    places.push_back("/dev/shm/lab-shem-" + std::to_string(getpid()));
  for (const auto& place : places) {
    std::filesystem::create_directories(place / "shem.dat");
    EXPECT_EQ(detector::read_schematic_file(place / "shem.dat").error, 53) << place;
  }
  std::filesystem::remove_all(places.back());

  // Looking for the picture, such a folder counts as no file: the next place is taken.
  const auto here = e2e::fresh_dir("-here"), installed = e2e::fresh_dir("-installed");
  std::filesystem::create_directory(here / "shem.dat");
  // The first candidate is a folder and the second does not exist yet, so nothing is found until
  // the file is written below.
  EXPECT_EQ(detector::find_picture({here / "shem.dat", installed / "shem.dat"}), std::nullopt);
  std::ofstream(installed / "shem.dat") << "picture";
  EXPECT_EQ(detector::find_picture({here / "shem.dat", installed / "shem.dat"}),
            installed / "shem.dat");
}

TEST(SchematicLoader, PictureIsCombinedWithTheScreenByExclusiveOr) {
  con::NullDevice device;
  con::Console console(device, con::ConsoleStyle{});
  console.set_screen_mode(9);
  // A background of vertical colour bands under the whole picture area.
  for (int x = 30; x < 80; ++x) console.draw_line(x, 10, x, 40, x % 16);
  auto colour = [](int x, int y) { return (x * 3 + y * 5) % 16; };
  // Neither the width 21 nor the position 39 is a multiple of 8, so the picture starts inside a
  // screen byte and its last byte is only partly used. At (40, 18) the band colour 8 meets picture
  // colour 3 and must become 11. The checked area is wider than the picture, so stray pixels
  // beside it are caught too.
  const auto load = detector::load_schematic(picture_file(21, 9, colour));
  ASSERT_EQ(load.error, 0);
  detector::put_image(console, 39, 18, load.picture);
  for (int y = 10; y <= 40; ++y)
    for (int x = 30; x < 80; ++x) {
      const bool inside = x >= 39 && x < 60 && y >= 18 && y < 27;
      const int want = (x % 16) ^ (inside ? colour(x - 39, y - 18) : 0);
      ASSERT_EQ(console.screen().pixel(x, y), want) << x << "," << y;
    }
  // Drawn a second time, the picture takes itself away again.
  detector::put_image(console, 39, 18, load.picture);
  for (int y = 18; y < 27; ++y)
    for (int x = 39; x < 60; ++x) ASSERT_EQ(console.screen().pixel(x, y), x % 16);
}

// From x = 39 a width of 602 would need column 640, one past the last. The picture is a solid
// colour 9, so a first pixel still 0 after the error shows that drawing had not begun there.
TEST(SchematicLoader, PictureOffTheScreenIsRefusedBeforeAnythingIsDrawn) {
  con::NullDevice device;
  con::Console console(device, con::ConsoleStyle{});
  console.set_screen_mode(9);
  const auto load = detector::load_schematic(picture_file(602, 1, [](int, int) { return 9; }));
  ASSERT_EQ(load.error, 0);
  try {
    detector::put_image(console, 39, 18, load.picture);
    ADD_FAILURE() << "no error";
  } catch (const con::RuntimeError& e) {
    EXPECT_EQ(e.number, 5);
  }
  EXPECT_EQ(console.screen().pixel(39, 18), 0);
  EXPECT_EQ(detector::image_fit_error(38, 18, load.picture), 0);  // 602 wide fits from x = 38
}

}  // namespace
