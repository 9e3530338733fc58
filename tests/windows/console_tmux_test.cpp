// The Windows console front end, run under wine in tmux as a student meets it, shows what the
// native terminal front end shows in tmux for the same keys: the admission with a name typed in
// Cyrillic, the menu, a plot in braille in Windows Terminal and in blocks elsewhere; Ctrl+C ends
// both with 255 and gives the terminal back. Under wine in tmux the console is the program's own
// (no other process shares it, as when started from Explorer): it keeps the last screen until a
// key, while one shared with cmd does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "build.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/tmux_session.h"
#include "support/wine.h"

namespace windows_test {
namespace {

using namespace std::chrono_literals;

std::string quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& w : words) {
    std::string q = "'";
    for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += (line.empty() ? "" : " ") + q + "'";
  }
  return line;
}

// The console's title while a console of the program's own keeps the last screen.
const std::string kHoldTitle = "Нажмите любую клавишу / Press any key";

// Characters of the braille block (U+2801-U+28FF) in UTF-8 text.
int braille_count(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]),
               b1 = static_cast<unsigned char>(text[i + 1]),
               b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3 && !(b1 == 0xA0 && b2 == 0x80)) ++count;
  }
  return count;
}

class WindowsConsoleTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    LAB_REQUIRE(tmux::available(), tmux::missing);
    LAB_REQUIRE(wine::available(), wine::missing);
  }

  // The program natively and under wine, each in a tmux session of its own, in fresh folders.
  void start(const std::string& program, const std::vector<std::string>& flags,
             const std::string& env = "", const std::string& windows_env = "",
             const std::vector<std::string>& windows_flags = {}) {
    native_dir_ = e2e::fresh_dir("-native");
    windows_dir_ = e2e::fresh_dir("-windows");
    std::vector<std::string> native_command = {native_program(program)};
    native_command.insert(native_command.end(), flags.begin(), flags.end());
    // Under wine Ctrl+C comes as the terminal's SIGINT, to the whole foreground group: the
    // wrapping shell catches it and waits for the program, as a student's interactive shell does.
    const std::string around = "trap : INT; env -u DISPLAY -u WT_SESSION LANG=C.UTF-8 " + env + " ";
    native_ = std::make_unique<tmux::Session>(around + quoted(native_command) + " 2>err.txt",
                                              native_dir_);
    std::vector<std::string> windows_all = flags;
    windows_all.insert(windows_all.end(), windows_flags.begin(), windows_flags.end());
    windows_ = std::make_unique<tmux::Session>(
        around + windows_env + " " +
            quoted(wine::command(prefix, windows_program(program), windows_all)) + " 2>err.txt",
        windows_dir_);
  }

  // Waits until both panes show the same, something else than at the last step; returns it.
  std::string same_screen(const std::string& what) {
    std::string a, b;
    const bool same = e2e::poll_until(
        [&] {
          a = native_->screen();
          b = windows_->screen();
          return a == b && a.find_first_not_of(" \n") != std::string::npos && a != last_;
        },
        30s);
    EXPECT_TRUE(same) << what << ": the consoles differ\nnative:\n" << a << "\nwindows:\n" << b;
    last_ = a;
    return a;
  }

  void keys(const std::vector<std::string>& names) {
    for (auto* s : {native_.get(), windows_.get()}) s->keys(names);
  }
  void text(const std::string& utf8) {
    for (auto* s : {native_.get(), windows_.get()}) s->text(utf8);
  }

  // Ctrl+C ends both with 255 and the terminal's settings as they were before; the console of
  // the program's own first keeps the last screen until a key.
  void expect_ctrl_c_ends_both() {
    keys({"C-c"});
    expect_held(*windows_, windows_dir_);
    windows_->keys({"Space"});
    for (auto* s : {native_.get(), windows_.get()}) {
      const char* which = s == native_.get() ? "native" : "windows";
      EXPECT_EQ(s->exit_status(), 255) << which << "\n" << s->screen();
      EXPECT_EQ(s->stty_after(), s->stty_before()) << which;
    }
  }

  // The run keeps its last screen: the hold in the console's title, the program not ended.
  static void expect_held(tmux::Session& s, const fs::path& dir) {
    EXPECT_TRUE(
        e2e::poll_until([&] { return s.query("#{pane_title}").ends_with(kHoldTitle); }, 20s))
        << s.query("#{pane_title}");
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(fs::exists(dir / "status")) << "ended without a key:\n" << s.screen();
  }

  fs::path native_dir_, windows_dir_;
  std::unique_ptr<tmux::Session> native_, windows_;
  std::string last_;
};

// How the plot is drawn: the native flags, the Windows program's environment and flags, and
// whether the plot is in braille.
struct PlotCase {
  const char* name;
  std::vector<std::string> native_flags;
  std::string windows_env;
  std::vector<std::string> windows_flags;
  bool braille;
};

class WindowsConsolePlot : public WindowsConsoleTmux,
                           public ::testing::WithParamInterface<PlotCase> {};

