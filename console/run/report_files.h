#pragma once
// The files of the report key: the screen in front of the user as a picture for a lab report
// (PNG, 4:3 like the PC's monitor), its rows as text for a text screen, and the numbers behind
// it when the program gave them: a CSV file, a workbook (where the build has one) and, for a
// plotted curve, a figure.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace con {

inline constexpr int report_width = 1280, report_height = 960;

// The screen as colour indices, report_width x report_height: each pixel the nearest one of the
// 640 x 350 picture (a text screen drawn through the font, blinking text shown, no cursor).
std::vector<std::uint8_t> report_pixels(const Screen& screen);

// The stem of the files of one press: PROGRAM-YYYYMMDD-HHMMSS-NN, the press's number NN within
// that second (two digits at least), then "-SUBJECT" when the screen says what it holds. Names
// of one program sorted by name are thus in the order they were saved.
std::string report_stem(std::string_view program, const std::tm& moment, int press,
                        std::string_view subject);
// The number of a new press at `moment`: one more than the highest of the files of `program`
// and that second in `folder` (1 when there are none), so that nothing earlier is overwritten
// and the new files sort after them.
int next_press(const std::filesystem::path& folder, std::string_view program,
               const std::tm& moment);

// Whether this build writes the workbook (it needs libxlsxwriter).
bool workbook_built();

struct SavedReport {
  std::string base;                // the stem, as report_stem makes it
  std::vector<std::string> files;  // the names written
  std::string error;               // the first file that could not be written, and why
};

struct ClaimedFiles {
  std::string base;               // the base the files were made for
  std::vector<std::FILE*> files;  // BASE + each extension, new and open for writing
  int error = 0;                  // when no files: the errno value of the failure...
  std::string failed;             // ...and the name it struck
};

// Creates a new file of every one of `extensions` for the first base, `base_of(first)`,
// `base_of(first + 1)`…, no file of which exists (of `absent` neither), each exclusively and never
// through a link, so that no file anyone made is ever overwritten, not even by another run saving
// at the same moment. The numbers go on as far as they must.
ClaimedFiles claim_files(const std::filesystem::path& folder,
                         const std::function<std::string(int)>& base_of, int first,
                         const std::vector<std::string_view>& extensions,
                         const std::vector<std::string_view>& absent = {});

// Writes, in `folder`, STEM.png; STEM.txt for a text screen; when the screen has data STEM.csv,
// STEM.xlsx (in a build with the workbook) and for a plot STEM.svg. Each file is created new
// (claim_files): a press whose number is taken meanwhile takes the next.
SavedReport save_report(const std::filesystem::path& folder, std::string_view program,
                        const Screen& screen, const std::tm& local_time);

}  // namespace con
