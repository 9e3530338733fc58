// F12 in whole linklab runs: the step table, the step plot (also redrawn taller), the frequency
// table and the amplitude plot of each link, each saved as a picture and as numbers that equal
// the screen's and reproduce the plot's pixels; the run itself unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "report_run.h"

namespace {

using namespace report_test;

const std::string linklab = LINKLAB_BIN;
// run_headless passes this as the program's environment, and to_menu below types the same word at
// the start of each run.
const std::vector<std::string> instructor = {"LINKLAB_INSTRUCTOR_NAME=tofe"};
const std::string to_menu = "{Enter}tofe{Enter}";

struct LinkCase {
  const char* name;
  int item;  // 1 to 4
  std::vector<std::string> typed;
  std::string file_name;  // in the report's file names
  std::size_t step_samples, amplitude_samples;
};

const LinkCase links[] = {
    {"inertial", 1, {"1", "1"}, "inertial", 401, 445},
    {"real differentiating", 2, {"1", "1"}, "real-differentiating", 401, 401},
    {"integrating", 3, {"2"}, "integrating", 401, 391},
    {"oscillating", 4, {"1", "1", "0.5"}, "oscillating", 401, 401},
};

// For the integrating link, item 3, the menu part is three Space presses and Enter, then 2 and
// Enter. The six {F12} in the tail give reports 0 to 5, and the test indexes them in that order,
// so a key moved or added here shifts the checks there.
std::string link_keys(const LinkCase& c) {
  std::string keys = to_menu;
  for (int i = 0; i < c.item; ++i) keys += "{Space}";
  keys += "{Enter}";
  for (const auto& v : c.typed) keys += v + "{Enter}";
  // Step table, step plot, the step plot redrawn with "+", frequency table, amplitude plot,
  // and the menu (no numbers behind it).
  return keys + "{F12}x{F12}+{F12}{Enter}{F12}x{F12}{Enter}{F12}{Esc}";
}

// "X( u )= v": u and v as the screen writes them.
std::pair<std::string, std::string> row_numbers(const std::string& half) {
  // The blanks around u stay in the result: number_at skips leading ones and stops at trailing
  // ones. For a malformed row the empty pair makes the later number_at calls fail too.
  const auto open = half.find('('), close = half.find(")=");
  if (open == std::string::npos || close == std::string::npos) {
    ADD_FAILURE() << "not a table row: " << half;
    return {};
  }
  return {half.substr(open + 1, close - open - 1), half.substr(close + 2)};
}

void expect_same_number(const std::string& field, const std::string& shown,
                        const std::string& what) {
  // Only the file's field must have spreadsheet form; the screen's may be padded. Both are parsed
  // to double and compared exactly, so 1.5 equals 1.50, but a value rounded differently fails.
  EXPECT_TRUE(spreadsheet_number(field)) << what << ": " << field;
  EXPECT_EQ(number_at(field), number_at(shown)) << what << ": " << field << " vs " << shown;
}

// The table CSV against the text rows 2 to 21 of its screen.
void expect_table(const Records& csv, const std::vector<std::string>& screen, bool frequency,
                  const std::string& what) {
  ASSERT_EQ(csv.size(), 21u) << what;
  EXPECT_EQ(csv[0], frequency ? (std::vector<std::string>{"f [Гц]", "A(f)", "φ(f) [град]"})
                              : (std::vector<std::string>{"τ [с]", "h(τ)"}))
      << what;
  for (int n = 0; n < 20; ++n) {
    const std::string line = screen.at(n + 1), name = what + " row " + std::to_string(n);
    const auto& fields = csv[n + 1];
    ASSERT_EQ(fields.size(), frequency ? 3u : 2u) << name;
    const auto [u, v] = row_numbers(frequency ? line.substr(0, 29) : line);
    expect_same_number(fields[0], u, name);
    expect_same_number(fields[1], v, name);
    if (frequency) {
      const auto [f, phase] = row_numbers(line.substr(29));
      expect_same_number(fields[0], f, name);
      expect_same_number(fields[2], phase, name);
    }
  }
}

// Where the axes, the captions and the hints stand: a curve pixel there may be covered.
bool covered(int x, int y) {
  struct Box {
    int x0, y0, x1, y1;
  };
  // Corners are inclusive. By the formulas in expect_plot the origin is (20, 200), and the ticks
  // at x = 120, 220 and 320 are u = 1, 2 and 3. expect_plot leaves these pixels out of both its
  // sets, so a larger box only narrows the check.
  static const Box boxes[] = {
      {20, 50, 20, 200},    {20, 200, 420, 200},  {414, 196, 420, 204}, {16, 50, 24, 54},
      {120, 199, 120, 203}, {220, 199, 220, 203}, {320, 199, 320, 203}, {8, 28, 47, 41},
      {424, 196, 439, 209}, {0, 294, 639, 321},
  };
  for (const Box& b : boxes)
    if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
  return false;
}

// The samples rounded to pixels as the plot rounds them are exactly the curve on the picture.
void expect_plot(const Records& csv, const e2e::Image& picture, bool amplitude, float scale,
                 std::size_t samples, const LinkCase& c, std::uint32_t colour,
                 const std::string& what) {
  ASSERT_EQ(csv.size(), samples + 1) << what;
  EXPECT_EQ(csv[0], amplitude ? (std::vector<std::string>{"f [Гц]", "A(f)"})
                              : (std::vector<std::string>{"τ [с]", "h(τ)"}))
      << what;
  const float factor = c.item == 3 ? 10 : c.item == 4 ? 70 : 100;
  std::set<std::pair<int, int>> expected, found;
  for (std::size_t i = 1; i < csv.size(); ++i) {
    ASSERT_EQ(csv[i].size(), 2u) << what;
    EXPECT_TRUE(spreadsheet_number(csv[i][0]) && spreadsheet_number(csv[i][1])) << what;
    const float u = std::strtof(csv[i][0].c_str(), nullptr);
    const float v = std::strtof(csv[i][1].c_str(), nullptr);
    const double x = std::nearbyint(100.0 * u + 20);
    const double y = std::nearbyint(200 - (static_cast<double>(factor) * v) * scale);
    if (x >= 0 && x < 640 && y >= 0 && y < 350 && !covered(int(x), int(y)))
      expected.insert({int(x), int(y)});
  }
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (picture.at(x, y) == colour && !covered(x, y)) found.insert({x, y});
  EXPECT_GT(expected.size(), 100u) << what;
  EXPECT_TRUE(found == expected) << what << ": " << found.size() << " pixels on the picture, "
                                 << expected.size() << " from the samples";
}

TEST(LinklabReport, EveryTableAndPlotOfEachLinkSavedAsItsNumbersAndItsPicture) {
  for (const LinkCase& c : links) {
    const std::string keys = link_keys(c);
    const ReportRun run = run_headless(linklab, keys, "f12", instructor);
    const ReportRun plain = run_headless(linklab, without_report_keys(keys), "plain", instructor);
    EXPECT_EQ(run.result.status, 0) << c.name << run.result.err;
    EXPECT_EQ(run.result.err, "") << c.name;
    expect_same_run(run, plain);
    ASSERT_EQ(run.reports.size(), 6u) << c.name;

    const bool text_screen[] = {true, false, false, true, false, true};
    // Named for the program, the link and the screen; the menu holds no numbers.
    const char* screens[] = {"-step-table", "-step-plot", "-step-plot", "-frequency-table",
                             "-amplitude-plot"};
    for (std::size_t r = 0; r < 6; ++r) {
      const std::string& base = run.reports[r];
      EXPECT_EQ(base.rfind("linklab-", 0), 0u) << base;
      EXPECT_TRUE(r == 5 ? base.find_last_of('-') == base.size() - 3
                         : base.ends_with("-" + c.file_name + screens[r]))
          << c.name << ": " << base;
      EXPECT_EQ(run.has(r, ".svg"), r == 1 || r == 2 || r == 4) << base;
    }
    std::vector<std::size_t> shown;
    for (std::size_t r = 0; r < 6; ++r) {
      const auto shot = shown_snapshot(run, r);
      ASSERT_TRUE(shot) << c.name << " report " << r << " shows no snapshot's picture";
      shown.push_back(*shot);
      EXPECT_EQ(run.has(r, ".txt"), text_screen[r]) << c.name << " report " << r;
      if (text_screen[r]) {
        EXPECT_EQ(e2e::read_file(run.file(r, ".txt")),
                  e2e::read_file(run.shots[*shot].string() + ".txt"))
            << c.name << " report " << r;
      }
      EXPECT_EQ(run.has(r, ".csv"), r != 5) << c.name << " report " << r;
    }

    expect_table(read_csv(run.file(0, ".csv")), e2e::snapshot_text(run.shots[shown[0]]), false,
                 std::string(c.name) + " step table");
    expect_plot(read_csv(run.file(1, ".csv")), e2e::snapshot_picture(run.shots[shown[1]]), false, 1,
                c.step_samples, c, 0xFFFFFF, std::string(c.name) + " step plot");
    expect_plot(read_csv(run.file(2, ".csv")), e2e::snapshot_picture(run.shots[shown[2]]), false,
                static_cast<float>(1 + 0.1), c.step_samples, c, 0xAAAAAA,
                std::string(c.name) + " step plot after +");
    expect_table(read_csv(run.file(3, ".csv")), e2e::snapshot_text(run.shots[shown[3]]), true,
                 std::string(c.name) + " frequency table");
    expect_plot(read_csv(run.file(4, ".csv")), e2e::snapshot_picture(run.shots[shown[4]]), true, 1,
                c.amplitude_samples, c, 0xFFFFFF, std::string(c.name) + " amplitude plot");
  }
}

// One F12 on the step table, which normally saves three files, must give a single line on stderr,
// naming the .png. Reports are found by file name, so even an empty file left behind would break
// the last check.
TEST(LinklabReport, AFileThatCannotBeWrittenIsNamedOnceAndTheRunGoesOn) {
  // No file may grow beyond 0 bytes (the signal of that ignored, so a write just fails).
  const std::string keys = to_menu + "{Space}{Enter}1{Enter}1{Enter}{F12}x{Enter}x{Enter}{Esc}";
  const ReportRun run =
      run_headless(linklab, keys, "full", instructor, {}, "trap '' XFSZ; ulimit -f 0");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.result.err.rfind("linklab: cannot save linklab-", 0), 0u) << run.result.err;
  EXPECT_NE(run.result.err.find(".png: File too large\n"), std::string::npos) << run.result.err;
  EXPECT_EQ(std::count(run.result.err.begin(), run.result.err.end(), '\n'), 1) << run.result.err;
  EXPECT_EQ(run.reports, std::vector<std::string>{});
}

}  // namespace
