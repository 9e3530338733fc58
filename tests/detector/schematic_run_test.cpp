// Whole runs of the schematic screen: the generated picture, and small picture files built here
// that probe the reader's limits, each shown at (39, 18) or ending the run with its error.
#include <gtest/gtest.h>

#include "detector_pictures.h"
#include "detector_run.h"
#include "support/image.h"

namespace {

using namespace detector_test;
using e2e::Image;

// Our own reading of a picture file: pixel colours, bytes past the end of the file or past
// the header's data length taken as zero.
struct Picture {
  int width = 0, height = 0;
  std::vector<int> colour;
};

Picture decode(const std::string& file) {
  const std::size_t data_length =
      static_cast<unsigned char>(file[5]) | static_cast<unsigned char>(file[6]) << 8;
  const std::string data = file.substr(7, data_length);
  auto byte = [&](std::size_t i) {
    return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
  };
  Picture p;
  p.width = byte(0) | byte(1) << 8;
  p.height = byte(2) | byte(3) << 8;
  const std::size_t b = static_cast<std::size_t>(p.width + 7) / 8;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      int c = 0;
      for (int plane = 3; plane >= 0; --plane) {
        const std::size_t at = 4 + (static_cast<std::size_t>(y) * 4 + (3 - plane)) * b + x / 8;
        if (byte(at) & (0x80 >> (x % 8))) c |= 1 << plane;
      }
      p.colour.push_back(c);
    }
  return p;
}

// The screen of the schematic page: the picture at (39, 18) on black.
void expect_shown(const Image& image, const Picture& p) {
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  int wrong = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 39 && x < 39 + p.width && y >= 18 && y < 18 + p.height;
      const int want = inside ? p.colour[static_cast<std::size_t>((y - 18) * p.width + x - 39)] : 0;
      if (image.pc_colour(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << image.pc_colour(x, y)
                      << ", want " << want;
    }
  EXPECT_EQ(wrong, 0);
}

// The schematic page is the second wait of the run: the title page's key has been read.
const Image* schematic_screen(const DetectorRun& r, Image& image) {
  if (r.shots.size() < 2) return nullptr;
  image = e2e::snapshot_png(r.shots[1]);
  return &image;
}

int stripes(int x, int y) { return (x / 3 + y) % 16; }

TEST(Schematic, GeneratedPictureFitsTheReaderAndShowsInItsOwnColours) {
  const std::string file = generated_picture();
  const Picture p = decode(file);
  EXPECT_LE(file.size(), 65534u);
  EXPECT_LE(39 + p.width, 640);
  EXPECT_LE(18 + p.height, 350);
  EXPECT_EQ(file.size(), 7 + 4 + static_cast<std::size_t>(p.height) * 4 * ((p.width + 7) / 8));
  const DetectorRun r = run_detector("{Enter}", file);
  EXPECT_EQ(r.result.status, 124) << r.result.err;
  Image image;
  ASSERT_NE(schematic_screen(r, image), nullptr);
  expect_shown(image, p);
  EXPECT_EQ(e2e::snapshot_text(r.shots[1]), std::vector<std::string>(25, ""));
}

TEST(Schematic, PicturesAtTheEdgesOfTheScreenAndOfTheFileAreShown) {
  auto white = [](int, int) { return 15; };
  std::string padded_bits = picture_file(13, 4, white);
  for (std::size_t i = 7 + 4 + 1; i < padded_bits.size(); i += 2) padded_bits[i] |= 0x07;
  std::string largest = picture_file(64, 30, stripes);
  largest.resize(65534, '\x5A');  // bytes behind the block are read but not drawn
  const std::string truncated = picture_file(16, 8, stripes).substr(0, 7 + 4 + 3 * 8 + 5);
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"601 wide ends at x = 639", picture_file(601, 3, stripes)},
      {"332 high ends at y = 349", picture_file(9, 332, stripes)},
      {"13 wide: the unused low bits of each section change nothing", padded_bits},
      {"truncated: rows the file lacks stay black", truncated},
      {"data length shorter than the block: the rest stays black",
       picture_file(16, 8, stripes, 4 + 2 * 8)},
      {"65 534 bytes, the longest file read", largest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DetectorRun r = run_detector("{Enter}", c.file);
    EXPECT_EQ(r.result.status, 124) << r.result.err;
    Image image;
    ASSERT_NE(schematic_screen(r, image), nullptr);
    expect_shown(image, decode(c.file));
  }
  // The oracle itself: the truncated picture keeps its first three rows and loses the rest.
  const Picture t = decode(truncated);
  EXPECT_EQ(t.colour[2 * 16 + 5], stripes(5, 2));
  EXPECT_EQ(t.colour[7 * 16 + 5], 0);
}

TEST(Schematic, FilesTheReaderRefusesEndTheRunWithTheirErrors) {
  auto grey = [](int, int) { return 7; };
  std::string long_file = picture_file(8, 2, grey);
  const struct {
    const char* name;
    std::optional<std::string> file;
    int status;
  } cases[] = {
      {"602 wide", picture_file(602, 2, grey), 5},
      {"333 high", picture_file(8, 333, grey), 5},
      {"wrong signature", picture_file(8, 2, grey, {}, 0xFE), 54},
      {"empty file", std::string(), 54},
      {"no file", std::nullopt, 53},
      {"65 535 bytes", long_file + std::string(65535 - long_file.size(), '\0'), 7},
      {"131 074 bytes", long_file + std::string(131074 - long_file.size(), '\0'), 7},
      {"131 075 bytes", long_file + std::string(131075 - long_file.size(), '\0'), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DetectorRun r = run_detector("{Enter}", c.file);
    EXPECT_EQ(r.result.status, c.status) << r.result.err;
    const std::string report =
        "Error" + sixteen_digits(static_cast<float>(c.status)) + " at pgm-ctr:";
    ASSERT_EQ(r.screen.size(), 25u);
    EXPECT_EQ(r.screen[0].rfind(report, 0), 0u) << r.screen[0];  // on the cleared screen
    EXPECT_NE(r.result.err.find(report), std::string::npos) << r.result.err;
  }
}

TEST(Schematic, AFolderNamedShemDatEndsTheRunWithFileNotFound) {
  const auto dir = e2e::fresh_dir();
  std::filesystem::create_directory(dir / "shem.dat");
  const DetectorRun r = run_detector_in(dir, "{Enter}");
  EXPECT_EQ(r.result.status, 53) << r.result.err;
  const std::string report = "Error" + sixteen_digits(53) + " at pgm-ctr:";
  ASSERT_EQ(r.screen.size(), 25u);
  EXPECT_EQ(r.screen[0].rfind(report, 0), 0u) << r.screen[0];
  EXPECT_NE(r.result.err.find(report), std::string::npos) << r.result.err;
}

}  // namespace
