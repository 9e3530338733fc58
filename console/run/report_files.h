#pragma once
// The files of the report key: the screen in front of the user as a picture for a lab report
// (PNG, 4:3 like the PC's monitor), its rows as text for a text screen, and the numbers behind
// it as CSV when the program gave them.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace con {

inline constexpr int report_width = 1280, report_height = 960;

// The screen as colour indices, report_width x report_height: each pixel the nearest one of the
// 640 x 350 picture (a text screen drawn through the font, blinking text shown, no cursor).
std::vector<std::uint8_t> report_pixels(const Screen& screen);

struct SavedReport {
  std::string base;                // PROGRAM-YYYYMMDD-HHMMSS, with "-2", "-3"... when taken
  std::vector<std::string> files;  // the names written
  std::string error;               // the first file that could not be written, and why
};

struct ClaimedFiles {
  std::string base;               // the stem, or the stem with "-2", "-3"... behind it
  std::vector<std::FILE*> files;  // BASE + each extension, new and open for writing
  int error = 0;                  // when no files: the errno value of the failure...
  std::string failed;             // ...and the name it struck
};

// Creates a new file of every one of `extensions` for the first base no file of which exists
// (of `absent` neither), each exclusively and never through a link, so that no file anyone made
// is ever overwritten, not even by another run saving at the same moment. The numbers go on as
// far as they must.
ClaimedFiles claim_files(const std::filesystem::path& folder, const std::string& stem,
                         const std::vector<std::string_view>& extensions,
                         const std::vector<std::string_view>& absent = {});

// Writes BASE.png, BASE.txt for a text screen and BASE.csv when the screen has data, in
// `folder`. The base is the program's name and `local_time`; a base of which any file exists
// already gets a number behind it, so nothing saved earlier is overwritten.
SavedReport save_report(const std::filesystem::path& folder, std::string_view program,
                        const Screen& screen, const std::tm& local_time);

}  // namespace con
