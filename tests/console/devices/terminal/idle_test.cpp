// A program left alone uses no processor, whatever way the terminal shows the graphics screen:
// linklab is driven through a plot and back ("+" typed 40 ms before Enter, while the picture of
// "+" still waits for its turn) and its processor time is read at the text screen that follows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "pty_terminal.h"

namespace {

using namespace std::chrono_literals;

// The processor time the process used so far, in clock ticks (user + system).
long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t after_name = stat.rfind(')');
  if (after_name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(after_name + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields 3 to 15 of the file: the state first, utime and stime the 12th and 13th after it.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

struct Method {
  std::string name;
  std::string shows;  // in the output once the plot is on the screen
};

TEST(TerminalIdle, NoProcessorTimeAtATextScreenAfterAPlotInEveryGraphicsMethod) {
  const Method methods[] = {
      {"braille", "H(T0)"}, {"kitty", "\x1b_Ga=T"}, {"sixel", "\x1bPq"}, {"blocks", "H(T0)"}};
  std::vector<std::unique_ptr<pty::Terminal>> runs;
  for (const Method& m : methods) {
    pty::Options o;
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy", "-TMUX",
             "LC_ALL=C.UTF-8"};
    runs.push_back(std::make_unique<pty::Terminal>(
        LINKLAB_BIN,
        std::vector<std::string>{"--display=terminal", "--graphics=" + m.name,
                                 "--keys=101{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}x"},
        o));
  }
  // Each to its plot, then "+" and, 40 ms later, Enter: the frequency table.
  std::vector<std::size_t> at(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(methods[i].name);
    pty::Terminal& t = *runs[i];
    ASSERT_NE(at[i] = t.wait_for(methods[i].shows), std::string::npos);
  }
  for (auto& run : runs) run->type("+");
  std::this_thread::sleep_for(40ms);
  for (auto& run : runs) run->type("\r");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(methods[i].name);
    ASSERT_NE(runs[i]->wait_for("8468545", at[i]), std::string::npos)
        << testing::PrintToString(runs[i]->output().substr(at[i], 400));
  }
  std::this_thread::sleep_for(500ms);  // a picture still due has gone out
  std::vector<long> before;
  for (auto& run : runs) before.push_back(cpu_ticks(run->pid()));
  std::this_thread::sleep_for(5s);
  std::vector<long> used;
  for (std::size_t i = 0; i < runs.size(); ++i)
    used.push_back(cpu_ticks(runs[i]->pid()) - before[i]);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(methods[i].name);
    ASSERT_GE(before[i], 0);
    EXPECT_LE(used[i], used[0]) << "ticks in 5 s at the frequency table: " << used[i]
                                << ", braille's: " << used[0];
  }
  for (auto& run : runs) {
    run->type("\x03");
    EXPECT_EQ(run->exit_status(), 255);
  }
}

}  // namespace
