#pragma once
// The fixture of the tests of the Windows window under wine: a private X server and a wine
// prefix of the test's own, a program started on them, its window found by its title, keys and
// clicks sent by xdotool, screenshots taken with ImageMagick's import. The prefix is the test's
// own because the display of a prefix is the one its first program had: the build's prefix is
// shared with runs that have none.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <sstream>

#include "build.h"
#include "support/image.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/wine.h"
#include "support/xserver.h"

namespace windows_test {

using namespace std::chrono_literals;

class WineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    LAB_REQUIRE(wine::available(), wine::missing);
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      LAB_REQUIRE(!e2e::find_program(tool).empty(),
                  std::string(tool) + " is not installed (xvfb, xdotool, imagemagick)");
    // Room for twice the picture with wine's window frame: the window opens at a whole factor.
    const std::string why = server_.start("1600x1200x24");
    ASSERT_EQ(why, "");
    prefix_ = e2e::fresh_dir("-prefix") / "wine";
  }
  // The prefix goes with the test: it is the size of a Windows installation.
  void TearDown() override {
    if (prefix_.empty()) return;
    wine::end_all(prefix_);
    if (running_.valid()) running_.wait();
    fs::remove_all(prefix_.parent_path());
  }

  // A program of the prefix (on the display), waited for with every program it started: the
  // prefix's server ends with its last program here, so that waiting for it is waiting for them.
  int run_in_prefix(const std::vector<std::string>& args) {
    e2e::RunOptions options;
    options.env = x_env();
    options.timeout_seconds = 120;
    const int status =
        wine::run(prefix_, args.front(), {args.begin() + 1, args.end()}, options).status;
    wine::wait_for_all(prefix_);
    return status;
  }

  // The environment of the programs on the server: plain_env() with DISPLAY, the prefix's server
  // ending with its last program, and `extra`.
  std::vector<std::string> x_env(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env = plain_env({"DISPLAY=" + server_.display(), "LAB_WINE_LINGER=0"});
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  // Starts the Windows program under wine in the prefix and waits for its window, titled
  // `title`. A `launcher` (start, for a Start-menu entry) only hands over: its end is no failure.
  void start(const std::string& program, const std::vector<std::string>& args,
             const e2e::RunOptions& options, const std::string& title, bool launcher = false) {
    running_ = std::async(std::launch::async, [this, program, args, options] {
      return wine::run(prefix_, program, args, options);
    });
    const bool shown = e2e::poll_until(
        [&] {
          std::istringstream(xdo({"search", "--name", "^" + title + "$"})) >> window_;
          return !window_.empty() ||
                 (!launcher && running_.wait_for(0s) == std::future_status::ready);
        },
        60s);
    if (window_.empty()) {
      const e2e::Run r = running_.get();
      FAIL() << (shown ? "the program ended before its window appeared: status "
                       : "no window after 60 s; status ")
             << r.status << "\n"
             << r.err;
    }
  }
  // The program's run, once it has ended.
  e2e::Run finish() { return running_.get(); }

  std::string xdo(const std::vector<std::string>& args) const {
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + server_.display()};
    return e2e::run(e2e::find_program("xdotool"), args, o).out;
  }

  std::optional<e2e::Image> screenshot() const {
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + server_.display()};
    return e2e::read_ppm(
        e2e::run(e2e::find_program("import"), {"-window", window_, "-depth", "8", "ppm:-"}, o).out);
  }

  // Waits (up to `limit`) until the window's picture passes `check`; that picture, or none.
  std::optional<e2e::Image> wait_for_picture(const std::function<bool(const e2e::Image&)>& check,
                                             std::chrono::milliseconds limit) {
    std::optional<e2e::Image> shot;
    const bool passed = e2e::poll_until(
        [&] {
          shot = screenshot();
          return shot && check(*shot);
        },
        limit);
    return passed ? shot : std::nullopt;
  }

  // Makes the window the one keys go to: wine takes keys only for the window it has activated,
  // which a click does.
  void bring_to_front() { xdo({"mousemove", "--window", window_, "10", "10", "click", "1"}); }

  e2e::Xserver server_;
  fs::path prefix_;
  std::string window_;
  std::future<e2e::Run> running_;
};

}  // namespace windows_test
