// The terminal front end in a real terminal (tmux): what the pane shows, the keys the program
// gets, and the terminal settings after every way a run ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// Under AddressSanitizer a fault is reported by the sanitizer's own handler, which exits with 1.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The demo on the terminal front end, in a terminal with direct colour.
const std::string kDemo = std::string("env COLORTERM=truecolor SDL_AUDIODRIVER=dummy ") + DEMO_BIN +
                          " --display=terminal";
// The probe, with COLORTERM unset unless `env` sets it.
std::string probe(const std::string& env = "") {
  return "env -u COLORTERM " + env + " " + PROBE_BIN;
}

class TerminalTmux : public testing::Test {
 protected:
  void SetUp() override { LAB_REQUIRE(tmux::available(), tmux::missing); }
  std::filesystem::path dir_ = e2e::fresh_dir();
};

void expect_terminal_restored(tmux::Session& s) {
  EXPECT_FALSE(s.stty_before().empty());
  EXPECT_EQ(s.stty_after(), s.stty_before());
  EXPECT_EQ(s.query("#{alternate_on}"), "0");
}

TEST_F(TerminalTmux, DialogueShowsTypedCyrillicArrowsAndColours) {
  tmux::Session s(kDemo, dir_);
  ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
  EXPECT_NE(s.screen().find("┌──────────┐\n│Демо пульт│\n└──────────┘\n"), std::string::npos);
  // Light grey on blue, exactly.
  EXPECT_NE(s.screen(true).find("38;2;170;170;170m\x1b[48;2;0;0;170m┌"), std::string::npos)
      << s.screen(true);
  s.text("Ёжик");
  s.keys({"Left"});  // the line editor's Left deletes
  ASSERT_TRUE(s.wait_for("Имя ? Ёжи\n")) << s.screen();
  EXPECT_EQ(s.query("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 9 3");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("Привет, Ёжи\nЧисло?")) << s.screen();
  s.text("12");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("Клавиша g")) << s.screen();
  EXPECT_EQ(s.query("#{cursor_flag}"), "0");
  s.text("g");
  ASSERT_TRUE(s.wait_for("H(T0)")) << s.screen();  // the graphics screen's text cells
  s.keys({"Up", "Down", "Up"});
  ASSERT_TRUE(s.wait_for("H(T0)^^ ")) << s.screen();  // the box's right edge ends the row
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("Конец")) << s.screen();
  s.text("x");
  EXPECT_EQ(s.exit_status(), 0);
  expect_terminal_restored(s);
  // The last screen stays readable as plain text.
  EXPECT_NE(s.screen_and_history().find("Конец"), std::string::npos) << s.screen_and_history();
}

TEST_F(TerminalTmux, CtrlCEndsTheRunAsCtrlBreak) {
  tmux::Session s(kDemo, dir_);
  ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
  s.text("абв");
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  expect_terminal_restored(s);
  const std::string after = s.screen_and_history();
  EXPECT_NE(after.find("┌──────────┐\n│Демо пульт│\n└──────────┘\nИмя ? абв\n"), std::string::npos)
      << after;
}

TEST_F(TerminalTmux, SignalsAndCrashesRestoreTheTerminal) {
  struct Case {
    int signal;
    int status;        // as the shell reports it
    bool last_screen;  // printed after the run (not after a crash)
  };
  const Case cases[] = {
      {SIGTERM, 143, true},
      {SIGHUP, 129, true},
      {SIGSEGV, 128 + SIGSEGV, false},
      {SIGABRT, 128 + SIGABRT, false},
      {SIGFPE, 128 + SIGFPE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    const auto dir = e2e::fresh_dir(std::to_string(c.signal));
    tmux::Session s(kDemo, dir);
    ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
    ASSERT_EQ(kill(s.program_pid(), c.signal), 0);
    const bool fault = c.signal == SIGSEGV || c.signal == SIGFPE;
    EXPECT_EQ(s.exit_status(), kSanitized && fault ? 1 : c.status);
    expect_terminal_restored(s);
    const std::string after = s.screen_and_history();
    EXPECT_EQ(after.find("Имя ?") != std::string::npos, c.last_screen) << after;
  }
}

TEST_F(TerminalTmux, FaultRestoresTheTerminal) {
  tmux::Session s(probe(), dir_);
  ASSERT_TRUE(s.wait_for("Проба терминала")) << s.screen();
  s.keys({"F8"});
  EXPECT_EQ(s.exit_status(), 128 + SIGILL);
  expect_terminal_restored(s);
}

// A stop (SIGTSTP) gives the terminal back to the shell as it was; the shell's fg continues the
// program, which takes the terminal again and redraws.
TEST_F(TerminalTmux, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  tmux::Session s("set -m\n" + kDemo + "\ns=$?; stty -g > stopped_stty; echo $s > stopped\nfg",
                  dir_);
  ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
  ASSERT_EQ(kill(s.program_pid(), SIGTSTP), 0);
  ASSERT_TRUE(s.wait_for_file("stopped"));
  EXPECT_EQ(e2e::read_file(dir_ / "stopped"), std::to_string(128 + SIGTSTP) + "\n");
  EXPECT_EQ(e2e::read_file(dir_ / "stopped_stty"), s.stty_before() + "\n");
  ASSERT_TRUE(s.wait_for("│Демо пульт│\n└──────────┘\nИмя ?")) << s.screen();
  EXPECT_EQ(s.query("#{alternate_on}"), "1");
  s.text("да");
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("Привет, да")) << s.screen();
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  expect_terminal_restored(s);
}

