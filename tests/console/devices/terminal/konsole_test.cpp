// Konsole under a private Xvfb, at 80 x 25 cells of its default font: it answers the start-up
// probe as a kitty terminal, and linklab's step-response and frequency plots, sent as kitty
// images, lose no lit pixel against the headless pictures scaled to the cells the image
// covers (Konsole cuts rows of an image it has to shrink, so the picture is never sent for
// fewer pixels than its own).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "console/devices/cells/graphics.h"
#include "support/files.h"
#include "support/image.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Konsole's main window with its tool bars hidden (the window state it saves, with both bars'
// visibility off), so that the window holds the terminal alone.
constexpr const char* konsolerc =
    "[General]\nConfigVersion=1\n\n[MainWindow]\nMenuBar=Disabled\nToolBarsMovable=Disabled\n"
    "State=AAAA/wAAAAD9AAAAAQAAAAAAAAAAAAAAAPwCAAAAAvsAAAAiAFEAdQBpAGMAawBDAG8AbQBtAGEAbgBkAHMARABv"
    "AGMAawAAAAAA/////wAAATcA////+wAAABwAUwBTAEgATQBhAG4AYQBnAGUAcgBEAG8AYwBrAAAAAAD/////AAAA5gD/"
    "//8AAAKIAAABqQAAAAQAAAAEAAAACAAAAAj8AAAAAQAAAAIAAAACAAAAFgBtAGEAaQBuAFQAbwBvAGwAQgBhAHIAAAAA"
    "AP////8AAAAAAAAAAAAAABwAcwBlAHMAcwBpAG8AbgBUAG8AbwBsAGIAYQByAAAAAKD/////AAAAAAAAAAA=\n";

// From the start to the step-response plot; two Enters more reach the frequency plot.
const std::string to_step_plot = "101{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}{Enter}";

bool lit(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) > 64 || ((rgb >> 8) & 0xFF) > 64 || (rgb & 0xFF) > 64;
}

struct Comparison {
  int dx = 0, dy = 0;      // where the picture's top-left lies in the screenshot
  int want_lit = 0;        // lit pixels of the picture
  int lost = 0;            // of those, with no lit pixel in the screenshot next to them
  int lost_rows = 0;       // rows of the picture with lit pixels, none of them in the screenshot
  int extra = 0;           // lit pixels of the screenshot with none of the picture next to them
  int last_want_row = -1;  // the picture's lowest lit row
  int last_shot_row = -1;  // the screenshot's, in the picture's rows
  int lit_rows = 0;        // rows of the screenshot with lit pixels
  std::vector<int> column_lit;  // lit pixels in each column of the screenshot
};

// The rows with lit pixels, and the lit pixels of each column.
int lit_rows(const e2e::Image& p) {
  int rows = 0;
  for (int y = 0; y < p.height; ++y) {
    bool any = false;
    for (int x = 0; x < p.width && !any; ++x) any = lit(p.at(x, y));
    rows += any;
  }
  return rows;
}
std::vector<int> column_lit(const e2e::Image& p) {
  std::vector<int> columns(static_cast<std::size_t>(p.width));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) columns[static_cast<std::size_t>(x)] += lit(p.at(x, y));
  return columns;
}

// Whether the picture `p` is lit at (x, y) or at a pixel next to it.
bool lit_near(const e2e::Image& p, int x, int y) {
  for (int ny = y - 1; ny <= y + 1; ++ny)
    for (int nx = x - 1; nx <= x + 1; ++nx)
      if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && lit(p.at(nx, ny))) return true;
  return false;
}

// The screenshot against the picture, at the offset (within the window's frame) where most of
// the picture's lit pixels are lit in it.
Comparison compare(const e2e::Image& shot, const e2e::Image& want) {
  Comparison c;
  int best = -1;
  for (int dy = 0; dy <= 8; ++dy)
    for (int dx = 0; dx <= 8; ++dx) {
      int hits = 0;
      for (int y = 0; y < want.height && y + dy < shot.height; ++y)
        for (int x = 0; x < want.width && x + dx < shot.width; ++x)
          hits += lit(want.at(x, y)) && lit(shot.at(x + dx, y + dy));
      if (hits > best) {
        best = hits;
        c.dx = dx;
        c.dy = dy;
      }
    }
  // The screenshot moved to the picture's place and cut to its size.
  e2e::Image moved{want.width, want.height, {}};
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      moved.rgb.push_back(
          x + c.dx < shot.width && y + c.dy < shot.height ? shot.at(x + c.dx, y + c.dy) : 0);
  for (int y = 0; y < want.height; ++y) {
    int row_lit = 0, row_lost = 0;
    for (int x = 0; x < want.width; ++x) {
      if (lit(want.at(x, y))) {
        ++row_lit;
        c.last_want_row = y;
        if (!lit_near(moved, x, y)) ++row_lost;
      }
      if (lit(moved.at(x, y))) {
        c.last_shot_row = y;
        if (!lit_near(want, x, y)) ++c.extra;
      }
    }
    c.want_lit += row_lit;
    c.lost += row_lost;
    c.lost_rows += row_lit > 0 && row_lost == row_lit;
  }
  c.lit_rows = lit_rows(moved);
  c.column_lit = column_lit(moved);
  return c;
}

