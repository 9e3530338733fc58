// F12 in the Windows programs under wine writes what the native programs write for the same
// keys: the same files by name (the moment aside), the picture, text, CSV and figure byte for
// byte, and a workbook with its charts.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "build.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/wine.h"

namespace windows_test {
namespace {

// The report files of a folder by name without the moment: "linklab-inertial-step-plot.csv".
std::map<std::string, std::string> reports(const fs::path& dir) {
  // The moment and the press's number: two presses may fall in one second or in two.
  static const std::regex moment(R"(-\d{8}-\d{6}-\d{2,}-)");
  std::map<std::string, std::string> found;
  for (const auto& [name, data] : e2e::files_in(dir))
    if (std::regex_search(name, moment)) found[std::regex_replace(name, moment, "-")] = data;
  return found;
}

TEST(WindowsReport, F12WritesTheNativeFilesAndAWorkbookWithItsCharts) {
  LAB_REQUIRE(wine::available(), wine::missing);
  const std::string keys =
      "{Enter}tofe{Enter}{Space}{Space}{Space}{Space}{Enter}1{Enter}1{Enter}"
      "0.5{Enter}x{Enter}{F12}x{F12}{Enter}{Esc}";
  std::map<std::string, std::string> sides[2];
  for (int windows = 0; windows < 2; ++windows) {
    const fs::path dir = e2e::fresh_dir(windows ? "-windows" : "-native");
    e2e::RunOptions options;
    options.cwd = dir;
    options.env = plain_env({"LINKLAB_INSTRUCTOR_NAME=tofe"});
    options.timeout_seconds = 120;
    const std::vector<std::string> args = {"--display=none", "--clock=36000", "--keys=" + keys};
    e2e::Run run;
    if (windows) {
      run = wine::run(prefix, windows_program("linklab"), args, options);
    } else {
      options.native = true;
      run = e2e::run(native_program("linklab"), args, options);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    sides[windows] = reports(dir);
  }
  const auto &native = sides[0], &windows = sides[1];
  const std::string table = "linklab-oscillating-frequency-table",
                    plot = "linklab-oscillating-amplitude-plot";
  std::vector<std::string> names;
  for (const auto& [name, data] : windows) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{plot + ".csv", plot + ".png", plot + ".svg",
                                             plot + ".xlsx", table + ".csv", table + ".png",
                                             table + ".txt", table + ".xlsx"}));
  for (const auto& [name, data] : windows) {
    const auto found = native.find(name);
    ASSERT_NE(found, native.end()) << name;
    if (name.ends_with(".xlsx")) {
      // A zip holding the sheet and the charts (the moment inside differs).
      EXPECT_EQ(data.rfind("PK\x03\x04", 0), 0u) << name;
      EXPECT_NE(data.find("xl/worksheets/sheet1.xml"), std::string::npos) << name;
      EXPECT_NE(data.find("xl/charts/chart1.xml"), std::string::npos) << name;
      EXPECT_EQ(data.find("xl/charts/chart2.xml") != std::string::npos, name.starts_with(table))
          << name;
    } else {
      EXPECT_TRUE(data == found->second) << name << " differs";
    }
  }
}

}  // namespace
}  // namespace windows_test
