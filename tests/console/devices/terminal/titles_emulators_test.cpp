// The window's title around F12's notice in real terminal emulators, under a private Xvfb with a
// window manager (openbox): a known title is set before linklab starts, F12 pressed, and the title
// after the notice's time is the one before it. Terminals whose title stack gives it back show the
// notice in the title meanwhile; the others keep their title untouched throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/requirements.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EmulatorTitles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string openbox = e2e::find_program("openbox");
    if (openbox.empty()) {
      unavailable_ = "openbox is not installed";
      return;
    }
    server_ = new e2e::Xserver;
    unavailable_ = server_->start("1600x1200x24");
    if (!unavailable_.empty()) return;
    manager_ = new e2e::Background({openbox}, {"DISPLAY=" + server_->display()}, {}, -1, true);
    std::this_thread::sleep_for(1s);  // openbox takes the screen over
  }
  static void TearDownTestSuite() {
    delete manager_;
    manager_ = nullptr;
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop"})
      LAB_REQUIRE(!e2e::find_program(tool).empty(), std::string(tool) + " is not installed");
    LAB_REQUIRE(unavailable_.empty(), unavailable_);
  }

  static e2e::RunOptions x_options() {
    e2e::RunOptions o;
    o.env = {"DISPLAY=" + server_->display(), "LC_ALL=C.UTF-8"};
    o.timeout_seconds = 10;
    return o;
  }
  static std::string xdotool(const std::vector<std::string>& args) {
    return e2e::run(e2e::find_program("xdotool"), args, x_options()).out;
  }
  // The window's title as the window manager shows it (_NET_WM_NAME), without the quotes.
  static std::string title(const std::string& window) {
    const std::string line = e2e::run(e2e::find_program("xprop"),
                                      {"-id", window, "-notype", "_NET_WM_NAME"}, x_options())
                                 .out;
    const std::size_t open = line.find('"'), close = line.rfind('"');
    return open < close && close != std::string::npos ? line.substr(open + 1, close - open - 1)
                                                      : std::string();
  }

  static inline e2e::Xserver* server_ = nullptr;
  static inline e2e::Background* manager_ = nullptr;
  static inline std::string unavailable_;
};

bool saved_a_report(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".txt") return true;
  return false;
}

TEST_F(EmulatorTitles, TheTitleAfterANoticeIsTheOneBeforeIt) {
  struct Case {
    std::vector<std::string> command;  // before the shell command that starts linklab
    std::string window_class;
    bool notice_in_title;
  };
  const Case cases[] = {
      {{"xterm", "-e"}, "xterm", true},
      {{"kitty", "-o", "remember_window_size=no"}, "kitty", true},
      {{"mlterm", "-e"}, "mlterm", true},
      {{"urxvt", "-e"}, "urxvt", false},
      {{"stterm", "-e"}, "st-256color", false},
      // A VTE terminal, as the desktop starts it: a session bus of its own.
      {{"dbus-run-session", "mate-terminal", "--disable-factory", "-x"}, "mate-terminal", false},
  };
  const std::string shell =
      std::string("printf '\\033]2;before\\007'; exec ") + LINKLAB_BIN + " --terminal";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_class);
    std::vector<std::string> command = c.command;
    const std::string name = command[0];
    command[0] = e2e::find_program(name);
    LAB_REQUIRE(!command[0].empty(), name + " is not installed");
    if (name == "dbus-run-session")
      LAB_REQUIRE(!e2e::find_program(command[1]).empty(), command[1] + " is not installed");
    for (const std::string& word : {std::string("sh"), std::string("-c"), shell})
      command.push_back(word);
    const fs::path dir = e2e::fresh_dir(c.window_class);
    // The variables terminals set are this test's own emulator's, not those it runs in.
    const std::vector<std::string> env = {"DISPLAY=" + server_->display(),
                                          "LC_ALL=C.UTF-8",
                                          "SDL_AUDIODRIVER=dummy",
                                          "TMUX=",
                                          "STY=",
                                          "XTERM_VERSION=",
                                          "KITTY_WINDOW_ID=",
                                          "VTE_VERSION=",
                                          "KONSOLE_VERSION=",
                                          "MLTERM=",
                                          "COLORTERM="};
    e2e::Background emulator(command, env, dir, -1, true);
    std::string window;
    ASSERT_TRUE(e2e::poll_until(
        [&] {
          std::istringstream ids(xdotool({"search", "--onlyvisible", "--class", c.window_class}));
          ids >> window;
          return !window.empty() && title(window) == "before";
        },
        20s))
        << "no " << c.window_class << " window titled \"before\"";
    std::this_thread::sleep_for(1s);  // linklab is up, its menu shown
    xdotool({"windowactivate", "--sync", window});
    xdotool({"key", "--clearmodifiers", "F12"});
    std::vector<std::string> titles;
    ASSERT_TRUE(e2e::poll_until(
        [&] {
          titles.push_back(title(window));
          return saved_a_report(dir);
        },
        10s))
        << "F12 saved nothing";
    // The notice's time (2 s) and a little more.
    const auto saved = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < saved + 3500ms) {
      titles.push_back(title(window));
      std::this_thread::sleep_for(100ms);
    }
    const bool notice_seen = std::any_of(titles.begin(), titles.end(), [](const std::string& t) {
      return t.find("saved: linklab-") != t.npos;
    });
    EXPECT_EQ(notice_seen, c.notice_in_title);
    if (!c.notice_in_title) {
      for (const std::string& t : titles) EXPECT_EQ(t, "before");
    }
    EXPECT_EQ(titles.back(), "before");
    // Ctrl+C ends linklab, and the terminal with it.
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    EXPECT_TRUE(e2e::poll_until(
        [&] {
          return xdotool({"search", "--onlyvisible", "--class", c.window_class}).empty();
        },
        10s));
  }
}

}  // namespace
