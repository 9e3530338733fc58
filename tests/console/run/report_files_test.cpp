// The report key's files: the 4:3 picture, the text rows, the numbers, and their names.
#include "console/run/report_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "console/data_table.h"
#include "console/run/report_figure.h"
#include "support/files.h"
#include "support/image.h"

namespace {

namespace fs = std::filesystem;
using con::Screen;

// Fills the screen with (x + 7y) mod 16, so a step of one pixel changes the colour by 1 across and
// by 7 down. A picture that took a neighbouring column or row would therefore show a different
// colour at once.
Screen graphics_screen() {
  Screen s;
  s.mode = 9;
  s.pixels.resize(Screen::width * Screen::height);
  for (int y = 0; y < Screen::height; ++y)
    for (int x = 0; x < Screen::width; ++x)
      s.pixel(x, y) = static_cast<std::uint8_t>((x + 7 * y) % 16);
  return s;
}

TEST(ReportPicture, EachPixelIsTheNearestOfTheScreen) {
  const Screen s = graphics_screen();
  const auto out = con::report_pixels(s);
  ASSERT_EQ(out.size(), 1280u * 960u);
  // The screen's 640 columns are exactly doubled, but its 350 rows are spread over 960, about 2.74
  // output rows each, so source rows repeat two or three times.
  for (int y = 0; y < 960; ++y) {
    // The source row whose span (in output rows) holds this row's centre.
    const double centre = y + 0.5;
    // For y = 2 the centre 2.5 gives 0.91, so row 0; for y = 3 the centre 3.5 gives 1.28, so row
    // 1.
    const int from = static_cast<int>(centre * 350 / 960);
    // These two checks hold the test's own formula to the definition: the centre lies at or after
    // the start of row `from` and before the start of the next.
    ASSERT_LE(from * 960.0 / 350, centre);
    ASSERT_GT((from + 1) * 960.0 / 350, centre);
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(out[y * 1280 + x], s.pixel(x / 2, from)) << x << "," << y;
  }
}

TEST(ReportPicture, ATextScreenIsDrawnThroughTheFontWithBlinkingTextShownAndNoCursor) {
  Screen s;
  s.cell(1, 1) = {'A', 0x8C};  // blinking light red
  // The cursor stands just below the letter, in an otherwise blank cell, so drawing it would
  // change the picture compared below.
  s.cursor_row = 2;
  s.cursor_col = 1;
  const auto plain = con::report_pixels(s);
  s.cursor_visible = true;
  EXPECT_EQ(con::report_pixels(s), plain);
  int red = 0;
  // The cell's 14 font rows take 14 * 960 / 350 = 38.4 output rows and its 8 columns take 16, so
  // 42 by 16 pixels cover the whole letter. Colour 12 is the low half of attribute 0x8C.
  for (int y = 0; y < 2 * 14 + 14; ++y)
    for (int x = 0; x < 16; ++x) red += plain[y * 1280 + x] == 12;
  EXPECT_GT(red, 20);
  for (int y = 0; y < 960; ++y)
    for (int x = 16; x < 1280; ++x) ASSERT_EQ(plain[y * 1280 + x], 0) << x << "," << y;
}

// A fixed time, 2026-11-01 09:05:07 (months count from 0), which makes the file names predictable.
// Since each save gets the same second, only the press number can tell the names apart.
std::tm moment() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 10;
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  return t;
}

// A small table with three samples and one chart of column 1 against column 0. `plotted` decides
// whether a save adds the .svg figure; the subject becomes the end of the file name.
std::shared_ptr<const con::DataTable> table_of(std::string subject, bool plotted) {
  con::DataTable t;
  t.subject = std::move(subject);
  t.title = "Переходная характеристика";
  t.columns = {{"τ", "с"}, {"h(τ)", ""}};
  t.rows = {{"0", "0"}, {"0.5", "0.25"}, {"1", "1"}};
  t.charts = {{0, 1}};
  t.plotted = plotted;
  return std::make_shared<const con::DataTable>(std::move(t));
}

