// Real terminal emulators under a private Xvfb show detector's schematic whole: xterm with sixel
// (-ti vt340) at its default font and 80 x 25, mlterm with sixel, kitty with a small font, and a
// large kitty window, where the picture is scaled up. Each screenshot is compared with the
// headless snapshot scaled to the size the picture is shown at. An xterm larger than 80 x 25
// shows the PC's black around a text screen, not its own white.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "console/devices/cells/graphics.h"
#include "console/screen.h"
#include "support/image.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Child = e2e::Background;

int channel_difference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {16, 8, 0})
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// The non-black extent of a picture: the last column and row holding a bright pixel.
std::pair<int, int> last_lit(const e2e::Image& p, int width, int height) {
  int x_last = -1, y_last = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (channel_difference(p.at(x, y), 0) > 64) {
        x_last = std::max(x_last, x);
        y_last = std::max(y_last, y);
      }
  return {x_last, y_last};
}

// How far the screenshot's top-left `want.width` x `want.height` differs from `want`: the share,
// among the 8 x 8 blocks where either shows something, of those whose mean colours differ by more
// than a quarter of the range (the emulators' own scaling blends the edges of thin lines).
double differing_blocks(const e2e::Image& shot, const e2e::Image& want) {
  int blocks = 0, differing = 0;
  for (int by = 0; by + 8 <= want.height; by += 8)
    for (int bx = 0; bx + 8 <= want.width; bx += 8) {
      long sum_a[3] = {}, sum_b[3] = {};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x)
          for (int k = 0; k < 3; ++k) {
            sum_a[k] += (shot.at(x, y) >> (16 - 8 * k)) & 0xFF;
            sum_b[k] += (want.at(x, y) >> (16 - 8 * k)) & 0xFF;
          }
      bool differs = false, lit = false;
      for (int k = 0; k < 3; ++k) {
        differs |= std::abs(sum_a[k] - sum_b[k]) / 64 > 64;
        lit |= sum_a[k] / 64 > 24 || sum_b[k] / 64 > 24;
      }
      blocks += lit;
      differing += differs;
    }
  return blocks ? static_cast<double>(differing) / blocks : 1.0;
}

class TerminalEmulators : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (e2e::find_program("Xvfb").empty()) return;
    server_ = new e2e::Xserver;
    if (server_->start("2400x1600x24").empty()) display_ = server_->display();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      LAB_REQUIRE(!e2e::find_program(tool).empty(), std::string(tool) + " is not installed");
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    dir_ = e2e::fresh_dir();
    fs::copy_file(DETECTOR_PICTURE, dir_ / "shem.dat");
    // The schematic as the headless front end draws it, in PC colours.
    e2e::RunOptions in_dir;
    in_dir.cwd = dir_;
    const e2e::Run r = e2e::run(
        DETECTOR_BIN,
        {"--display=none", "--keys={Enter}", "--snapshots=" + (dir_ / "headless").string()},
        in_dir);
    ASSERT_EQ(r.status, 124) << r.err;
    const e2e::Image png = e2e::read_png(dir_ / "headless" / "0002.png");
    ASSERT_EQ(png.width, con::Screen::width);
    for (std::uint32_t rgb : png.rgb) {
      int c = 0;
      while (c < 16 && con::pc_rgb(c) != rgb) ++c;
      ASSERT_LT(c, 16) << std::hex << rgb;
      schematic_.push_back(static_cast<std::uint8_t>(c));
    }
  }

  std::vector<std::string> x_env() const {
    return {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "LC_ALL=C.UTF-8",
            "TMUX=", "COLORTERM="};
  }
  std::string x(const std::vector<std::string>& args) {
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + display_};
    return e2e::run(e2e::find_program("xdotool"), args, o).out;
  }

  // Runs detector to its schematic in the emulator (`command` before the program's own words),
  // then waits until the window shows the picture fitted as `fit` says: the schematic scaled to
  // fit.width x fit.height at the top-left, black around it. Returns the last screenshot.
  void expect_schematic(std::vector<std::string> command, const std::string& window_class,
                        const std::function<con::ImageFit(int width, int height)>& fit_of) {
    for (const std::string& word :
         {std::string(DETECTOR_BIN), std::string("--terminal"), std::string("--keys={Enter}")})
      command.push_back(word);
    const std::string emulator_name = command[0];
    command[0] = e2e::find_program(command[0]);
    LAB_REQUIRE(!command[0].empty(), emulator_name + " is not installed");
    Child emulator(command, x_env(), dir_);
    std::string window;
    for (int i = 0; i < 150 && window.empty(); ++i) {
      std::istringstream ids(x({"search", "--onlyvisible", "--class", window_class}));
      ids >> window;
      if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no " << window_class << " window";
    e2e::Image shot;
    con::ImageFit fit;
    e2e::Image want;
    double differing = 1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(300ms);
      e2e::RunOptions o;
      o.env = {"DISPLAY=" + display_};
      const auto got = e2e::read_ppm(
          e2e::run(e2e::find_program("import"), {"-window", window, "-depth", "8", "ppm:-"}, o)
              .out);
      if (!got) continue;
      shot = *got;
      fit = fit_of(shot.width, shot.height);
      if (fit.width > shot.width || fit.height > shot.height) continue;
      const std::vector<std::uint8_t> scaled =
          con::scale_picture(schematic_, fit.width, fit.height);
      want = {fit.width, fit.height, {}};
      for (std::uint8_t c : scaled) want.rgb.push_back(con::pc_rgb(c));
      differing = differing_blocks(shot, want);
      if (differing < 0.03) break;
    }
    ASSERT_GT(fit.width, 0);
    ASSERT_LE(fit.width, shot.width) << "the picture passes the last column";
    ASSERT_LE(fit.height, shot.height) << "the picture passes the last row";
    if (differing >= 0.03) {
      std::string ppm =
          "P6\n" + std::to_string(shot.width) + " " + std::to_string(shot.height) + "\n255\n";
      for (std::uint32_t v : shot.rgb)
        ppm += {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
      std::FILE* f = std::fopen((dir_ / "screenshot.ppm").c_str(), "wb");
      if (f) {
        std::fwrite(ppm.data(), 1, ppm.size(), f);
        std::fclose(f);
      }
    }
    EXPECT_LT(differing, 0.03) << (dir_ / "screenshot.ppm") << ": window " << shot.width << "x"
                               << shot.height << ", picture " << fit.width << "x" << fit.height;
    // The whole drawing is there: its rightmost and lowest parts where they belong.
    const auto [want_x, want_y] = last_lit(want, want.width, want.height);
    const auto [shot_x, shot_y] = last_lit(shot, shot.width, shot.height);
    EXPECT_NEAR(shot_x, want_x, 3 + want.width / 160);
    EXPECT_NEAR(shot_y, want_y, 3 + want.height / 90);
    // Black around it, as on the PC (xterm's own background is white).
    int lit_outside = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if ((x >= fit.width || y >= fit.height) && channel_difference(shot.at(x, y), 0) > 64)
          ++lit_outside;
    EXPECT_EQ(lit_outside, 0);
    last_fit_ = fit;
  }

  static inline e2e::Xserver* server_ = nullptr;
  static inline std::string display_;
  fs::path dir_;
  std::vector<std::uint8_t> schematic_;
  con::ImageFit last_fit_;
};