TEST_F(TerminalTmux, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  tmux::Session s(kDemo, dir_);
  ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
  s.resize(40, 10);
  // The size needed and the size found, in Russian and English, wrapped to the width.
  ASSERT_TRUE(
      s.wait_for("Окно меньше 80×25 — увеличьте его\n(сейчас 40×10)\n"
                 "The terminal is smaller than 80×25 —\n"
                 "please make it larger (now 40×10)\n"))
      << s.screen();
  EXPECT_EQ(s.screen().find("Демо"), std::string::npos);
  s.resize(80, 24);  // the commonest size of a new terminal: one row short
  ASSERT_TRUE(
      s.wait_for("Окно меньше 80×25 — увеличьте его (сейчас 80×24)\n"
                 "The terminal is smaller than 80×25 — please make it larger (now "
                 "80×24)\n"))
      << s.screen();
  s.text("Оля");  // typing goes on meanwhile
  s.resize(80, 25);
  ASSERT_TRUE(s.wait_for("┌──────────┐\n│Демо пульт│\n└──────────┘\nИмя ? Оля")) << s.screen();
  EXPECT_EQ(s.screen().find("Окно"), std::string::npos);
  s.keys({"Enter"});
  ASSERT_TRUE(s.wait_for("Привет, Оля")) << s.screen();
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  expect_terminal_restored(s);
}

// tmux shows no title: F12's notice shows on the screen for its time, over the bottom row of an
// 80 x 25 pane (in reverse video) or below the screen in a taller one, and then the row is as it
// was; the title stays the pane's own.
TEST_F(TerminalTmux, NoticeShowsOnTheScreenForItsTime) {
  struct Case {
    int rows;
    int notice_row;  // 0-based, of the pane
  };
  for (const Case c : {Case{25, 24}, Case{28, 25}}) {
    SCOPED_TRACE(c.rows);
    const auto dir = e2e::fresh_dir(std::to_string(c.rows));
    tmux::Session s(kDemo, dir);
    s.resize(80, c.rows);
    ASSERT_TRUE(s.wait_for("Имя ?")) << s.screen();
    s.text("Оля");
    s.keys({"Enter"});
    ASSERT_TRUE(s.wait_for("Число?")) << s.screen();
    s.text("1");
    s.keys({"Enter"});
    ASSERT_TRUE(s.wait_for("Клавиша g")) << s.screen();
    s.text("g");
    ASSERT_TRUE(s.wait_for("H(T0)")) << s.screen();
    const std::string title = s.query("#{pane_title}");
    auto row = [&](int at) {
      std::istringstream lines(s.screen());
      std::string line;
      for (int i = 0; i <= at && std::getline(lines, line); ++i) {
      }
      return line;
    };
    const std::string before = row(c.notice_row);
    s.keys({"F12"});
    ASSERT_TRUE(s.wait_for("Сохранено / saved: console_demo-")) << s.screen();
    EXPECT_EQ(row(c.notice_row).rfind("Сохранено / saved: console_demo-", 0), 0) << s.screen();
    EXPECT_NE(s.screen(true).find("48;2;170;170;170mСохранено"), std::string::npos);
    EXPECT_EQ(s.query("#{pane_title}"), title);
    const auto shown = std::chrono::steady_clock::now();
    while (s.screen().find("Сохранено") != std::string::npos &&
           std::chrono::steady_clock::now() < shown + 5s)
      std::this_thread::sleep_for(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - shown, 1500ms);
    EXPECT_EQ(row(c.notice_row), before) << s.screen();
    EXPECT_EQ(s.query("#{pane_title}"), title);
    s.keys({"Enter"});
    ASSERT_TRUE(s.wait_for("Конец")) << s.screen();
    s.text("x");
    EXPECT_EQ(s.exit_status(), 0);
    EXPECT_EQ(s.screen_and_history().find("Сохранено"), std::string::npos);
  }
}

