// The window front end under a private Xvfb: a key road through the demo program with keys sent
// by xdotool, screenshots compared pixel for pixel with the headless snapshots of the same
// moments, and the ways a window run ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "console/cp866.h"
#include "console/screen.h"
#include "support/e2e.h"
#include "tones.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string demo = DEMO_BIN;
const std::string blink_demo = BLINK_DEMO_BIN;
const std::string close_window = CLOSE_WINDOW_BIN;

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// An X server of our own for the tests of this suite, on a display number it picks itself.
class Xserver {
 public:
  bool start() {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

// A binary PPM (P6, 8 bits) as ImageMagick writes it.
std::optional<Image> parse_ppm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  Image img;
  in >> magic >> img.width >> img.height >> maxval;
  if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0) return std::nullopt;
  in.get();
  const std::size_t count = static_cast<std::size_t>(img.width) * img.height;
  std::string bytes(count * 3, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  img.rgb.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    img.rgb[i] = static_cast<std::uint8_t>(bytes[3 * i]) << 16 |
                 static_cast<std::uint8_t>(bytes[3 * i + 1]) << 8 |
                 static_cast<std::uint8_t>(bytes[3 * i + 2]);
  return img;
}

// The 640 x 350 picture of a headless snapshot: its PNG in the graphics mode, else its cells
// drawn through the font by the code the snapshots use.
Image snapshot_picture(const fs::path& base) {
  Image img{con::Screen::width, con::Screen::height, {}};
  if (fs::exists(base.string() + ".png")) {
    const auto r =
        e2e::run(find_program("convert"), {base.string() + ".png", "-depth", "8", "ppm:-"});
    return parse_ppm(r.out).value_or(img);
  }
  std::map<char32_t, std::uint8_t> byte_of;
  for (int b = 255; b >= 0; --b) byte_of[con::cp866_glyph(static_cast<std::uint8_t>(b))] = b;
  con::Screen screen;
  const auto text = e2e::snapshot_text(base);
  const auto attr = e2e::snapshot_attr(base);
  for (int row = 0; row < con::Screen::rows; ++row) {
    std::size_t pos = 0;
    for (int col = 0; col < con::Screen::cols; ++col) {
      con::Cell& cell = screen.cell(row + 1, col + 1);
      const std::string& line = text.at(row);
      cell.ch = pos < line.size() ? byte_of.at(con::next_utf8(line, pos)) : ' ';
      cell.attr = static_cast<std::uint8_t>(attr.at(row).at(col));
    }
  }
  for (std::uint8_t c : con::render_pixels(screen)) img.rgb.push_back(con::pc_rgb(c));
  return img;
}

// The window's picture: `source` scaled by the largest whole factor that fits, centred on black.
Image as_window_shows(const Image& source, int width, int height) {
  const int f = std::max(1, std::min(width / source.width, height / source.height));
  const int ox = (width - source.width * f) / 2, oy = (height - source.height * f) / 2;
  Image img{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = (x - ox) / f, sy = (y - oy) / f;
      if (x >= ox && y >= oy && sx < source.width && sy < source.height)
        img.rgb[static_cast<std::size_t>(y) * width + x] = source.rgb[sy * source.width + sx];
    }
  return img;
}

// Where two pictures of the same size first differ, as text (empty when they are the same).
std::string first_difference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    if (a.rgb[i] != b.rgb[i]) {
      char where[96];
      std::snprintf(where, sizeof where, "pixel (%zu, %zu): %06X against %06X", i % a.width,
                    i / a.width, a.rgb[i], b.rgb[i]);
      return where;
    }
  return {};
}

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xdotool_ = find_program("xdotool");
    import_ = find_program("import");
    if (xdotool_.empty() || import_.empty() || find_program("convert").empty()) return;
    server_ = new Xserver;
    if (!server_->start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (server_) server_->stop();
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
    dir_ = e2e::fresh_dir();
  }

  e2e::RunOptions x_options() const {
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + (dir_ / "audio.raw").string()};
    o.timeout_seconds = 60;
    return o;
  }

  // Starts a program in the window and waits for its first wait; the run is collected by
  // `finish`.
  void start(const std::string& program, const std::vector<std::string>& extra,
             const std::string& first_wait) {
    std::vector<std::string> args{"--window", "--snapshots=" + (dir_ / "shots").string(),
                                  "--screen=" + (dir_ / "screen.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    running_ = std::async(std::launch::async, [program, args, opts = x_options()] {
      return e2e::run(program, args, opts);
    });
    const std::string title = "^" + fs::path(program).filename().string() + "$";
    for (int i = 0; i < 300 && window_.empty(); ++i) {
      std::istringstream ids(xdo({"search", "--onlyvisible", "--name", title}));
      ids >> window_;
      if (window_.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window_.empty()) << "the window did not appear";
    xdo({"windowfocus", "--sync", window_});
    // Keys are sent once the program waits: xdotool maps Cyrillic letters to spare key codes
    // only for the moment of each key, which a busy client would read back too late.
    ASSERT_TRUE(wait_for_snapshot(first_wait));
  }
  void start_demo(const std::vector<std::string>& extra) { start(demo, extra, "Имя ?"); }
  e2e::Run finish() { return running_.get(); }
  void TearDown() override {
    if (running_.valid()) {
      if (!window_.empty()) e2e::run(close_window, {window_}, x_options());
      running_.wait();
    }
  }

  std::string xdo(const std::vector<std::string>& args) const {
    return e2e::run(xdotool_, args, x_options()).out;
  }
  // Types characters one by one (a character outside the keyboard map needs a moment).
  void type(const std::string& text) const { xdo({"type", "--delay", "60", text}); }
  void key(const std::string& name) const { xdo({"key", name}); }

  // Waits until the window run has written a snapshot showing `needle`.
  bool wait_for_snapshot(const std::string& needle) const {
    for (int i = 0; i < 300; ++i) {
      if (e2e::find_snapshot(e2e::snapshots(dir_ / "shots"), needle)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::optional<Image> screenshot() const {
    return parse_ppm(
        e2e::run(import_, {"-window", window_, "-depth", "8", "ppm:-"}, x_options()).out);
  }

  // Compares the window with `expected` (unscaled); the window may take a moment to redraw
  // after the snapshot, so a few screenshots are tried.
  void expect_window_shows(const Image& expected, const std::string& what) {
    std::string difference = "no screenshot";
    for (int attempt = 0; attempt < 30 && !difference.empty(); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(100ms);
      const auto shot = screenshot();
      if (!shot) continue;
      difference = first_difference(*shot, as_window_shows(expected, shot->width, shot->height));
    }
    EXPECT_EQ(difference, "") << what;
  }

  static inline Xserver* server_ = nullptr;
  static inline std::string xdotool_, import_;
  fs::path dir_;
  std::string window_;
  std::future<e2e::Run> running_;
};

// Keys of the road: typed ahead with --keys, then from the keyboard. The name mixes both
// (Cyrillic through text input, Backspace editing), then a number, "g" for the graphics screen,
// the Up arrow printing "^", Enter back to the text screen after a delay and a tune.
TEST_F(Window, KeyRoadShowsTheHeadlessSnapshotsPixelForPixel) {
  const std::string typed_ahead = "Ян";
  const std::string to_graphics = typed_ahead + " Иван{Enter}12.5{Enter}g{Up}";
  // The last snapshot of a headless run with the same keys, which stops at the next wait.
  auto headless_moment = [&](const std::string& keys, const std::string& name) {
    const auto shots = dir_ / name;
    const auto r =
        e2e::run(demo, {"--display=none", "--keys=" + keys, "--snapshots=" + shots.string()});
    EXPECT_EQ(r.status, 124) << r.err;
    const auto all = e2e::snapshots(shots);
    return all.empty() ? fs::path() : all.back();
  };
  const auto graphics_moment = headless_moment(to_graphics, "headless-graphics");
  const auto text_moment = headless_moment(to_graphics + "{Enter}", "headless-text");

  start_demo({"--keys=" + typed_ahead});
  type(" Ивак");
  key("BackSpace");
  type("н");
  key("Return");
  type("12.5");
  key("Return");
  type("g");
  key("Up");
  ASSERT_TRUE(wait_for_snapshot("H(T0)^"));
  expect_window_shows(snapshot_picture(graphics_moment), "the graphics screen");

  // A smaller window: the screen unscaled with a black border.
  xdo({"windowsize", "--sync", window_, "700", "400"});
  key("Return");
  ASSERT_TRUE(wait_for_snapshot("Конец"));
  expect_window_shows(snapshot_picture(text_moment), "the text screen");

  key("x");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      e2e::find_snapshot(e2e::snapshots(dir_ / "shots"), "Привет, Ян Иван\nЧисло? 12.5\n 12.5\n"));
  EXPECT_EQ(e2e::read_file(dir_ / "screen.txt").substr(0, 11), "Конец\n");

  // The tune of the road, through the window's speaker: C D E rising, eighth notes.
  const auto heard = tones::read_tones(dir_ / "audio.raw");
  ASSERT_EQ(heard.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    const double expected = tones::pitch(3, std::array{0, 2, 4}[n]);
    EXPECT_NEAR(heard[n].frequency, expected, expected * 0.005) << "note " << n + 1;
  }
  EXPECT_NEAR(heard[2].onset - heard[0].onset, 2 * 0.25, 0.001);
}

// Closing the window ends the run as Ctrl+Break does; so do Ctrl+C and Ctrl+Pause; a
// termination signal ends it with 128 + the signal. None of these runs plays a tune, so none
// opens the audio device.
TEST_F(Window, EndsAsCtrlBreakWhenClosedAndOpensNoAudioWithoutATune) {
  struct Ending {
    const char* what;
    int status;
  };
  const Ending endings[] = {{"close", 255}, {"ctrl+c", 255}, {"ctrl+Pause", 255}, {"SIGTERM", 143}};
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    dir_ = e2e::fresh_dir(std::string("-") + e.what);
    window_.clear();
    start_demo({});
    type("Ян");
    key("Return");
    ASSERT_TRUE(wait_for_snapshot("Привет, Ян"));
    const std::string how = e.what;
    if (how == "close") {
      e2e::run(close_window, {window_}, x_options());
    } else if (how == "SIGTERM") {
      kill(std::stoi(xdo({"getwindowpid", window_})), SIGTERM);
    } else {
      key(how);
    }
    const auto r = finish();
    EXPECT_EQ(r.status, e.status) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "audio.raw"));
    EXPECT_NE(e2e::read_file(dir_ / "screen.txt").find("Привет, Ян"), std::string::npos);
  }
}