TEST_F(TerminalEmulators, ALargerXtermShowsBlackAroundTheTextScreen) {
  const std::string xterm = e2e::find_program("xterm");
  LAB_REQUIRE(!xterm.empty(), "xterm is not installed");
  Child emulator({xterm, "-b", "0", "-geometry", "100x30+0+0", "-e", LINKLAB_BIN, "--terminal"},
                 x_env(), dir_);
  std::string window;
  for (int i = 0; i < 150 && window.empty(); ++i) {
    std::istringstream ids(x({"search", "--onlyvisible", "--class", "xterm"}));
    ids >> window;
    if (window.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(window.empty()) << "no xterm window";
  // The columns right of the PC's 80 and the rows below its 25, once the program has drawn.
  int lit_outside = -1;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (lit_outside != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(300ms);
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + display_};
    const auto shot = e2e::read_ppm(
        e2e::run(e2e::find_program("import"), {"-window", window, "-depth", "8", "ppm:-"}, o).out);
    if (!shot) continue;
    const int cell_w = shot->width / 100, cell_h = shot->height / 30;
    lit_outside = 0;
    for (int y = 0; y < shot->height; ++y)
      for (int x = 0; x < shot->width; ++x)
        if ((x >= 80 * cell_w || y >= 25 * cell_h) && channel_difference(shot->at(x, y), 0) > 64)
          ++lit_outside;
  }
  EXPECT_EQ(lit_outside, 0) << "lit pixels outside the 80 x 25 cells";
}

TEST_F(TerminalEmulators, XtermWithSixelAtItsDefaultFontShowsTheSchematicWhole) {
  // xterm's default cells are 6 x 13: the text area is 480 x 325, the picture 480 x 262.
  expect_schematic({"xterm", "-ti", "vt340", "-b", "0", "-geometry", "80x25+0+0", "-e"}, "xterm",
                   [](int width, int height) {
                     return con::sixel_fit(25, 80, {width / 80, height / 25});
                   });
  EXPECT_LT(last_fit_.width, con::Screen::width);
}

TEST_F(TerminalEmulators, MlTermWithSixelShowsTheSchematicWithNothingBelowIt) {
  // mlterm gives the image whole cells (10 x 19 at its default font) and fills what the image
  // leaves of them with its own background: the picture ends on a cell row's end.
  expect_schematic({"mlterm", "--sb=false", "--border=0", "-g", "80x25+0+0", "-e"}, "mlterm",
                   [](int width, int height) {
                     return con::sixel_fit(25, 80, {width / 80, height / 25});
                   });
}

TEST_F(TerminalEmulators, KittyWithASmallFontShowsTheSchematicWhole) {
  expect_schematic({"kitty", "-o", "font_size=5", "-o", "window_padding_width=0", "-o",
                    "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
                    "remember_window_size=no"},
                   "kitty", [](int width, int height) {
                     return con::kitty_fit(25, 80, {width / 80, height / 25});
                   });
  EXPECT_LT(last_fit_.width, con::Screen::width);
}

TEST_F(TerminalEmulators, ALargeKittyWindowShowsTheSchematicScaledUp) {
  expect_schematic({"kitty", "-o", "font_size=20", "-o", "window_padding_width=0", "-o",
                    "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
                    "remember_window_size=no"},
                   "kitty", [](int width, int height) {
                     return con::kitty_fit(25, 80, {width / 80, height / 25});
                   });
  EXPECT_GT(last_fit_.width, con::Screen::width * 3 / 2);
}

}  // namespace
