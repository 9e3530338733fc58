// The graphics screen through the terminal front end, on a pty whose terminal is the test: the
// probe and the choice it makes, the kitty and sixel images of the demo's graphics screen, and
// the cells drawn again when the program leaves it.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "console/devices/cells/graphics.h"
#include "pty_terminal.h"
#include "support/files.h"

namespace {

using namespace std::chrono_literals;

const std::string kKittyOk = "\x1b_Gi=31;OK\x1b\\";
const std::string kHome = "\x1b[1;1H";
const std::string kClear = "\x1b[H\x1b[2J";
const std::string kKittyImage = "\x1b_Ga=T,f=24";
const std::string kKittyDelete = con::kitty_delete(866);
const std::string kSixelImage = "\x1bPq\"1;1;";

pty::Options terminal(const std::string& probe_answer, std::vector<std::string> env = {}) {
  pty::Options o;
  o.env = {"TERM=xterm-256color", "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy", "-TMUX",
           "LC_ALL=C.UTF-8"};
  o.env.insert(o.env.end(), env.begin(), env.end());
  o.probe_answer = probe_answer;
  return o;
}

std::size_t count(const std::string& text, const std::string& needle, std::size_t from = 0) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle, from); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

// The demo up to its graphics screen: a name, a number, then "g" (cells that are blank already
// are not written again, so the texts are looked for without their blanks). Returns the output
// offset at which the graphics screen starts.
std::size_t to_graphics_screen(pty::Terminal& t) {
  std::size_t at = t.wait_for("Имя ?");
  EXPECT_NE(at, std::string::npos);
  t.type("Оля\r");
  EXPECT_NE(at = t.wait_for("Число?", at), std::string::npos);
  t.type("12\r");
  EXPECT_NE(at = t.wait_for("Клавиша", at), std::string::npos);
  t.type("g");
  return at;
}

// From the graphics screen (Enter leaves it) to the end of the demo.
void finish(pty::Terminal& t, std::size_t from) {
  t.type("\r");
  EXPECT_NE(t.wait_for("Конец", from), std::string::npos) << t.output().substr(from, 2000);
  t.type("x");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
}

TEST(TerminalPixels, GraphicsMethodIsProbedOnceOrForced) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string answer;
    std::vector<std::string> env;
    bool probed;
    std::string shows;  // in the output of the graphics screen
  };
  const std::string braille = "⠒⠒⠒⠒⠒⠒⠒⠒";  // the demo's line at y 200
  const Case cases[] = {
      {"kitty", {}, kKittyOk + "\x1b[?62;4;22c", {}, true, kKittyImage},
      {"sixel", {}, "\x1b[?62;4;22c", {}, true, kSixelImage},
      {"neither", {}, "\x1b[?62;22c", {}, true, braille},
      {"silent", {}, "", {}, true, braille},
      {"tmux", {}, kKittyOk + "\x1b[?62c", {"TMUX=/tmp/tmux-0/default,1,0"}, false, braille},
      {"forced sixel", {"--graphics=sixel"}, kKittyOk + "\x1b[?62c", {}, false, kSixelImage},
      {"forced kitty", {"--graphics=kitty"}, "", {}, false, kKittyImage},
      {"forced braille", {"--graphics=braille"}, kKittyOk + "\x1b[?62c", {}, false, braille},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--display=terminal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    pty::Terminal t(DEMO_BIN, args, terminal(c.answer, c.env));
    const std::size_t graphics = to_graphics_screen(t);
    const std::size_t shown = t.wait_for(c.shows, graphics);
    ASSERT_NE(shown, std::string::npos) << testing::PrintToString(t.output().substr(graphics));
    const std::string out = t.output();
    EXPECT_EQ(count(out, std::string(con::kitty_query())), c.probed ? 1u : 0u);
    // A terminal that shows what it does not understand shows the probe black on black, and
    // its line is erased right after it.
    if (const std::size_t probe = out.find(con::kitty_query()); probe != std::string::npos) {
      const std::string hidden = "\x1b[0;30;40m";
      EXPECT_EQ(out.rfind(hidden, probe) + hidden.size(), probe);
      EXPECT_NE(out.find("\r\x1b[2K", probe), std::string::npos);
    }
    // The replies never reached the line input: only the name was echoed, and greeted.
    EXPECT_EQ(out.find("31;OK"), std::string::npos);
    EXPECT_EQ(out.find("62"), std::string::npos);
    EXPECT_EQ(count(out, "Оля"), 2u);
    finish(t, shown);
  }
}