// Blinking text (yellow on red, row 1) and the cursor of a line input (after "Ввод? " on row 2)
// blink at the PC's rates: every screenshot is the headless picture with the blinking letters
// shown or hidden and the cursor, two lines near the bottom of its cell, shown or not; all of
// these come up in time.
TEST_F(Window, BlinkingTextAndTheCursorBlink) {
  const auto r =
      e2e::run(blink_demo, {"--display=none", "--snapshots=" + (dir_ / "headless").string()});
  ASSERT_EQ(r.status, 124) << r.err;
  const Image steady = snapshot_picture(dir_ / "headless" / "0001");
  auto paint_cell = [](Image& img, int row, int col, int first_line, int last_line,
                       std::uint32_t colour) {
    for (int y = (row - 1) * 14 + first_line; y <= (row - 1) * 14 + last_line; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) img.rgb[y * img.width + x] = colour;
  };
  const std::uint32_t red = 0xAA0000, grey = 0xAAAAAA;
  Image hidden = steady;
  for (int col = 1; col <= 6; ++col) paint_cell(hidden, 1, col, 0, 13, red);
  struct Phase {
    const char* what;
    Image picture;
    bool seen = false;
  };
  Phase phases[4] = {{"text shown, no cursor", steady},
                     {"text hidden, no cursor", hidden},
                     {"text shown, cursor", steady},
                     {"text hidden, cursor", hidden}};
  for (int p = 2; p < 4; ++p) paint_cell(phases[p].picture, 2, 7, 11, 12, grey);

  start(blink_demo, {}, "Ввод?");
  for (int shot = 0; shot < 200; ++shot) {
    if (std::all_of(std::begin(phases), std::end(phases), [](const Phase& p) { return p.seen; }))
      break;
    const auto img = screenshot();
    ASSERT_TRUE(img);
    bool known = false;
    for (Phase& p : phases)
      if (first_difference(*img, as_window_shows(p.picture, img->width, img->height)).empty())
        known = p.seen = true;
    EXPECT_TRUE(known) << "screenshot " << shot << " is none of the phases";
    if (!known) break;
  }
  for (const Phase& p : phases) EXPECT_TRUE(p.seen) << p.what;
}

}  // namespace