class Konsole : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new e2e::Xserver;
    unavailable_ = server_->start("1600x1200x24");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "konsole"})
      LAB_REQUIRE(!e2e::find_program(tool).empty(), std::string(tool) + " is not installed");
    ASSERT_EQ(unavailable_, "");
    dir_ = e2e::fresh_dir();
    // A home of its own: Konsole's settings, and the runtime folder Qt wants (mode 0700).
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "runtime");
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
  }

  std::vector<std::string> env() const {
    return {"DISPLAY=" + server_->display(),
            "HOME=" + dir_.string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "QT_QPA_PLATFORM=xcb",
            "DBUS_SESSION_BUS_ADDRESS",
            "LINKLAB_INSTRUCTOR_NAME=tofe",
            "SDL_AUDIODRIVER=dummy",
            "LC_ALL=C.UTF-8",
            "TMUX",
            "STY"};
  }

  // Konsole, a fresh window of 80 x 25 cells without margin, scroll bar or size hint, running
  // `command`. Its settings are written anew for each: Konsole keeps the last window's size in
  // them.
  std::vector<std::string> konsole(const std::vector<std::string>& command) const {
    std::ofstream(dir_ / "config" / "konsolerc") << konsolerc;
    std::vector<std::string> argv{e2e::find_program("konsole"),
                                  "--separate",
                                  "--hide-menubar",
                                  "--hide-tabbar",
                                  "-p",
                                  "TerminalColumns=80",
                                  "-p",
                                  "TerminalRows=25",
                                  "-p",
                                  "TerminalMargin=0",
                                  "-p",
                                  "ScrollBarPosition=2",
                                  "-p",
                                  "ShowTerminalSizeHint=false",
                                  "-p",
                                  "LineSpacing=" + std::to_string(line_spacing_),
                                  "-e"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
  }

  // linklab to the plot `keys` reach, headless: the plot's picture.
  e2e::Image headless_plot(const std::string& keys) const {
    e2e::RunOptions o;
    o.cwd = dir_;
    o.env = {"LINKLAB_INSTRUCTOR_NAME=tofe"};
    const fs::path shots = dir_ / ("headless" + std::to_string(keys.size()));
    const e2e::Run r = e2e::run(
        LINKLAB_BIN,
        {"--display=none", "--clock=36000", "--keys=" + keys, "--snapshots=" + shots.string()}, o);
    EXPECT_EQ(r.status, 124) << r.err;
    fs::path last;
    for (const auto& entry : fs::directory_iterator(shots))
      if (entry.path().extension() == ".png" && entry.path() > last) last = entry.path();
    return e2e::read_png(last);
  }

  // linklab to the plot `keys` reach in Konsole, whose cells are `cell`: the plot compared
  // with the headless picture, scaled to the cells Konsole is told to cover.
  void expect_plot_whole(const std::string& keys, con::CellSize cell, const std::string& name) {
    const e2e::Image plot = headless_plot(keys);
    ASSERT_EQ(plot.width, con::Screen::width);
    const con::ImageFit fit = con::kitty_fit(25, 80, cell);
    ASSERT_GE(fit.height, con::Screen::height) << "the picture is shrunk";
    const e2e::Image want = e2e::scaled_nearest(plot, fit.width, fit.height);

    e2e::Background emulator(
        konsole({LINKLAB_BIN, "--terminal", "--clock=36000", "--keys=" + keys}), env(), dir_, -1,
        true);
    std::string window;
    for (int i = 0; i < 150 && window.empty(); ++i) {
      e2e::RunOptions o;
      o.env = {"DISPLAY=" + server_->display()};
      std::istringstream ids(e2e::run(e2e::find_program("xdotool"),
                                      {"search", "--onlyvisible", "--class", "konsole"}, o)
                                 .out);
      ids >> window;
      if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no Konsole window";
    e2e::Image shot;
    Comparison c;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    do {
      std::this_thread::sleep_for(300ms);
      e2e::RunOptions o;
      o.env = {"DISPLAY=" + server_->display()};
      const auto got = e2e::read_ppm(
          e2e::run(e2e::find_program("import"), {"-window", window, "-depth", "8", "ppm:-"}, o)
              .out);
      if (!got) continue;
      shot = *got;
      c = compare(shot, want);
    } while ((c.lost > 0 || c.extra > 0 || c.want_lit == 0) &&
             std::chrono::steady_clock::now() < deadline);
    const fs::path saved = dir_ / (name + ".ppm");
    {
      std::ofstream out(saved, std::ios::binary);
      out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
      for (std::uint32_t v : shot.rgb)
        out << static_cast<char>(v >> 16) << static_cast<char>(v >> 8) << static_cast<char>(v);
    }
    SCOPED_TRACE(saved.string() + ": window " + std::to_string(shot.width) + "x" +
                 std::to_string(shot.height) + ", picture " + std::to_string(fit.width) + "x" +
                 std::to_string(fit.height) + " at " + std::to_string(c.dx) + "," +
                 std::to_string(c.dy));
    // Against the headless picture itself: scaled up, no row of it and no pixel of a column
    // goes missing.
    EXPECT_GE(c.lit_rows, lit_rows(plot));
    if (fit.width == plot.width) {
      const std::vector<int> own = column_lit(plot);
      int short_columns = 0;
      for (int x = 0; x < plot.width; ++x)
        short_columns +=
            c.column_lit[static_cast<std::size_t>(x)] < own[static_cast<std::size_t>(x)];
      EXPECT_EQ(short_columns, 0) << "columns with fewer lit pixels than the picture's";
    }
    ASSERT_GT(c.want_lit, 1000);
    EXPECT_EQ(c.lost_rows, 0);
    EXPECT_EQ(c.lost, 0) << "of " << c.want_lit << " lit pixels";
    EXPECT_EQ(c.last_shot_row, c.last_want_row);
    EXPECT_LT(c.extra, c.want_lit / 100) << "lit pixels the picture does not have";
  }

  static inline e2e::Xserver* server_ = nullptr;
  static inline std::string unavailable_;
  fs::path dir_;
  int line_spacing_ = 0;  // pixels between Konsole's lines
};

// The default profile (8 x 17 cells here: the picture over 21 rows, 357 pixels), and lines 2
// pixels apart (8 x 19: 19 rows, 361 pixels, where the nearest whole cells would be 18 rows,
// 342 pixels, fewer than the picture's own 350).
TEST_F(Konsole, AnswersTheProbeAsAKittyTerminalAndShowsBothPlotsWhole) {
  for (const int spacing : {0, 2}) {
    SCOPED_TRACE("line spacing " + std::to_string(spacing));
    line_spacing_ = spacing;
    // The probe the terminal front end sends at start, from inside Konsole.
    e2e::RunOptions o;
    o.env = env();
    o.cwd = dir_;
    o.timeout_seconds = 30;
    const fs::path answer = dir_ / ("probe" + std::to_string(spacing) + ".txt");
    const std::vector<std::string> argv = konsole({GRAPHICS_PROBE_BIN, answer.string()});
    const e2e::Run probe = e2e::run(argv[0], {argv.begin() + 1, argv.end()}, o);
    ASSERT_EQ(probe.status, 0) << probe.err;
    std::istringstream said(e2e::read_file(answer));
    std::string method;
    char by = 0;
    con::CellSize cell;
    int columns = 0, rows = 0;
    said >> method >> cell.width >> by >> cell.height >> columns >> by >> rows;
    ASSERT_EQ(method, "kitty") << e2e::read_file(answer);
    ASSERT_EQ(columns, 80) << e2e::read_file(answer);
    ASSERT_EQ(rows, 25) << e2e::read_file(answer);
    ASSERT_GT(cell.width, 0);
    ASSERT_GT(cell.height, 0);
    const std::string tag = std::to_string(spacing);
    {
      SCOPED_TRACE("the step response");
      expect_plot_whole(to_step_plot, cell, "step" + tag);
    }
    {
      SCOPED_TRACE("the frequency response");
      expect_plot_whole(to_step_plot + "{Enter}{Enter}", cell, "frequency" + tag);
    }
  }
}

}  // namespace
