#pragma once
// The fixture of the window tests: a private Xvfb, programs started in the window with keys
// sent by xdotool, screenshots taken with ImageMagick, and the headless pictures they are
// compared with.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "console/cp866.h"
#include "console/screen.h"
#include "support/e2e.h"

namespace window_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const std::string demo = DEMO_BIN;
inline const std::string close_window = CLOSE_WINDOW_BIN;

inline std::string find_program(const std::string& name) {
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
inline std::optional<Image> parse_ppm(const std::string& data) {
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
inline Image snapshot_picture(const fs::path& base) {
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
inline Image as_window_shows(const Image& source, int width, int height) {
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
inline std::string first_difference(const Image& a, const Image& b) {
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
    o.env.insert(o.env.end(), env_.begin(), env_.end());
    o.cwd = dir_;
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
      if (!window_.empty()) break;
      if (running_.wait_for(0s) == std::future_status::ready) {  // ended without a window
        const e2e::Run r = running_.get();
        FAIL() << "the program ended before its window appeared: status " << r.status << "\n"
               << r.err;
      }
      std::this_thread::sleep_for(100ms);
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

  // The snapshots of a headless run of `program` in the working directory with these keys,
  // written under `name`; the run stops at the wait after the last key.
  std::vector<fs::path> headless(const std::string& program, const std::string& keys,
                                 const std::string& name) const {
    const auto shots = dir_ / name;
    e2e::RunOptions o;
    o.env = env_;
    o.cwd = dir_;
    const auto r =
        e2e::run(program, {"--display=none", "--keys=" + keys, "--snapshots=" + shots.string()}, o);
    EXPECT_EQ(r.status, 124) << r.err;
    return e2e::snapshots(shots);
  }

  // Waits until the window run has written a snapshot showing `needle`.
  bool wait_for_snapshot(const std::string& needle) const {
    for (int i = 0; i < 300; ++i) {
      if (e2e::find_snapshot(e2e::snapshots(dir_ / "shots"), needle)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::optional<Image> screenshot() const {
    if (window_.empty()) return std::nullopt;  // import would wait for a click instead
    return parse_ppm(
        e2e::run(import_, {"-window", window_, "-depth", "8", "ppm:-"}, x_options()).out);
  }

  // Compares the window with `expected` (unscaled); the window may take a moment to redraw
  // after the snapshot, so a few screenshots are tried.
  // With several pictures, the window may show any of them (the first is named on failure).
  void expect_window_shows(const std::vector<Image>& expected, const std::string& what) {
    std::string difference = "no screenshot";
    for (int attempt = 0; attempt < 30 && !difference.empty(); ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(100ms);
      const auto shot = screenshot();
      if (!shot) continue;
      for (auto it = expected.rbegin(); it != expected.rend() && !difference.empty(); ++it)
        difference = first_difference(*shot, as_window_shows(*it, shot->width, shot->height));
    }
    EXPECT_EQ(difference, "") << what;
  }
  void expect_window_shows(const Image& expected, const std::string& what) {
    expect_window_shows(std::vector<Image>{expected}, what);
  }

  static inline Xserver* server_ = nullptr;
  static inline std::string xdotool_, import_;
  fs::path dir_;                  // the working directory of every run
  std::vector<std::string> env_;  // extra environment of the program's runs
  std::string window_;
  std::future<e2e::Run> running_;
};

}  // namespace window_test
