// The report key in the window: Print Screen and F12 save the screen in front of the user (the
// PNG is that screen scaled to 1280 x 960), the title says so for two seconds, and the program
// never sees the key.
#include <gtest/gtest.h>

#include "fixture.h"
#include "support/image.h"

namespace {

using namespace window_test;

const std::string linklab = LINKLAB_BIN;

// The report bases in the working directory, oldest first.
std::vector<std::string> reports(const fs::path& dir) {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".png" &&
        entry.path().stem().string().rfind("linklab-", 0) == 0)
      found.emplace_back(entry.last_write_time(), entry.path().stem().string());
  std::sort(found.begin(), found.end());
  std::vector<std::string> bases;
  for (const auto& [time, base] : found) bases.push_back(base);
  return bases;
}

// Where the report picture differs from `shown` scaled to 1280 x 960, nearest pixel.
std::string scaled_difference(const Image& report, const Image& shown) {
  return e2e::first_difference(report, e2e::scaled_nearest(shown, 1280, 960));
}

TEST_F(Window, PrintScreenAndF12SaveTheScreenAndTheTitleSaysSo) {
  // The title names a report once all its files are written: the n-th report is complete then.
  auto wait_for_report = [&](std::size_t n) {
    for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(50ms)) {
      const auto bases = reports(dir_);
      if (bases.size() >= n &&
          xdo({"getwindowname", window_}).find(bases[n - 1]) != std::string::npos)
        return;
    }
  };
  env_ = {"LINKLAB_INSTRUCTOR_NAME=teacher"};
  const std::string to_table = "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}";
  // Headless: the table, then the plot with its hints in each of their three colours.
  const auto plain = headless(linklab, to_table + "xab", "headless");
  ASSERT_GE(plain.size(), 4u);
  const fs::path table = plain.end()[-4], plot = plain.end()[-3];

  start(linklab, {"--keys=" + to_table}, e2e::snapshot_text(table).at(0));
  key("Print");
  wait_for_report(1);
  ASSERT_EQ(reports(dir_).size(), 1u);
  EXPECT_NE(xdo({"getwindowname", window_}).find("saved: " + reports(dir_)[0] + ".png .txt .csv"),
            std::string::npos)
      << xdo({"getwindowname", window_});
  const std::string base = (dir_ / reports(dir_)[0]).string();
  EXPECT_EQ(scaled_difference(e2e::read_png(base + ".png"), snapshot_picture(table)), "");
  EXPECT_EQ(e2e::read_file(base + ".txt"), e2e::read_file(table.string() + ".txt"));
  EXPECT_TRUE(fs::exists(base + ".csv"));

  // The key did not close the table: "x" does, and F12 on the plot saves the plot.
  key("x");
  ASSERT_TRUE(wait_for_snapshot(e2e::snapshot_text(plot).at(2)));
  key("F12");
  wait_for_report(2);
  ASSERT_EQ(reports(dir_).size(), 2u);
  const std::string plot_base = (dir_ / reports(dir_)[1]).string();
  EXPECT_FALSE(fs::exists(plot_base + ".txt"));
  EXPECT_TRUE(fs::exists(plot_base + ".csv"));
  // Any colour of the cycling hints may have been in front of the user.
  const e2e::Image picture = e2e::read_png(plot_base + ".png");
  bool matched = false;
  for (auto shot = plain.end() - 3; shot != plain.end(); ++shot)
    matched = matched || scaled_difference(picture, snapshot_picture(*shot)).empty();
  EXPECT_TRUE(matched) << "the plot's report is none of the plot's pictures";

  // The title is the program's name again two seconds later.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(xdo({"getwindowname", window_}), "linklab\n");
  key("Escape");
  for (int i = 0; i < 4; ++i) key("space");
  key("Return");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
