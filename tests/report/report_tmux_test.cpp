// The report key on the terminal front end, in tmux: F12 saves the screen, the bottom row says
// what was saved for two seconds (tmux shows no title), the program never sees the key; and
// --snapshots of a plot whose hints cycle at every poll writes only a few snapshots a second.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "report_run.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

using namespace report_test;
using namespace std::chrono_literals;

const std::string linklab = LINKLAB_BIN;

std::size_t count_with(const fs::path& dir, const std::string& ext) {
  std::size_t n = 0;
  if (fs::exists(dir))
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ext;
  return n;
}

TEST(ReportTmux, F12SavesTheScreenAndTheScreenSaysSoForTwoSeconds) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  const fs::path dir = e2e::fresh_dir();
  tmux::Session s("env LINKLAB_INSTRUCTOR_NAME=tofe " + linklab +
                      " --display=terminal --snapshots=shots"
                      " '--keys={Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}'",
                  dir);
  ASSERT_TRUE(s.wait_for("H( .2 )= .1812692")) << s.screen();
  const std::string title = s.query("#{pane_title}");
  s.keys({"F12"});
  // The files are all made (empty) before they are written: the notice says when they are done.
  ASSERT_TRUE(s.wait_for("Сохранено / saved: linklab-")) << s.screen();
  ASSERT_EQ(count_with(dir, ".png"), 1u);
  ASSERT_EQ(count_with(dir, ".txt"), 1u);
  ASSERT_EQ(count_with(dir, ".csv"), 1u);
  const std::string shown = s.screen();
  EXPECT_NE(shown.find("\nСохранено / saved: linklab-"), std::string::npos) << shown;
  EXPECT_NE(shown.find(".png .txt .csv"), std::string::npos) << shown;
  EXPECT_EQ(s.query("#{pane_title}"), title);
  // The table is still there: F12 did not close it.
  EXPECT_NE(shown.find("H( .2 )= .1812692"), std::string::npos);
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(s.screen().find("Сохранено"), std::string::npos) << s.screen();
  EXPECT_EQ(s.query("#{pane_title}"), title);

  // Three seconds of the step plot, its hints changing colour about 30 times a second.
  s.text("x");
  ASSERT_TRUE(s.wait_for("H(T0)")) << s.screen();
  const std::size_t before = count_with(dir / "shots", ".png");
  std::this_thread::sleep_for(3s);
  const std::size_t plot_snapshots = count_with(dir / "shots", ".png") - before;
  // At most four a second (250 ms apart), however fast the polls.
  EXPECT_GE(plot_snapshots, 4u);
  EXPECT_LE(plot_snapshots, 13u);
  s.keys({"Escape"});
  s.keys({"Escape"});
  EXPECT_EQ(s.exit_status(), 0);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

}  // namespace