TEST(TerminalPixels, KittyImageIsSentWhenThePictureChangesAndDeletedOnLeaving) {
  pty::Terminal t(DEMO_BIN, {"--display=terminal"}, terminal(kKittyOk + "\x1b[?62c"));
  const std::size_t graphics = to_graphics_screen(t);
  std::size_t at = t.wait_for(kKittyImage, graphics);
  ASSERT_NE(at, std::string::npos);
  // Anchored at the top-left cell over cleared cells, with nothing drawn after it.
  const std::string out = t.output();
  const std::size_t image = at - kKittyImage.size();
  EXPECT_EQ(out.substr(image - kHome.size(), kHome.size()), kHome);
  EXPECT_NE(out.rfind(kClear, image), std::string::npos);
  // The demo polls for keys again and again; the unchanged picture is not sent again.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(count(t.output(), kKittyImage, graphics), 1u);
  EXPECT_EQ(t.output().find("H(T0)", graphics), std::string::npos);  // no cells over it
  t.type("\x1b[A");                                                  // Up prints a "^"
  ASSERT_NE(at = t.wait_for(kKittyImage, at), std::string::npos);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(count(t.output(), kKittyImage, graphics), 2u);
  t.type("\r");
  const std::size_t deleted = t.wait_for(kKittyDelete, at);
  ASSERT_NE(deleted, std::string::npos);
  // Then every cell is drawn again, from a cleared screen.
  EXPECT_NE(t.wait_for(kClear, deleted), std::string::npos);
  EXPECT_NE(t.wait_for("Конец", deleted), std::string::npos);
  EXPECT_EQ(count(t.output(), kKittyImage, deleted), 0u);
  t.type("x");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
}

TEST(TerminalPixels, SixelImageIsFittedAboveTheBottomRow) {
  struct Case {
    int cell_width, cell_height;  // reported by the pty; 0: none
    std::string answer;           // to the probe (CSI 14 t, CSI 16 t, DA1)
    std::string raster;           // the image's width and its height, to a cell row's end
  };
  const Case cases[] = {
      {8, 20, "", "640;360"},
      {8, 14, "", "614;336"},                         // 24 rows of 14 pixels: shrunk to fit
      {0, 0, "\x1b[6;16;8t\x1b[?62c", "640;352"},     // asked for
      {0, 0, "\x1b[4;325;480t\x1b[?62c", "480;273"},  // xterm's 6 x 13 from the text area
      {16, 32, "", "1280;704"},                       // twice
      {0, 0, "", "640;354"},                          // not known: taken as 8 x 16, whole bands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell_width << "x" << c.cell_height << " " << c.raster);
    pty::Options o = terminal(c.answer);
    o.cell_height = c.cell_height;
    o.cell_width = c.cell_width;
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=sixel"}, o);
    const std::size_t graphics = to_graphics_screen(t);
    const std::string raster = kSixelImage + c.raster + "#0;2;0;0;0";
    const std::size_t at = t.wait_for(raster, graphics);
    ASSERT_NE(at, std::string::npos) << testing::PrintToString(t.output().substr(graphics, 300));
    const std::string out = t.output();
    const std::size_t image = at - raster.size();
    EXPECT_EQ(out.substr(image - kHome.size(), kHome.size()), kHome);
    EXPECT_EQ(count(out, std::string(con::cell_size_query())), c.cell_height ? 0u : 1u);
    // A larger window: the picture is fitted again, twice as large.
    t.resize(30, 100, 16, 32);
    const std::string larger = kSixelImage + "1280;704#0;2;0;0;0";
    std::size_t again = at;
    if (c.cell_height) {
      ASSERT_NE(again = t.wait_for(larger, at), std::string::npos)
          << testing::PrintToString(t.output().substr(at, 300));
    }
    // Leaving the graphics screen clears the image away with the cells.
    t.type("\r");
    const std::size_t cleared = t.wait_for(kClear, again);
    EXPECT_NE(cleared, std::string::npos);
    EXPECT_NE(t.wait_for("Конец", cleared), std::string::npos);
    t.type("x");
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
  }
}

