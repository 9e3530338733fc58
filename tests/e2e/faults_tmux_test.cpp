// Faults at a wait of each program on the terminal front end, in tmux (a server of its own for
// every session): Ctrl+C, SIGTERM and SIGHUP sent to the program, the pane killed under it, and
// the terminal shrunk to 40 x 10 and grown back; and profile in filter use with stdin closed at
// the start or in the middle of the dialogue. After each: the exit status is the defined one
// (255 Ctrl+Break, 128 + the signal, 124 input ran out), the terminal settings are the ones the
// shell had, stderr holds only the run's own message, and profile's "rezalt1" holds every line
// written before the end, each ended by CR LF.
//
// End of input at a prompt: the run ends with exit status 124 and "input ran out" on stderr,
// after the results file is closed with every line written so far.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "console/cp866.h"
#include "profile_test/profile_oracle.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Program {
  const char* name;
  std::string command;                    // run in the session's directory
  std::vector<std::string> road;          // tmux keys to the wait, typed text as "=text"
  std::string waiting;                    // what the pane shows at the wait
  std::vector<std::string> results_file;  // the lines of rezalt1 at the wait (profile)
};

const std::string to_terminal = " --display=terminal 2> err";

// profile's first three lines of "rezalt1", written before the i[1] prompt.
const std::vector<std::string> profile_lines = {
    oracle::header_1 + "1" + oracle::header_2, oracle::count_a + "2",
    oracle::len_1 + "1" + oracle::len_2 + "1" + oracle::close + "1000.00"};

// The lines as the file holds them: CP866, each ended by CR LF.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += con::to_cp866(l) + "\r\n";
  return text;
}

// The waits: linklab in the step plot's key loop (graphics screen, cycling hints), detector at
// the first input of page 1 (graphics screen), profile at the gradient of element 1.
const Program programs[] = {
    {"linklab",
     std::string("env LINKLAB_INSTRUCTOR_NAME=tofe SDL_AUDIODRIVER=dummy ") + LINKLAB_BIN +
         to_terminal,
     {"Enter", "=tofe", "Enter", "Space", "Enter", "=1", "Enter", "=1", "Enter", "=x"},
     "H(T0)",
     {}},
    {"detector",
     std::string("cp ") + DETECTOR_PICTURE + " . && " + DETECTOR_BIN + to_terminal,
     {"Enter", "Enter", "Enter", "Enter"},
     "Введите n ?",
     {}},
    {"profile",
     PROFILE_BIN + to_terminal,
     {"=2", "Enter", "=1000", "Enter"},
     "i[1]=",
     profile_lines},
};

enum class Fault { ctrl_c, sigterm, sighup, pane_killed, resized };

const std::pair<Fault, const char*> faults[] = {{Fault::ctrl_c, "Ctrl+C"},
                                                {Fault::sigterm, "SIGTERM"},
                                                {Fault::sighup, "SIGHUP"},
                                                {Fault::pane_killed, "pane killed"},
                                                {Fault::resized, "resized"}};