TEST(ReportFiles, OneStemAPressNamingProgramMomentPressAndScreenSortedInTheOrderSaved) {
  const fs::path dir = e2e::fresh_dir();
  Screen text;
  text.cell(1, 1) = {0x8F, 0x07};  // "П"
  text.data = table_of("inertial-step-table", false);
  auto saved = con::save_report(dir, "linklab", text, moment());
  EXPECT_EQ(saved.error, "");
  const std::string first = "linklab-20261101-090507-01-inertial-step-table";
  EXPECT_EQ(saved.base, first);
  std::vector<std::string> expected = {first + ".png", first + ".txt", first + ".csv"};
  // Builds without workbook support save no .xlsx, so the expected list depends on the build.
  if (con::workbook_built()) expected.push_back(first + ".xlsx");
  EXPECT_EQ(saved.files, expected);
  // A unit follows its column's name in brackets and is left out with them when empty; lines end
  // in CR LF.
  EXPECT_EQ(e2e::read_file(dir / (first + ".csv")), "τ [с],h(τ)\r\n0,0\r\n0.5,0.25\r\n1,1\r\n");
  // The text file keeps all 25 screen rows, with the blanks at their ends dropped: one row with
  // the letter, then 24 empty lines.
  EXPECT_EQ(e2e::read_file(dir / (first + ".txt")), "П\n" + std::string(24, '\n'));
  const e2e::Image image = e2e::read_png(dir / (first + ".png"));
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);

  // The same second again: the next press's number, whatever the screen. A graphics screen has
  // no text file, a plot a figure, a screen without numbers only its picture.
  Screen plot = graphics_screen();
  plot.data = table_of("inertial-step-plot", true);
  saved = con::save_report(dir, "linklab", plot, moment());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.base, "linklab-20261101-090507-02-inertial-step-plot");
  EXPECT_TRUE(fs::exists(dir / (saved.base + ".svg")));
  EXPECT_FALSE(fs::exists(dir / (saved.base + ".txt")));
  saved = con::save_report(dir, "linklab", graphics_screen(), moment());
  EXPECT_EQ(saved.files, std::vector<std::string>{"linklab-20261101-090507-03.png"});

  // Any file of a press takes its number, even one left alone (the others deleted); another
  // program's or another second's files take none.
  std::ofstream(dir / "detector-20261101-090507-07-page-2.csv") << "mine";
  std::ofstream(dir / "detector-20261101-090508-09.png") << "later";
  std::ofstream(dir / "detector-20261101-090507-notes.txt") << "not a press";
  // The highest number among this program's files of this second is 07, so the press gets 08; the
  // gap below 07 is not filled.
  saved = con::save_report(dir, "detector", graphics_screen(), moment());
  EXPECT_EQ(saved.base, "detector-20261101-090507-08");
  EXPECT_EQ(e2e::read_file(dir / "detector-20261101-090507-07-page-2.csv"), "mine");

  // Files of one press differ only in extension, so their stems collapse to one name. Directory
  // order is unspecified, and `unique` drops only adjacent duplicates, hence the sort first. The
  // zero-padded number makes name order match the order of saving.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("linklab-"))
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{first, "linklab-20261101-090507-02-inertial-step-plot",
                                             "linklab-20261101-090507-03"}));
}

// Two digits are a minimum width, so 100 is written in full, and an empty subject leaves no
// trailing hyphen.
TEST(ReportFiles, TheStemOfAPressPastNinetyNine) {
  EXPECT_EQ(con::report_stem("profile", moment(), 100, "sections"),
            "profile-20261101-090507-100-sections");
  EXPECT_EQ(con::report_stem("detector", moment(), 3, ""), "detector-20261101-090507-03");
}

TEST(ReportFigure, AxesWithTicksForAnyCurveEvenAFlatOrEmptyOne) {
  using Rows = std::vector<std::vector<std::string>>;
  // Curves that strain the axis scaling: with no samples, one sample or equal values the range has
  // zero width, and dividing by it would put nan or inf into the figure.
  const std::pair<Rows, const char*> curves[] = {
      {{}, "no samples"},
      {{{"0", "0"}, {"1", "0"}, {"2", "0"}}, "all zero"},
      {{{"2", "5"}}, "one sample"},
      {{{"0", "-3e+30"}, {"1", "2e+30"}}, "beyond single range"},
      {{{"0", "1e-09"}, {"4", "3e-09"}}, "tiny"},
      {{{"0", "0.5"}, {"x", "Ф"}, {"4", "-0.25"}}, "a row that is not numbers"},
  };
  for (const auto& [rows, what] : curves) {
    // A copy, because the shared table is const and each case puts in its own rows.
    con::DataTable table = *table_of("inertial-step-plot", true);
    table.rows = rows;
    const std::string svg = con::figure_svg(table);
    for (const char* bad : {"nan", "inf", "NaN", "e+308"})
      EXPECT_EQ(svg.find(bad), std::string::npos) << what << ": " << bad;
    auto count = [&](const std::string& s) {
      std::size_t n = 0;
      for (std::size_t at = 0; (at = svg.find(s, at)) != std::string::npos; ++at) ++n;
      return n;
    };
    // Even a range of zero width must be widened enough to carry two ticks on each axis; the upper
    // limit on y keeps the labels from crowding.
    EXPECT_GE(count("class=\"x-tick\""), 2u) << what;
    EXPECT_GE(count("class=\"y-tick\""), 2u) << what;
    EXPECT_LE(count("class=\"y-tick\""), 12u) << what;
    EXPECT_NE(svg.find(">τ, с</text>"), std::string::npos) << what;
  }
}

