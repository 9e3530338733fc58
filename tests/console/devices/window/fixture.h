#pragma once
// The fixture of the window tests: a private Xvfb, programs started in the window with keys
// sent by xdotool, screenshots taken with ImageMagick's import, and the headless pictures they
// are compared with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "console/cp866.h"
#include "console/screen.h"
#include "support/headless_run.h"
#include "support/image.h"
#include "support/requirements.h"
#include "support/xserver.h"

namespace window_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Image;

inline const std::string demo = DEMO_BIN;
inline const std::string close_window = CLOSE_WINDOW_BIN;
inline const std::string wait_window = WAIT_WINDOW_BIN;

using e2e::snapshot_picture;
using e2e::Xserver;

using e2e::as_window_shows;

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_server("1280x1024x24"); }
  static void start_server(const std::string& screen) {
    xdotool_ = e2e::find_program("xdotool");
    import_ = e2e::find_program("import");
    std::string missing;
    for (const auto& [tool, package] : {std::pair{"Xvfb", "xvfb"}, std::pair{"xdotool", "xdotool"},
                                        std::pair{"import", "imagemagick"}})
      if (e2e::find_program(tool).empty())
        missing += std::string(missing.empty() ? "" : ", ") + tool + " (" + package + ")";
    if (!missing.empty()) {
      unavailable_ = "the window tests need " + missing;
      return;
    }
    server_ = new Xserver;
    unavailable_ = server_->start(screen);
    if (!unavailable_.empty()) {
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
    LAB_REQUIRE(server_, unavailable_);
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
    auto started = std::make_shared<std::promise<pid_t>>();
    std::future<pid_t> pid = started->get_future();
    e2e::RunOptions options = x_options();
    options.started = [started](pid_t p) { started->set_value(p); };
    running_ = std::async(std::launch::async,
                          [program, args, options] { return e2e::run(program, args, options); });
    // The window is waited for by the server's events; the wait ends early when the program
    // does.
    const std::string title = fs::path(program).filename().string();
    const auto shown = e2e::run(wait_window, {title, "30", std::to_string(pid.get())}, x_options());
    if (shown.status == 3) {
      const e2e::Run r = running_.get();
      FAIL() << "the program ended before its window appeared: status " << r.status
             << (r.timed_out ? " (killed at the end of its time)" : "") << "\n"
             << r.err;
    }
    ASSERT_EQ(shown.status, 0) << "the window did not appear: " << shown.err;
    std::istringstream(shown.out) >> window_;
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
    e2e::HeadlessOptions o;
    o.dir = dir_ / name;
    o.cwd = dir_;
    o.env = env_;
    o.screen = false;
    const auto run = e2e::run_headless(program, keys, o);
    EXPECT_EQ(run.result.status, 124) << run.result.err;
    return run.shots;
  }

  // The snapshots the window run has written so far.
  std::vector<fs::path> window_shots() const { return e2e::snapshots(dir_ / "shots"); }
  // Waits until `done` holds, looking again each time the window run writes a snapshot file.
  bool wait_for_shots(const std::function<bool()>& done) const {
    return e2e::wait_for_files(dir_ / "shots", done);
  }
  // Waits until the window run has written a snapshot showing `needle`.
  bool wait_for_snapshot(const std::string& needle) const {
    return wait_for_shots([&] { return e2e::find_snapshot(window_shots(), needle).has_value(); });
  }

  std::optional<Image> screenshot() const {
    if (window_.empty()) return std::nullopt;  // import would wait for a click instead
    return e2e::read_ppm(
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
        difference = e2e::first_difference(*shot, as_window_shows(*it, shot->width, shot->height));
    }
    EXPECT_EQ(difference, "") << what;
  }
  void expect_window_shows(const Image& expected, const std::string& what) {
    expect_window_shows(std::vector<Image>{expected}, what);
  }

  static inline Xserver* server_ = nullptr;
  static inline std::string xdotool_, import_, unavailable_;
  fs::path dir_;                  // the working directory of every run
  std::vector<std::string> env_;  // extra environment of the program's runs
  std::string window_;
  std::future<e2e::Run> running_;
};

}  // namespace window_test
