// The window front end of the Windows build, under wine on a private X server: SDL2.dll is
// loaded from beside the program, the step plot it shows is the native headless picture of the
// same keys, scaled by a whole factor, pixel for pixel, and keys typed in the window lead it out.
#include "support/headless_run.h"
#include "wine_window.h"

namespace windows_test {
namespace {

const std::string to_table = "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}";
const std::string teacher = "LINKLAB_INSTRUCTOR_NAME=teacher";

using WindowsWindow = WineWindow;

TEST_F(WindowsWindow, StepPlotIsTheHeadlessPictureAndKeysLeadOut) {
  // Each poll at the plot turns its key hints to the next colour: any of three may show.
  e2e::HeadlessOptions headless;
  headless.env = plain_env({teacher});
  headless.flags = {"--clock=36000"};
  headless.screen = false;
  headless.native = true;
  const auto native = e2e::run_headless(native_program("linklab"), to_table + "xab", headless);
  ASSERT_GE(native.shots.size(), 3u);
  std::vector<e2e::Image> expected;
  for (std::size_t i = native.shots.size() - 3; i < native.shots.size(); ++i)
    expected.push_back(e2e::snapshot_png(native.shots[i]));

  e2e::RunOptions options;
  options.cwd = e2e::fresh_dir("-window");
  options.env = x_env({teacher});
  options.timeout_seconds = 120;
  start(windows_program("linklab"), {"--window", "--clock=36000", "--keys=" + to_table + "x"},
        options, "linklab");
  ASSERT_FALSE(window_.empty());
  std::string difference = "no screenshot";
  const auto plot = wait_for_picture(
      [&](const e2e::Image& shot) {
        for (const auto& e : expected) {
          difference =
              e2e::first_difference(shot, e2e::as_window_shows(e, shot.width, shot.height));
          if (difference.empty()) return true;
        }
        return false;
      },
      30s);
  ASSERT_EQ(difference, "") << "the window is not the plot";

  // Back to the menu, to its last item, the way out.
  bring_to_front();
  xdo({"key", "Escape"});
  ASSERT_TRUE(wait_for_picture([&](const e2e::Image& shot) { return shot.rgb != plot->rgb; }, 10s))
      << "Escape did not lead back to the menu";
  xdo({"key", "--delay", "100", "space", "space", "space", "space", "Return"});
  const e2e::Run r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  wine::wait_for_all(prefix_);
}

}  // namespace
}  // namespace windows_test