// Whether the process has ended (gone, or a zombie nobody reaps).
bool ended(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    if (!(stat >> pid_field >> name >> state) || state == "Z") return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void walk_road(tmux::Session& s, const Program& p) {
  for (const auto& step : p.road) {
    if (step.starts_with("="))
      s.text(step.substr(1));
    else
      s.keys({step});
  }
}

// One fault at the program's wait.
void fault_at_the_wait(const Program& p, Fault fault, const fs::path& dir) {
  tmux::Session s(p.command, dir);
  walk_road(s, p);
  ASSERT_TRUE(s.wait_for(p.waiting)) << s.screen();
  const pid_t pid = s.program_pid();
  ASSERT_GT(pid, 0);

  int status = 255;
  switch (fault) {
    case Fault::ctrl_c:
      s.keys({"C-c"});
      break;
    case Fault::sigterm:
      ASSERT_EQ(kill(pid, SIGTERM), 0);
      status = 128 + SIGTERM;
      break;
    case Fault::sighup:
      ASSERT_EQ(kill(pid, SIGHUP), 0);
      status = 128 + SIGHUP;
      break;
    case Fault::pane_killed: {
      // The terminal hangs up under the program, and the shell that waited for it goes too:
      // the program must end by itself, its files complete.
      const std::string socket = s.query("#{socket_path}");
      e2e::run("/usr/bin/env", {"tmux", "-S", socket, "kill-pane", "-t", "t"});
      EXPECT_TRUE(ended(pid));
      EXPECT_EQ(e2e::read_file(dir / "rezalt1"), crlf(p.results_file));
      EXPECT_EQ(e2e::read_file(dir / "err").find("Sanitizer"), std::string::npos);
      return;
    }
    case Fault::resized: {
      const std::string before = s.screen();
      s.resize(40, 10);
      ASSERT_TRUE(s.wait_for("Окно меньше 80×25 — увеличьте его")) << s.screen();
      s.resize(80, 25);
      ASSERT_TRUE(s.wait_for(p.waiting)) << s.screen();
      // The hints of the plot cycle their colours, not their text: the text comes back whole.
      bool same = false;
      for (int i = 0; i < 100 && !same; ++i, std::this_thread::sleep_for(50ms))
        same = s.screen() == before;
      EXPECT_TRUE(same) << "before:\n" << before << "after:\n" << s.screen();
      s.keys({"C-c"});
      break;
    }
  }
  EXPECT_EQ(s.exit_status(), status);
  EXPECT_FALSE(s.stty_before().empty());
  EXPECT_EQ(s.stty_after(), s.stty_before());
  EXPECT_EQ(s.query("#{alternate_on}"), "0");
  EXPECT_EQ(e2e::read_file(dir / "err"), "");
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"), crlf(p.results_file));
}

void faults_at_the_wait(const Program& p) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  for (const auto& [fault, what] : faults) {
    SCOPED_TRACE(what);
    fault_at_the_wait(p, fault, e2e::fresh_dir(std::to_string(static_cast<int>(fault))));
  }
}

TEST(FaultAtAWait, Linklab) { faults_at_the_wait(programs[0]); }
TEST(FaultAtAWait, Detector) { faults_at_the_wait(programs[1]); }
TEST(FaultAtAWait, Profile) { faults_at_the_wait(programs[2]); }

// profile in filter use from a terminal: stdout is the terminal, stdin is not.
TEST(ProfileStdinClosed, AtTheStartAndInTheMiddleOfTheDialogue) {
  LAB_REQUIRE(tmux::available(), tmux::missing);
  {
    const fs::path dir = e2e::fresh_dir("-null");
    tmux::Session s(std::string(PROFILE_BIN) + " < /dev/null 2> err", dir);
    EXPECT_EQ(s.exit_status(), 124);
    EXPECT_EQ(e2e::read_file(dir / "err"), "profile: input ran out\n");
    EXPECT_EQ(e2e::read_file(dir / "rezalt1"), crlf({profile_lines[0]}));
    EXPECT_EQ(s.stty_after(), s.stty_before());
  }
  // Answers through a named pipe, closed while the program waits for i[1].
  const fs::path dir = e2e::fresh_dir("-pipe");
  ASSERT_EQ(mkfifo((dir / "answers").c_str(), 0600), 0);
  tmux::Session s(std::string(PROFILE_BIN) + " < answers 2> err", dir);
  int fd = -1;
  for (int i = 0; i < 200 && fd < 0; ++i, std::this_thread::sleep_for(50ms))
    fd = open((dir / "answers").c_str(), O_WRONLY | O_NONBLOCK);  // once the reader is there
  ASSERT_GE(fd, 0);
  const std::string answers = "2\n1000\n";
  ASSERT_EQ(write(fd, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  ASSERT_TRUE(s.wait_for("S[1]=1000\n")) << s.screen();
  close(fd);
  EXPECT_EQ(s.exit_status(), 124);
  EXPECT_EQ(e2e::read_file(dir / "err"), "profile: input ran out\n");
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"), crlf(profile_lines));
  EXPECT_NE(s.screen().find("i[1]=\n"), std::string::npos) << s.screen();
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

}  // namespace
