#pragma once
// Whole runs of detector for the tests: a fresh working directory with a picture file, the
// headless run, the snapshots it leaves, and small oracles of our own (the sixteen-digit number
// format, the expected text screen of a page).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace detector_test {

// What a run left behind.
using DetectorRun = e2e::HeadlessRun;

// Runs detector headless with the keys in a fresh directory holding `picture` as shem.dat
// (no file at all when it has no value).
DetectorRun run_detector(const std::string& keys, const std::optional<std::string>& picture);
// The same in a directory prepared by the caller.
DetectorRun run_detector_in(const std::filesystem::path& dir, const std::string& keys);
// The picture file the build generated.
std::string generated_picture();

// The sixteen-digit print format of the stored single value: sign position, digits, one blank.
std::string sixteen_digits(float value);

// The expected text screen of a page, built by placing items the way the console does: an
// item that does not fit in the rest of the row starts the next row; a line end goes to column
// 1 of the next row. Text is UTF-8, one character a cell.
class ExpectedScreen {
 public:
  ExpectedScreen();
  void locate(int row, int col);
  void item(const std::string& utf8, int colour);   // text or number, with the layout rule
  void typed(const std::string& utf8, int colour);  // echoed keys, no layout rule
  void newline();
  // (row, col) text, then a line end.
  void text_at(int row, int col, const std::string& utf8, int colour);
  // (row, col) text, the number, the unit, then a line end.
  void result_at(int row, int col, const std::string& label, float value, const std::string& unit,
                 int colour);
  // (row, col) prompt + "? " (or without it), the typed line, then a line end.
  void input_at(int row, int col, const std::string& prompt, const std::string& typed, int colour,
                bool question_mark = true);

  // The 25 lines as a snapshot shows them (blanks at the end dropped).
  std::vector<std::string> lines() const;
  // The attributes: the colour of each written cell, 07 elsewhere.
  std::vector<std::vector<int>> attributes() const;

 private:
  void put(char32_t ch, int colour);
  std::vector<std::vector<char32_t>> cells_;
  std::vector<std::vector<int>> attr_;
  int row_ = 1, col_ = 1;
};

// The first snapshot (from `from` on) whose 25 text lines are exactly `lines`.
std::optional<std::size_t> find_exact(const std::vector<std::filesystem::path>& shots,
                                      const std::vector<std::string>& lines, std::size_t from = 0);
// Text of the lines that differ, for failure messages.
std::string difference(const std::vector<std::string>& expected,
                       const std::vector<std::string>& actual);

}  // namespace detector_test
