#pragma once
// Whole runs of linklab through the headless front end, and what the tests read from them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/png_image.h"

namespace linklab_test {

// Keys from the start to the menu by the instructor name (empty group, name "tofe").
inline const std::string to_menu = "{Enter}tofe{Enter}";

struct LabRun {
  e2e::Run result;
  std::filesystem::path dir;
  std::vector<std::filesystem::path> shots;
  std::vector<std::string> screen;  // the last screen, 25 lines

  std::vector<std::string> text(std::size_t shot) const {
    return e2e::snapshot_text(shots.at(shot));
  }
  std::vector<std::vector<int>> attr(std::size_t shot) const {
    return e2e::snapshot_attr(shots.at(shot));
  }
  // The first snapshot at or after `from` whose text contains `needle`; fails the test if none.
  std::size_t find(const std::string& needle, std::size_t from = 0) const;
};

// Runs linklab headless with the given keys, the clock at `clock` seconds and the instructor
// name "tofe" unless `env` says otherwise ("NAME" alone removes a variable).
LabRun run_linklab(const std::string& keys, std::vector<std::string> env = {},
                   double clock = 36000);

// The text without its trailing blanks, as a snapshot line shows it.
std::string trimmed(std::string_view text);

// Row `row` (1-based) of a snapshot text, or "" past its end.
std::string row(const std::vector<std::string>& text, int row);

// A snapshot picture: 0xRRGGBB per pixel.
using Image = e2e::RgbImage;
// The PNG of snapshot `base`; empty when it has none.
Image read_png(const std::filesystem::path& base);

inline constexpr std::uint32_t white = 0xFFFFFF, light_grey = 0xAAAAAA, black = 0;

}  // namespace linklab_test