TEST_F(TerminalTmux, KeysArriveAsPcKeys) {
  struct Case {
    std::string key;    // tmux key name
    std::string shown;  // CP866 character : scan code
  };
  const Case cases[] = {
      {"Up", "00:48"},     {"Down", "00:50"},   {"Left", "00:4B"},  {"Right", "00:4D"},
      {"Home", "00:47"},   {"End", "00:4F"},    {"PPage", "00:49"}, {"NPage", "00:51"},
      {"IC", "00:52"},     {"DC", "00:53"},     {"F1", "00:3B"},    {"F2", "00:3C"},
      {"F4", "00:3E"},     {"F5", "00:3F"},     {"F10", "00:44"},   {"F11", "00:85"},
      {"F12", "00:86"},    {"Escape", "1B:01"}, {"Enter", "0D:1C"}, {"Tab", "09:0F"},
      {"BSpace", "08:0E"}, {"C-a", "01:00"},    {"C-z", "1A:00"},   {"Space", "20:00"},
  };
  tmux::Session s(probe(), dir_);
  ASSERT_TRUE(s.wait_for("Проба терминала")) << s.screen();
  int count = 0;
  for (const Case& c : cases) {
    s.keys({c.key});
    EXPECT_TRUE(s.wait_for("key #" + std::to_string(++count) + " " + c.shown)) << c.key << "\n"
                                                                               << s.screen();
  }
  s.text("Ёж");
  EXPECT_TRUE(s.wait_for("key #" + std::to_string(count + 2) + " A6:00")) << s.screen();  // ж
  EXPECT_TRUE(s.wait_for("Текст:  Ёж")) << s.screen();  // after the Space above
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  expect_terminal_restored(s);
}

TEST_F(TerminalTmux, StderrWaitsUntilTheTerminalIsRestored) {
  tmux::Session s(probe(), dir_);
  ASSERT_TRUE(s.wait_for("Проба терминала")) << s.screen();
  s.keys({"F9"});
  ASSERT_TRUE(s.wait_for("key #1 00:43")) << s.screen();
  EXPECT_EQ(s.screen().find("probe:"), std::string::npos) << s.screen();
  s.keys({"C-c"});
  EXPECT_EQ(s.exit_status(), 255);
  const std::string after = s.screen_and_history();
  EXPECT_NE(after.find("key #1 00:43\nprobe: a line on stderr\n"), std::string::npos) << after;
}

TEST_F(TerminalTmux, ColoursFollowWhatTheTerminalHas) {
  struct Case {
    std::string env;
    std::vector<std::string> title;  // in the title's escape sequences
  };
  const Case cases[] = {
      {"COLORTERM=truecolor", {"38;2;255;255;85", "48;2;0;0;170"}},
      {"TERM=tmux-256color", {"38;5;227", "48;5;19"}},
      {"TERM=screen", {"\x1b[1m", "\x1b[33m", "\x1b[44m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    tmux::Session s(probe(c.env), e2e::fresh_dir(c.env.substr(0, 4)));
    ASSERT_TRUE(s.wait_for("Проба терминала")) << s.screen();
    const std::string shown = s.screen(true);
    const std::string title = shown.substr(0, shown.find("Проба"));
    for (const std::string& part : c.title) EXPECT_NE(title.find(part), std::string::npos) << title;
    EXPECT_NE(shown.find("\x1b[5m"), std::string::npos) << "the blinking cell";
    s.keys({"C-c"});
    EXPECT_EQ(s.exit_status(), 255);
  }
}

TEST_F(TerminalTmux, TerminalThatCannotPlaceTheCursorIsRefused) {
  tmux::Session s(probe("TERM=dumb") + " 2> err", dir_);
  EXPECT_EQ(s.exit_status(), 2);
  const std::string err = e2e::read_file(dir_ / "err");
  EXPECT_NE(err.find("TERM=dumb"), std::string::npos) << err;
  EXPECT_NE(err.find("--window"), std::string::npos) << err;  // not a run that ends at once
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

}  // namespace
