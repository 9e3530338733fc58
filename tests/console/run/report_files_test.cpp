// The report key's files: the 4:3 picture, the text rows, the numbers, and their names.
#include "console/run/report_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "console/data_table.h"
#include "support/files.h"
#include "support/image.h"

namespace {

namespace fs = std::filesystem;
using con::Screen;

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
  for (int y = 0; y < 960; ++y) {
    // The source row whose span (in output rows) holds this row's centre.
    const double centre = y + 0.5;
    const int from = static_cast<int>(centre * 350 / 960);
    ASSERT_LE(from * 960.0 / 350, centre);
    ASSERT_GT((from + 1) * 960.0 / 350, centre);
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(out[y * 1280 + x], s.pixel(x / 2, from)) << x << "," << y;
  }
}

TEST(ReportPicture, ATextScreenIsDrawnThroughTheFontWithBlinkingTextShownAndNoCursor) {
  Screen s;
  s.cell(1, 1) = {'A', 0x8C};  // blinking light red
  s.cursor_row = 2;
  s.cursor_col = 1;
  const auto plain = con::report_pixels(s);
  s.cursor_visible = true;
  EXPECT_EQ(con::report_pixels(s), plain);
  int red = 0;
  for (int y = 0; y < 2 * 14 + 14; ++y)
    for (int x = 0; x < 16; ++x) red += plain[y * 1280 + x] == 12;
  EXPECT_GT(red, 20);
  for (int y = 0; y < 960; ++y)
    for (int x = 16; x < 1280; ++x) ASSERT_EQ(plain[y * 1280 + x], 0) << x << "," << y;
}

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

TEST(ReportFiles, NamedAfterTheProgramAndTheMomentAndNeverOverwritten) {
  const fs::path dir = e2e::fresh_dir();
  Screen text;
  text.cell(1, 1) = {0x8F, 0x07};  // "П"
  text.data =
      std::make_shared<const con::DataTable>(con::DataTable{"note", {"x", "y"}, {{"1", "0.5"}}});
  auto saved = con::save_report(dir, "linklab", text, moment());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.base, "linklab-20261101-090507");
  EXPECT_EQ(saved.files,
            (std::vector<std::string>{"linklab-20261101-090507.png", "linklab-20261101-090507.txt",
                                      "linklab-20261101-090507.csv"}));
  EXPECT_EQ(e2e::read_file(dir / "linklab-20261101-090507.csv"), "# note\r\nx,y\r\n1,0.5\r\n");
  EXPECT_EQ(e2e::read_file(dir / "linklab-20261101-090507.txt"), "П\n" + std::string(24, '\n'));
  const e2e::Image image = e2e::read_png(dir / "linklab-20261101-090507.png");
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);

  // The same second again: a number behind the name. A graphics screen has no text file, a
  // screen without numbers no CSV.
  saved = con::save_report(dir, "linklab", graphics_screen(), moment());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.files, std::vector<std::string>{"linklab-20261101-090507-2.png"});
  // Any one file of a name takes it.
  std::ofstream(dir / "detector-20261101-090507.csv") << "mine";
  saved = con::save_report(dir, "detector", graphics_screen(), moment());
  EXPECT_EQ(saved.base, "detector-20261101-090507-2");
  EXPECT_EQ(e2e::read_file(dir / "detector-20261101-090507.csv"), "mine");
}

TEST(ReportFiles, LinksAndFilesAtTheNextNamesAreNeverWrittenThroughAndNoNumberIsReused) {
  const fs::path dir = e2e::fresh_dir();
  std::ofstream(dir / "thesis.txt") << "mine";
  const std::string base = "linklab-20261101-090507";
  // A dangling link, a link to the user's file, and a thousand names taken already.
  fs::create_symlink(dir / "planted.png", dir / (base + ".png"));
  fs::create_symlink(dir / "thesis.txt", dir / (base + "-2.txt"));
  for (int n = 3; n <= 1000; ++n) std::ofstream(dir / (base + "-" + std::to_string(n) + ".csv"));
  Screen text;
  const auto saved = con::save_report(dir, "linklab", text, moment());
  EXPECT_EQ(saved.error, "");
  EXPECT_EQ(saved.base, base + "-1001");
  EXPECT_FALSE(fs::exists(dir / "planted.png"));
  EXPECT_EQ(e2e::read_file(dir / "thesis.txt"), "mine");
  EXPECT_EQ(e2e::read_file(dir / (base + "-3.csv")), "");
  EXPECT_FALSE(fs::exists(dir / (base + "-2.png")));  // the half-taken name left as it was
}

TEST(ReportFiles, SavesAtTheSameMomentFromManyRunsEachGetNamesOfTheirOwn) {
  const fs::path dir = e2e::fresh_dir();
  constexpr int savers = 4, each = 25;
  std::vector<std::vector<std::string>> bases(savers);
  std::vector<std::thread> threads;
  for (int t = 0; t < savers; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < each; ++i)
        bases[t].push_back(con::save_report(dir, "profile", Screen{}, moment()).base);
    });
  for (auto& thread : threads) thread.join();
  std::set<std::string> all;
  for (const auto& mine : bases) all.insert(mine.begin(), mine.end());
  EXPECT_EQ(all.size(), std::size_t{savers * each});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
            2 * savers * each);  // a picture and a text each
}

TEST(ReportFiles, AFolderThatCannotBeWrittenNamesTheFileAndLeavesNothing) {
  const fs::path dir = e2e::fresh_dir() / "gone";
  const auto saved = con::save_report(dir, "profile", Screen{}, moment());
  EXPECT_EQ(saved.files, std::vector<std::string>{});
  EXPECT_EQ(saved.error, "profile-20261101-090507.png: No such file or directory");
}

}  // namespace
