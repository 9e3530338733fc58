/*
 * Drives a program through one scripted run and turns what it leaves in its directory into values
 * the report tests can assert on. run_headless fills a ReportRun: it copies input files, starts
 * the program, then collects snapshots and report names once the program has ended. The remaining
 * functions work on that result, comparing two runs, parsing a report's CSV or matching its PNG to
 * a snapshot. Malformed input is recorded as a test failure instead of being thrown.
 */
#include "report_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

namespace report_test {

// The index is tested first because file() uses at(), which throws for a report that does not
// exist; here that case is simply false.
bool ReportRun::has(std::size_t report, const std::string& ext) const {
  return report < reports.size() && fs::exists(file(report, ext));
}

fs::path ReportRun::file(std::size_t report, const std::string& ext) const {
  return dir / (reports.at(report) + ext);
}

namespace {

// PROGRAM-YYYYMMDD-HHMMSS-NN, then what the screen holds ("-inertial-step-plot") when it says.
bool report_name(const std::string& base) {
  static const std::regex name(R"([a-z]+-\d{8}-\d{6}-\d{2,}(-[a-z0-9-]+)?)");
  return std::regex_match(base, name);
}

// Sorted by name, as a folder listing shows them: that must be the order they were saved in.
std::vector<std::string> reports_in(const fs::path& dir) {
  // A report saved as .png, .txt and .csv shares one stem, so the set counts it once as well as
  // sorting it.
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".png" && ext != ".txt" && ext != ".csv" && ext != ".xlsx" && ext != ".svg")
      continue;
    const std::string base = entry.path().stem().string();
    if (report_name(base)) found.insert(base);
  }
  return {found.begin(), found.end()};
}

}  // namespace

ReportRun run_headless(const std::string& program, const std::string& keys, const std::string& tag,
                       const std::vector<std::string>& env, const std::vector<fs::path>& files,
                       const std::string& wrapper) {
  ReportRun run;
  // The tag keeps two runs of the same test, such as "f12" and "plain", in separate directories.
  run.dir = e2e::fresh_dir("-" + tag);
  for (const auto& f : files) fs::copy_file(f, run.dir / f.filename());
  e2e::RunOptions options;
  options.cwd = run.dir;
  options.env = env;
  std::vector<std::string> args{"--display=none", "--clock=36000", "--keys=" + keys};
  if (wrapper.empty()) args.push_back("--snapshots=" + (run.dir / "shots").string());
  if (wrapper.empty()) {
    run.result = e2e::run(program, args, options);
  } else {
    // After -c and the script, the shell takes the program as $0 and the options as "$@", so no
    // key needs quoting. exec keeps limits set by the wrapper and makes the exit status the
    // program's own.
    args.insert(args.begin(), {"-c", wrapper + "; exec \"$0\" \"$@\"", program});
    run.result = e2e::run("/bin/sh", args, options);
  }
  run.shots = e2e::snapshots(run.dir / "shots");
  run.reports = reports_in(run.dir);
  return run;
}

std::string without_report_keys(std::string keys) {
  // 5 is the length of "{F12}": "150{F12}00{Enter}" becomes "15000{Enter}".
  for (std::size_t at; (at = keys.find("{F12}")) != std::string::npos;) keys.erase(at, 5);
  return keys;
}

void expect_same_run(const ReportRun& with_f12, const ReportRun& without) {
  EXPECT_EQ(with_f12.result.status, without.result.status);
  // The loop indexes both lists by one counter, so unequal counts must stop here.
  ASSERT_EQ(with_f12.shots.size(), without.shots.size());
  for (std::size_t i = 0; i < with_f12.shots.size(); ++i)
    for (const char* ext : {".txt", ".attr", ".png"})
      ASSERT_EQ(e2e::read_file(with_f12.shots[i].string() + ext),
                e2e::read_file(without.shots[i].string() + ext))
          << with_f12.shots[i] << ext;
}

Records read_csv(const fs::path& file) {
  const std::string text = e2e::read_file(file);
  Records records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  auto end_field = [&] {
    record.push_back(field);
    field.clear();
  };
  while (i < text.size()) {
    // A quote opens a quoted field only at the field's start. After the closing quote the same
    // pass goes on to the separator checks below, with i possibly at the end of the text.
    if (text[i] == '"' && field.empty()) {
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << file << ": a quoted field without its closing quote";
          return records;
        }
        if (text[i] == '"') {
          // A doubled quote stands for one: "a""b" in quotes gives a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    }
    if (i < text.size() && text[i] == ',') {
      end_field();
      ++i;
    } else if (text.compare(i, 2, "\r\n") == 0) {
      end_field();
      records.push_back(std::move(record));
      record.clear();
      i += 2;
    } else if (i < text.size()) {
      if (text[i] == '"' || text[i] == '\r' || text[i] == '\n') {
        ADD_FAILURE() << file << ": a stray quote or line break at byte " << i;
        return records;
      }
      field += text[i++];
    }
  }
  // Each CR LF empties both record and field, so anything left means the file ended mid-record.
  if (!record.empty() || !field.empty()) ADD_FAILURE() << file << ": the last record has no CR LF";
  return records;
}

bool spreadsheet_number(const std::string& field) {
  // "-2.267" and "1e-05" match; ".5", "5." and "1e5" do not, the last for want of an exponent
  // sign.
  static const std::regex number(R"(-?\d+(\.\d+)?([eE][+-]\d+)?)");
  return std::regex_match(field, number);
}

double number_at(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtod stops at the first character that cannot belong to the number, so a trailing unit is
  // ignored, and it accepts ".1812692", which spreadsheet_number refuses.
  const double v = std::strtod(start, &end);
  if (end == start) ADD_FAILURE() << "no number at the start of \"" << text << "\"";
  return v;
}

std::optional<std::size_t> shown_snapshot(const ReportRun& run, std::size_t report) {
  const e2e::Image picture = e2e::read_png(run.file(report, ".png"));
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 960);
  if (picture.width != 1280 || picture.height != 960) return std::nullopt;
  // An empty difference means equal pictures; when several snapshots look alike, the earliest
  // index is returned.
  for (std::size_t i = 0; i < run.shots.size(); ++i)
    if (e2e::first_difference(picture,
                              e2e::scaled_nearest(e2e::snapshot_picture(run.shots[i]), 1280, 960))
            .empty())
      return i;
  return std::nullopt;
}

}  // namespace report_test
