#include "console/platform/desktop_start.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "console/platform/program_environment.h"
#include "signals.h"

extern char** environ;

namespace con {
namespace {

// Set in the environment of a program started again in a terminal emulator.
constexpr const char* kRestartMarker = "LAB_STARTED_IN_TERMINAL";

// The terminal emulators tried, in order, each with the option after which the program and its
// arguments follow (empty: they follow at once). x-terminal-emulator is the alternative every
// Debian terminal emulator provides.
struct TerminalEmulator {
  const char* program;
  const char* run_option;
};
constexpr TerminalEmulator kTerminalEmulators[] = {
    {"x-terminal-emulator", "-e"},
    {"xdg-terminal-exec", ""},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},
    {"kitty", ""},
    {"alacritty", "-e"},
    {"foot", ""},
    {"xterm", "-e"},
};

// How long a started terminal emulator may take to fail before it counts as started.
constexpr int kStartFailureMs = 1500;
// How long a notification may take to be handed to the desktop.
constexpr int kNotifyMs = 10000;

// The status of the child `pid` if it ends within `ms` milliseconds (waited for then), else
// nothing (it runs on). Without pidfd_open (older kernels) it is not waited for.
std::optional<int> end_status_within(pid_t pid, int ms) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::nullopt;
  pollfd ended{fd, POLLIN, 0};
  int ready;
  do ready = poll(&ended, 1, ms);
  while (ready < 0 && errno == EINTR);
  close(fd);
  if (ready <= 0) return std::nullopt;
  int status = 0;
  pid_t waited;
  do waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts `argv` (found on the PATH, no shell between), with the restart marker set in its
// environment when `marked`; the child's id, or nothing when it could not be started.
std::optional<pid_t> spawn(const std::vector<std::string>& argv, bool marked = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string name = std::string(kRestartMarker) + "=";
  std::string marker = name + "1";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!(marked && std::string_view(*e).starts_with(name))) env.push_back(*e);
  if (marked) env.push_back(marker.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0)
    return std::nullopt;
  return pid;
}

// The program's own executable: the system's link to it, else argv[0] made absolute.
std::string own_program(const std::string& argv0) {
  const std::filesystem::path exe = executable_path();
  if (!exe.empty()) return exe.string();
  std::error_code ec;
  if (argv0.find('/') != std::string::npos) return std::filesystem::absolute(argv0, ec).string();
  return argv0;
}

}  // namespace

bool started_by_desktop() {
  const char* marker = std::getenv(kRestartMarker);
  return !(marker && *marker) && display_available() && !is_interactive(0) && !is_interactive(1) &&
         !is_interactive(2);
}

bool restart_in_terminal_emulator(const std::vector<std::string>& command_line) {
  if (command_line.empty()) return false;
  const std::string program = own_program(command_line[0]);
  for (const TerminalEmulator& emulator : kTerminalEmulators) {
    std::vector<std::string> argv{emulator.program};
    if (*emulator.run_option) argv.emplace_back(emulator.run_option);
    argv.push_back(program);
    argv.insert(argv.end(), command_line.begin() + 1, command_line.end());
    const auto pid = spawn(argv, true);
    if (!pid) continue;
    const auto status = end_status_within(*pid, kStartFailureMs);
    if (!status || *status == 0) return true;
  }
  return false;
}

bool started_again_in_terminal() {
  const char* marker = std::getenv(kRestartMarker);
  return marker && *marker && is_interactive(0) && is_interactive(2);
}

void wait_for_enter() {
  pollfd waits[2] = {{0, POLLIN, 0}, {termination_fd(), POLLIN, 0}};
  for (;;) {
    if (poll(waits, waits[1].fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents || termination_status()) return;
    char c = 0;
    const ssize_t n = read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n' || c == '\r') return;
  }
}

bool notify_desktop(const std::string& summary, const std::string& body) {
  const auto pid = spawn({"notify-send", "--app-name=" + summary, summary, body});
  if (!pid) return false;
  const auto status = end_status_within(*pid, kNotifyMs);
  return status && *status == 0;
}

}  // namespace con