// The whole kitty image (all its chunks) that begins at `at` in `out`.
std::string kitty_image_at(const std::string& out, std::size_t at) {
  const std::size_t last = out.find("m=0;", at);
  if (last == std::string::npos) return {};
  const std::size_t end = out.find("\x1b\\", last);
  return end == std::string::npos ? std::string() : out.substr(at, end + 2 - at);
}

// In a terminal whose title does not show F12's notice, the notice shows with the image for its
// time: as text on the terminal's last row where the image leaves it free (below a sixel image
// always, below a kitty image fitted to fewer rows), or drawn into a kitty image that covers every
// row. Afterwards the row is blank again, or the image as it was comes back whole.
TEST(TerminalPixels, NoticeShowsWithTheImageAndTheImageComesBackWhole) {
  struct Case {
    std::string graphics;
    int cell_width, cell_height;
    bool in_image;
  };
  const Case cases[] = {
      {"sixel", 10, 20, false},
      {"kitty", 10, 20, false},  // 800 x 437 pixels: 22 rows
      {"kitty", 8, 14, true},    // 640 x 350 pixels: all 25 rows
  };
  const std::string notice = "Сохранено / saved: console_demo-";
  const std::string last_row = "\x1b[25;1H";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.graphics << " " << c.cell_width << "x" << c.cell_height);
    // Not in an emulator whose title shows it, whatever the test runs in.
    pty::Options o = terminal("", {"-XTERM_VERSION", "-KITTY_WINDOW_ID", "-MLTERM"});
    o.cell_width = c.cell_width;
    o.cell_height = c.cell_height;
    o.cwd = e2e::fresh_dir(c.graphics + std::to_string(c.cell_width));
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=" + c.graphics}, o);
    const std::string image_start = c.graphics == "kitty" ? kKittyImage : kSixelImage;
    const std::size_t graphics = to_graphics_screen(t);
    std::size_t at = t.wait_for(image_start, graphics);
    ASSERT_NE(at, std::string::npos);
    const std::size_t first_image = at - image_start.size();
    std::this_thread::sleep_for(300ms);
    const std::size_t pressed = t.output().size();
    t.type("\x1b[24~");  // F12
    if (c.in_image) {
      // The notice is in the pixels: a new image, then the first one again.
      ASSERT_NE(at = t.wait_for(image_start, pressed), std::string::npos);
      const std::size_t noticed = at - image_start.size();
      ASSERT_NE(at = t.wait_for(image_start, at), std::string::npos);
      const std::string out = t.output();
      EXPECT_EQ(out.find(notice, pressed), std::string::npos);
      const std::string before = kitty_image_at(out, first_image);
      EXPECT_NE(kitty_image_at(out, noticed), before);
      EXPECT_EQ(kitty_image_at(out, at - image_start.size()), before);
    } else {
      // Text on the last row, over black, then the row blanked in black.
      ASSERT_NE(at = t.wait_for(notice, pressed), std::string::npos);
      const std::string out = t.output();
      EXPECT_NE(out.rfind(last_row, at), std::string::npos);
      EXPECT_GT(out.rfind(last_row, at), pressed);
      const std::string blank_row = "48;2;0;0;0m" + std::string(79, ' ');
      ASSERT_NE(at = t.wait_for(last_row, at), std::string::npos);
      ASSERT_NE(at = t.wait_for(blank_row, at), std::string::npos)
          << testing::PrintToString(t.output().substr(pressed));
      EXPECT_EQ(count(t.output(), image_start, graphics), 1u) << "the image was sent again";
    }
    std::this_thread::sleep_for(300ms);
    const std::string after = t.output().substr(at);
    EXPECT_EQ(after.find(notice), std::string::npos);
    EXPECT_EQ(after.find(image_start), std::string::npos);
    finish(t, at);
  }
}

// The process's peak memory (VmHWM) in kB, 0 when it cannot be read.
long peak_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A terminal that lies about its size: the picture stays the size a real screen could show, the
// run's memory stays small, and it ends as it should.
TEST(TerminalPixels, SizesBeyondBeliefKeepThePictureAndTheMemorySmall) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr long most_kb = 256 * 1024;  // the sanitizer's own shadow memory comes on top
#else
  constexpr long most_kb = 64 * 1024;
