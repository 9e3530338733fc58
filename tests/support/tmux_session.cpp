/*
 * Runs a shell command in a detached tmux pane and drives it by starting one short tmux client per
 * request, all tied together by the session's socket name. The constructor writes a config and a
 * wrapper script into the directory and starts the server. Input, screen reads and queries then go
 * through tmux(), while terminal settings and exit status come back through files the script
 * leaves. Call exit_status() before stty_after(), since the status is written last.
 */
#include "tmux_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "process.h"

namespace tmux {
namespace {

using namespace std::chrono_literals;

// A reply such as "1234\n" becomes "1234", which program_pid() needs to build its /proc path.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

bool poll_until(const std::function<bool()>& check, std::chrono::milliseconds limit = 10s) {
  return e2e::poll_until(check, limit);
}

}  // namespace

bool available() { return !e2e::find_program("tmux").empty(); }

Session::Session(const std::string& command, const std::filesystem::path& dir) : dir_(dir) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  static int sessions = 0;  // a server of its own for each session, also within one test
  std::string name = test ? test->name() : "tmux";
  std::replace(name.begin(), name.end(), '/', '_');  // parameterized tests carry a "/"
  // Test "A/0" in process 77 gives "lab-A_0-77-1"; the process id keeps parallel test processes
  // apart.
  socket_ = "lab-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  // remain-on-exit keeps the pane after the script ends, so the last screen can still be captured.
  std::ofstream(dir / "tmux.conf") << "set -g status off\n"
                                      "set -g remain-on-exit on\n"
                                      "set -g default-terminal tmux-256color\n";
  // The exit status is saved in s at once because the second stty would overwrite $?. The relative
  // file names land in the session's directory through -c below.
  std::ofstream(dir / "run.sh") << "stty -g > before\n"
                                << command << "\n"
                                << "s=$?\nstty -g > after\necho $s > status\n";
  tmux({"-f", (dir / "tmux.conf").string(), "new-session", "-d", "-x", "80", "-y", "25", "-c",
        dir.string(), "-s", "t", "sh ./run.sh"});
}

Session::~Session() { tmux({"kill-server"}); }

std::string Session::tmux(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"tmux", "-L", socket_};
  all.insert(all.end(), args.begin(), args.end());
  e2e::RunOptions options;
  // A UTF-8 locale for the client, whatever the machine running the tests has set.
  options.env = {"LC_ALL=C.UTF-8"};
  options.timeout_seconds = 10;
  return e2e::run("/usr/bin/env", all, options).out;
}

void Session::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  args.insert(args.end(), names.begin(), names.end());
  tmux(args);
}

// With -l a text such as "Enter" is typed as five letters, not pressed as a key.
void Session::text(const std::string& utf8) { tmux({"send-keys", "-t", "t", "-l", utf8}); }

std::string Session::screen(bool with_attributes) {
  if (with_attributes) return tmux({"capture-pane", "-p", "-e", "-t", "t"});
  return tmux({"capture-pane", "-p", "-t", "t"});
}

std::string Session::screen_and_history() {
  return tmux({"capture-pane", "-p", "-S", "-", "-t", "t"});
}

// With attributes the captured text holds escape sequences, so a needle that spans a colour change
// must include them.
bool Session::wait_for(const std::string& needle, bool with_attributes) {
  return poll_until([&] { return screen(with_attributes).find(needle) != std::string::npos; });
}

std::string Session::query(const std::string& format) {
  return trimmed(tmux({"display-message", "-p", "-t", "t", format}));
}

bool Session::wait_for_file(const std::string& name) {
  // Tests for content, not existence: a shell redirection creates the file before anything is
  // written to it.
  return poll_until([&] { return !e2e::read_file(dir_ / name).empty(); });
}

void Session::resize(int cols, int rows) {
  tmux({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

pid_t Session::program_pid() {
  // Reading an empty child list leaves this untouched, so -1 is returned when no child shows up in
  // time.
  pid_t pid = -1;
  poll_until([&] {
    const std::string shell = query("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    return static_cast<bool>(children >> pid);
  });
  return pid;
}

int Session::exit_status() {
  int status = -1;
  poll_until(
      [&] {
        // Opened afresh on each try; a missing or still empty file fails the read and the poll
        // goes on.
        std::ifstream in(dir_ / "status");
        return static_cast<bool>(in >> status);
      },
      15s);
  return status;
}

std::string Session::stty_before() const { return trimmed(e2e::read_file(dir_ / "before")); }
std::string Session::stty_after() const { return trimmed(e2e::read_file(dir_ / "after")); }

}  // namespace tmux
