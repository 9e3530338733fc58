#pragma once
// Whole headless runs that press F12, and what the tests read back from them: the report files
// in the order they were saved, the CSV records, and the snapshot each picture shows.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/image.h"
#include "support/process.h"
#include "support/snapshots.h"

namespace report_test {

namespace fs = std::filesystem;

struct ReportRun {
  e2e::Run result;
  fs::path dir;                      // the working directory: the reports land here
  std::vector<fs::path> shots;       // snapshot bases, in order
  std::vector<std::string> reports;  // the report bases, in the order they were saved

  bool has(std::size_t report, const std::string& ext) const;
  fs::path file(std::size_t report, const std::string& ext) const;
};

// Runs `program` headless in a fresh working directory (holding `files`, copied) with the keys,
// snapshots in dir/shots. `wrapper`, when given, is a shell line run before the program.
ReportRun run_headless(const std::string& program, const std::string& keys, const std::string& tag,
                       const std::vector<std::string>& env = {},
                       const std::vector<fs::path>& files = {}, const std::string& wrapper = {});

// The keys without any {F12}.
std::string without_report_keys(std::string keys);

// Every snapshot file of the two runs is the same, and so is their exit status.
void expect_same_run(const ReportRun& with_f12, const ReportRun& without);

// The records of a CSV file read by the rules of RFC 4180 (CR LF between records, fields in
// double quotes may hold commas, quotes doubled, line breaks). A malformed file fails the test.
using Records = std::vector<std::vector<std::string>>;
Records read_csv(const fs::path& file);

// A number as a spreadsheet reads it: optional "-", digits, optionally "." and digits, optionally
// an exponent (e or E, a sign, digits). No blanks, no leading point.
bool spreadsheet_number(const std::string& field);
// The number at the start of `text` (blanks skipped); fails the test when there is none.
double number_at(const std::string& text);

// The snapshot whose picture, scaled to 1280 x 960 with the nearest pixel, is exactly the
// report's PNG (which must be 1280 x 960).
std::optional<std::size_t> shown_snapshot(const ReportRun& run, std::size_t report);

}  // namespace report_test