TEST(ReportFiles, LinksAndFilesAtTheNextNamesAreNeverWrittenThroughAndNoNumberIsReused) {
  const fs::path dir = e2e::fresh_dir();
  std::ofstream(dir / "thesis.txt") << "mine";
  // The links hold presses 01 and 02 and the loop fills 03 to 1000, so 1001 is the first free
  // number.
  const std::string base = "linklab-20261101-090507-";
  // A dangling link, a link to the user's file, and a thousand press numbers taken already.
  fs::create_symlink(dir / "planted.png", dir / (base + "01.png"));
  fs::create_symlink(dir / "thesis.txt", dir / (base + "02.txt"));
  char number[8];
  for (int n = 3; n <= 1000; ++n) {
    std::snprintf(number, sizeof number, "%02d", n);
    std::ofstream(dir / (base + number + ".csv"));
  }
  Screen text;
  const auto saved = con::save_report(dir, "linklab", text, moment());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.base, base + "1001");
  // Claimed from press 1 on, as when another run took the numbers meanwhile: each name that
  // anything has is passed by, never written through, and what was made for it goes again.
  const auto claimed = con::claim_files(
      dir, [](int press) { return con::report_stem("linklab", moment(), press, ""); }, 1,
      {".png", ".txt"}, {".csv"});
  for (std::FILE* f : claimed.files) std::fclose(f);
  EXPECT_EQ(claimed.base, base + "1002");
  // Opening the dangling link for writing in the ordinary way would have created its target, so
  // the target's absence shows that the link was not followed.
  EXPECT_FALSE(fs::exists(dir / "planted.png"));
  EXPECT_EQ(e2e::read_file(dir / "thesis.txt"), "mine");
  EXPECT_EQ(e2e::read_file(dir / (base + "03.csv")), "");
  // Press 02 has a free .png but a taken .txt, so a .png made before the clash was found must be
  // removed again. Presses 03 to 1000 have only a .csv, which shows that a name in the last list
  // blocks a press too.
  EXPECT_FALSE(fs::exists(dir / (base + "02.png")));  // the half-taken name left as it was
}

TEST(ReportFiles, SavesAtTheSameMomentFromManyRunsEachGetNamesOfTheirOwn) {
  const fs::path dir = e2e::fresh_dir();
  constexpr int savers = 4, each = 25;
  // Sized before the threads start, and each thread appends only to its own element, so no lock is
  // needed.
  std::vector<std::vector<std::string>> bases(savers);
  std::vector<std::thread> threads;
  for (int t = 0; t < savers; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < each; ++i)
        bases[t].push_back(con::save_report(dir, "profile", Screen{}, moment()).base);
    });
  for (auto& thread : threads) thread.join();
  // The set merges equal names, so a size of 4 * 25 = 100 means no two saves shared one.
  std::set<std::string> all;
  for (const auto& mine : bases) all.insert(mine.begin(), mine.end());
  EXPECT_EQ(all.size(), std::size_t{savers * each});
  // The screens carry no table, so there are no .csv or .xlsx files. The exact total of 200 also
  // shows that lost races for a number left no stray files behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
            2 * savers * each);  // a picture and a text each
}

TEST(ReportFiles, AFolderThatCannotBeWrittenNamesTheFileAndLeavesNothing) {
  // Only the parent folder exists; saving does not create the missing one, so opening the first
  // file fails and the error gives its name with the system's message.
  const fs::path dir = e2e::fresh_dir() / "gone";
  const auto saved = con::save_report(dir, "profile", Screen{}, moment());
  EXPECT_EQ(saved.files, std::vector<std::string>{});
  EXPECT_EQ(saved.error, "profile-20261101-090507-01.png: No such file or directory");
}

}  // namespace
