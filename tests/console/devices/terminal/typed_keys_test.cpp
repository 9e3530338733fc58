// Keys typed ahead in the terminal: the keyboard buffer holds 15 while the program is busy (the
// rest are dropped with the terminal's bell), a paste into a line input comes whole, and Ctrl+C
// ends the run at once however many keys wait before it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pty_terminal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

pty::Options terminal() {
  pty::Options o;
  o.env = {"TERM=xterm-256color", "COLORTERM=truecolor",         "SDL_AUDIODRIVER=dummy", "-TMUX",
           "LC_ALL=C.UTF-8",      "LINKLAB_INSTRUCTOR_NAME=tofe"};
  return o;
}

// How many times the bell rang in the output from `from` on: BEL bytes that do not end an
// operating system command (such as the cursor colour's).
int bells(const std::string& out, std::size_t from = 0) {
  int n = 0;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (out.compare(i, 2, "\x1b]") == 0) {
      i = out.find('\a', i);
      if (i == std::string::npos) break;
    } else if (out[i] == '\a') {
      ++n;
    }
  }
  return n;
}

// At linklab's menu each letter shows the key hint for a second: 20 letters would take 20 s.
TEST(TerminalTypedKeys, CtrlCAfterTwentyTypedAheadLettersEndsTheRunAtOnce) {
  pty::Terminal t(LINKLAB_BIN,
                  {"--display=terminal", "--graphics=braille", "--keys=101{Enter}tofe{Enter}"},
                  terminal());
  std::size_t at = t.wait_for("Выход");
  ASSERT_NE(at, std::string::npos) << testing::PrintToString(t.output());
  t.type("abcdefghijklmnopqrst");
  ASSERT_NE(at = t.wait_for("Пробел - выбор темы", at), std::string::npos);
  std::this_thread::sleep_for(100ms);
  const auto typed = Clock::now();
  t.type("\x03");
  const int status = t.exit_status();
  const auto took = Clock::now() - typed;
  EXPECT_EQ(status, 255);
  EXPECT_LT(took, 1s) << std::chrono::duration<double>(took).count() << " s";
  // 19 letters waited while the hint was shown: 15 kept, the rest dropped with a bell.
  EXPECT_EQ(bells(t.output(), at), 1);
  EXPECT_TRUE(pty::same_settings(t.settings_now(), t.settings_before()));
}

TEST(TerminalTypedKeys, APasteIntoALineInputComesWhole) {
  pty::Terminal t(DEMO_BIN, {"--display=terminal", "--graphics=braille"}, terminal());
  std::size_t at = t.wait_for("Имя ?");
  ASSERT_NE(at, std::string::npos);
  const std::string name = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // 40 keys in one read
  t.type(name + "\r");
  ASSERT_NE(at = t.wait_for("Число?", at), std::string::npos) << testing::PrintToString(t.output());
  EXPECT_NE(t.output().find(name), std::string::npos);
  EXPECT_EQ(bells(t.output()), 0);  // nothing was dropped
  t.type("\x03");
  EXPECT_EQ(t.exit_status(), 255);
}

}  // namespace
