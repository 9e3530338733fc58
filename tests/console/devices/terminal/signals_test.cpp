// Every signal whose default action ends the process, sent to profile on the terminal front end
// while it waits at a prompt, under dash on a pty (dash, unlike bash, leaves the terminal as the
// program left it): the terminal settings are the ones it had before, the alternate screen is
// left, "rezalt1" holds every line written before, and the status is 128 + the signal. And the
// end of a run whose dialogue cannot be written to stdout.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/cp866.h"
#include "profile_test/profile_oracle.h"
#include "pty_terminal.h"
#include "support/files.h"
#include "support/requirements.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kEnterScreen = "\x1b[?1049h", kLeaveScreen = "\x1b[?1049l";

// profile's first three lines of "rezalt1", written before the i[1] prompt, as the file holds
// them (CP866, each ended by CR LF).
std::string lines_before_the_prompt() {
  std::string text;
  for (const std::string& l :
       {oracle::header_1 + "1" + oracle::header_2, oracle::count_a + "2",
        oracle::len_1 + "1" + oracle::len_2 + "1" + oracle::close + "1000.00"})
    text += con::to_cp866(l) + "\r\n";
  return text;
}

std::string dash() {
  for (const char* path : {"/usr/bin/dash", "/bin/dash"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

// The program dash started: the child process of the shell.
pid_t child_of(pid_t parent) {
  for (int i = 0; i < 200; ++i, std::this_thread::sleep_for(10ms)) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string pid, name, state;
      pid_t ppid = 0;
      if (stat >> pid >> name >> state >> ppid && ppid == parent) return std::stoi(pid);
    }
  }
  return -1;
}

// profile on the terminal under dash, waiting for i[1]; dash prints the status it saw.
struct WaitingProfile {
  fs::path dir;
  pty::Terminal terminal;
  pid_t pid = -1;

  // `redirect`: more redirections of the program's own.
  explicit WaitingProfile(const fs::path& folder, const std::string& redirect = "")
      : dir(folder),
        terminal(dash(),
                 {"-c", "cd '" + folder.string() + "' && '" + PROFILE_BIN +
                            "' --display=terminal 2> err" + redirect + "; echo \"status $?\""},
                 options()) {
    EXPECT_NE(terminal.wait_for("-й участок"), std::string::npos) << terminal.output();
    terminal.type("2\r");
    terminal.type("1000\r");
    EXPECT_NE(terminal.wait_for("i[1]="), std::string::npos) << terminal.output();
    pid = child_of(terminal.pid());
  }

  static pty::Options options() {
    pty::Options o;
    o.env = {"TERM=xterm-256color", "-COLORTERM", "-TMUX", "LC_ALL=C.UTF-8"};
    return o;
  }

  // The status dash printed once the program ended.
  int status() {
    const std::size_t at = terminal.wait_for("status ");
    if (at == std::string::npos) return -1;
    terminal.wait_for("\n", at);
    return std::atoi(terminal.output().c_str() + at);
  }
};

struct Ending {
  int sig;
  const char* name;
};

// AddressSanitizer takes SIGSEGV itself, sent or not: its report ends the run, after the
// terminal is restored.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerTakesSegv = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerTakesSegv = true;
#else
constexpr bool kSanitizerTakesSegv = false;
#endif
#else
constexpr bool kSanitizerTakesSegv = false;
#endif

TEST(TerminalSignals, EverySignalThatEndsTheProgramRestoresTheTerminalAndClosesItsFiles) {
  LAB_REQUIRE(!dash().empty(), "dash is not installed");
  const Ending endings[] = {
      {SIGINT, "INT"},
      {SIGQUIT, "QUIT"},
      {SIGTERM, "TERM"},
      {SIGHUP, "HUP"},
      {SIGUSR1, "USR1"},
      {SIGUSR2, "USR2"},
      {SIGALRM, "ALRM"},
      {SIGXCPU, "XCPU"},
      {SIGPIPE, "PIPE"},
      {SIGVTALRM, "VTALRM"},
      {SIGPROF, "PROF"},
      {SIGIO, "IO"},
      {SIGPWR, "PWR"},
      {SIGSTKFLT, "STKFLT"},
      {SIGRTMIN, "RTMIN"},
      {SIGRTMAX, "RTMAX"},
      // Faults sent from outside: the process ends by the signal itself, after the restore.
      {SIGABRT, "ABRT"},
      {SIGSEGV, "SEGV"},
      {SIGTRAP, "TRAP"},
      {SIGSYS, "SYS"},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(std::string("SIG") + e.name);
    WaitingProfile run(e2e::fresh_dir(e.name));
    ASSERT_GT(run.pid, 0);
    ASSERT_EQ(kill(run.pid, e.sig), 0);
    const bool sanitizer = kSanitizerTakesSegv && e.sig == SIGSEGV;
    const int status = run.status();
    if (!sanitizer) {
      EXPECT_EQ(status, 128 + e.sig);
    }
    EXPECT_TRUE(pty::same_settings(run.terminal.settings_now(), run.terminal.settings_before()));
    const std::string out = run.terminal.output();
    ASSERT_NE(out.rfind(kEnterScreen), std::string::npos);
    EXPECT_NE(out.find(kLeaveScreen, out.rfind(kEnterScreen)), std::string::npos);
    EXPECT_EQ(e2e::read_file(run.dir / "rezalt1"), lines_before_the_prompt());
    if (!sanitizer) {
      EXPECT_EQ(e2e::read_file(run.dir / "err").find("Sanitizer"), std::string::npos);
    }
  }
}

TEST(TerminalSignals, AFileSizeSignalIsIgnoredAndTheRunGoesOn) {
  LAB_REQUIRE(!dash().empty(), "dash is not installed");
  WaitingProfile run(e2e::fresh_dir());
  ASSERT_GT(run.pid, 0);
  ASSERT_EQ(kill(run.pid, SIGXFSZ), 0);
  run.terminal.type("5\r");  // the gradient of element 1: the run takes it and asks on
  EXPECT_NE(run.terminal.wait_for("S[2]="), std::string::npos) << run.terminal.output();
  run.terminal.type("\x03");  // Ctrl+C
  EXPECT_EQ(run.status(), 255);
  EXPECT_TRUE(pty::same_settings(run.terminal.settings_now(), run.terminal.settings_before()));
}

// `profile | tee log` shows the dialogue on the terminal and writes it to stdout at the end: a
// stdout that cannot take it ends a run that ended well with 74, saying so.
TEST(TerminalDialogue, AStdoutThatCannotTakeTheDialogueEndsTheRunWith74) {
  LAB_REQUIRE(!dash().empty(), "dash is not installed");
  WaitingProfile run(e2e::fresh_dir(), " > /dev/full");
  // i[1], the second element, one curve, and no further section (each step waits for the end
  // of the next prompt).
  const std::pair<std::string, std::string> steps[] = {
      {"0\r", "S[2]="},
      {"1000\r0\r", oracle::count_c.substr(oracle::count_c.size() - 3)},
      {"1\r10\r500\r", oracle::question_2.substr(oracle::question_2.size() - 9)},
      {"1\r", "status"}};
  for (const auto& [answer, next] : steps) {
    run.terminal.type(answer);
    EXPECT_NE(run.terminal.wait_for(next), std::string::npos) << run.terminal.output();
  }
  EXPECT_EQ(run.status(), 74);
  EXPECT_EQ(e2e::read_file(run.dir / "err"),
            "profile: cannot write the dialogue to standard output: No space left on device\n");
  EXPECT_TRUE(pty::same_settings(run.terminal.settings_now(), run.terminal.settings_before()));
}

}  // namespace