TEST_P(WindowsConsolePlot, NameMenuPlotAndCtrlC) {
  const PlotCase& c = GetParam();
  std::vector<std::string> flags = {"--clock=36000"};
  flags.insert(flags.end(), c.native_flags.begin(), c.native_flags.end());
  start("linklab", flags, "LINKLAB_INSTRUCTOR_NAME=Иванов", c.windows_env, c.windows_flags);
  same_screen("title");
  keys({"Enter"});
  same_screen("name asked");
  text("Иванов");
  same_screen("name typed");
  keys({"Enter"});
  const std::string menu = same_screen("menu");
  keys({"Space", "Enter"});
  same_screen("parameters");
  for (const char* value : {"1", "1"}) {
    text(value);
    same_screen("value typed");
    keys({"Enter"});
  }
  same_screen("step table");
  keys({"x"});
  const std::string plot = same_screen("plot");
  EXPECT_NE(plot, menu);
  if (c.braille)
    EXPECT_GT(braille_count(plot), 100) << plot;
  else
    EXPECT_EQ(braille_count(plot), 0) << plot;
  expect_ctrl_c_ends_both();
}

// Windows Terminal says so in WT_SESSION; the classic console has no braille in its fonts.
INSTANTIATE_TEST_SUITE_P(
    Graphics, WindowsConsolePlot,
    ::testing::Values(PlotCase{"BrailleInWindowsTerminal", {}, "WT_SESSION=1", {}, true},
                      PlotCase{"BlocksInTheClassicConsole", {"--graphics=blocks"}, "", {}, false},
                      PlotCase{"BrailleWhenAsked", {}, "", {"--graphics=braille"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// profile's error 106 after "2,5": a console of the program's own keeps the report until a key,
// the run's status unchanged; started from cmd, whose console it shares, it ends at once.
TEST_F(WindowsConsoleTmux, OwnConsoleKeepsTheReportUntilAKeySharedOneDoesNot) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own console" : "from cmd");
    const fs::path dir = e2e::fresh_dir(own ? "-own" : "-cmd");
    std::string exe = windows_program("profile");
    std::replace(exe.begin(), exe.end(), '/', '\\');
    const auto command = own ? wine::command(prefix, windows_program("profile"))
                             : wine::command(prefix, "cmd", {"/c", "Z:" + exe});
    tmux::Session s("env -u DISPLAY -u WT_SESSION LANG=C.UTF-8 " + quoted(command), dir);
    ASSERT_TRUE(s.wait_for("=")) << s.screen();
    s.text("2,5");
    s.keys({"Enter"});
    ASSERT_TRUE(s.wait_for("Runtime error 106")) << s.screen();
    if (own) {
      expect_held(s, dir);
      EXPECT_NE(s.screen().find("Runtime error 106"), std::string::npos) << s.screen();
      s.keys({"Space"});
    }
    EXPECT_EQ(s.exit_status(), 106) << s.screen();
    EXPECT_EQ(s.query("#{pane_title}").find(kHoldTitle), std::string::npos);
  }
}

TEST_F(WindowsConsoleTmux, ProfileClosesRezalt1OnCtrlC) {
  start("profile", {});
  same_screen("first question");
  text("1");
  same_screen("count typed");
  keys({"Enter"});
  same_screen("first element");
  expect_ctrl_c_ends_both();
  const std::string written = e2e::read_file(windows_dir_ / "rezalt1");
  EXPECT_TRUE(written.ends_with("\r\n")) << written;
  EXPECT_EQ(written.find("\r\r\n"), std::string::npos) << written;
}

// profile in filter use with its dialogue on the console: the console shows what the native
// program writes to a file, Cyrillic included, and has its code page back afterwards (cmd's
// chcp before and after the run).
TEST_F(WindowsConsoleTmux, FilterDialogueOnTheConsoleReadsAsNativeAndTheCodePageComesBack) {
  const std::string answers = "1\n0.1\n-1.5\n1\n300\n0\n1000\n0\n";
  e2e::RunOptions options;
  options.stdin_text = answers;
  options.env = plain_env();
  const e2e::Run native = e2e::run(native_program("profile"), {}, options);
  ASSERT_EQ(native.status, 0) << native.err;

  const fs::path dir = e2e::fresh_dir();
  { std::ofstream(dir / "answers.txt", std::ios::binary) << answers; }
  std::string exe = windows_program("profile");
  std::replace(exe.begin(), exe.end(), '/', '\\');
  tmux::Session console(
      "env -u DISPLAY LANG=C.UTF-8 " +
          quoted(wine::command(prefix, "cmd", {"/c", "chcp & Z:" + exe + " < answers.txt & chcp"})),
      dir);
  ASSERT_EQ(console.exit_status(), 0) << console.screen();
  const std::string shown = console.screen_and_history();
  // Every line of the dialogue, as the console shows it (blanks at line ends dropped).
  std::istringstream lines(native.out);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_NE(shown.find(line), std::string::npos) << "missing: " << line << "\n" << shown;
  }
  const std::size_t first = shown.find("Active code page: ");
  ASSERT_NE(first, std::string::npos) << shown;
  const std::string before = shown.substr(first, shown.find('\n', first) - first);
  EXPECT_NE(shown.find(before, first + before.size()), std::string::npos)
      << "the code page changed: " << shown;
}

}  // namespace
}  // namespace windows_test