#endif
  struct Case {
    std::string name, graphics;
    int rows, cols;
    int cell_width, cell_height;  // reported by the pty; 0: none
    std::string answer;
    std::string raster;  // of the sixel picture
  };
  const Case cases[] = {
      // Each taken as 8 x 16 cells: the sixel picture at its own size.
      {"a cell of a million pixels", "sixel", 25, 80, 0, 0, "\x1b[6;1000000;1000000t\x1b[?62c",
       "640;354"},
      {"a text area of 65535 pixels", "sixel", 25, 80, 0, 0, "\x1b[4;65535;65535t\x1b[?62c",
       "640;354"},
      {"a window of 65535 pixels", "sixel", 25, 80, 65535 / 80, 65535 / 25, "", "640;354"},
      {"kitty, a window of 65535 pixels", "kitty", 25, 80, 65535 / 80, 65535 / 25, "", ""},
      // The picture covers the 80 x 25 cells of the text screen, however many the terminal has.
      {"a window of 65535 x 65535 cells", "sixel", 65535, 65535, 0, 0, "", "640;354"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pty::Options o = terminal(c.answer);
    o.rows = c.rows;
    o.cols = c.cols;
    o.cell_width = c.cell_width;
    o.cell_height = c.cell_height;
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=" + c.graphics}, o);
    const std::size_t graphics = to_graphics_screen(t);
    const std::size_t shown =
        t.wait_for(c.graphics == "kitty" ? kKittyImage : kSixelImage, graphics);
    ASSERT_NE(shown, std::string::npos);
    if (!c.raster.empty()) {
      EXPECT_NE(t.wait_for(kSixelImage + c.raster + "#0", graphics), std::string::npos);
    }
    const long peak = peak_kb(t.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, most_kb);
    finish(t, shown);
  }
}

// A terminal that stops reading (a frozen emulator, a stalled ssh) while a large picture goes
// out: an ending signal still ends the run within a second, with its status and the settings.
TEST(TerminalPixels, ATerminalThatStopsReadingCannotHoldARunThatIsToEnd) {
  const std::pair<int, const char*> endings[] = {
      {SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}};
  for (const auto& [sig, name] : endings) {
    SCOPED_TRACE(name);
    pty::Options o = terminal("");
    o.cell_width = 16;
    o.cell_height = 32;  // a sixel picture of 1280 x 704
    pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=sixel"}, o);
    const std::size_t graphics = to_graphics_screen(t);
    ASSERT_NE(t.wait_for(kSixelImage, graphics), std::string::npos);
    t.stop_reading(true);
    // Up after Up changes the picture, until the pty holds all it can and the writes wait.
    int held = -1;
    for (int quiet = 0, tries = 0; quiet < 20 && tries < 500; ++tries) {
      t.type("\x1b[A");
      std::this_thread::sleep_for(50ms);
      const int now = t.unread();
      quiet = now == held ? quiet + 1 : 0;
      held = now;
    }
    ASSERT_GT(held, 0);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(t.pid(), sig), 0);
    const int status = t.exit_status();
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(status, 128 + sig);
    EXPECT_LT(took, 1s);
    EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
  }
}

}  // namespace

namespace {

// In a terminal larger than 80 x 25 the picture covers the cells the text screens do, not the
// whole terminal: the same 80 x 25 cells of 10 x 20 pixels give it 80 x 22 cells, as in a
// terminal of that size.
TEST(TerminalPixels, APictureCoversTheCellsOfTheTextScreenInALargerTerminal) {
  for (const auto& [rows, cols] : {std::pair{25, 80}, std::pair{40, 100}}) {
    SCOPED_TRACE(testing::Message() << cols << "x" << rows);
    pty::Options o = terminal(kKittyOk + "\x1b[?62c");
    o.rows = rows;
    o.cols = cols;
    pty::Terminal t(DEMO_BIN, {"--display=terminal"}, o);
    const std::size_t graphics = to_graphics_screen(t);
    const std::size_t at = t.wait_for(kKittyImage, graphics);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(t.wait_for("\x1b\\", at), std::string::npos);
    const std::string command = t.output().substr(at, t.output().find(';', at) - at);
    EXPECT_NE(command.find(",c=80,r=22,"), std::string::npos) << command;
    finish(t, at);
  }
}

}  // namespace
