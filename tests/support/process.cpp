/*
 * Starts child processes for tests, feeds them input, collects their output and makes sure they
 * are reaped. run prepares arguments, environment and descriptors, forks, then serves the pipes
 * from one poll loop and leaves the final wait to wait_until, both under one deadline.
 * program_command decides whether Node stands in front of the program. Background covers programs
 * that live as long as an object does, with no output collected.
 */
#include "process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace fs = std::filesystem;

// Only the file name of the program counts under WebAssembly: "/b/edit" becomes "edit.js" in the
// folder. A missing script throws rather than falling back to the native program.
std::vector<std::string> program_command(const std::string& program) {
  const char* wasm_dir = std::getenv("LAB_WASM_PROGRAMS");
  if (!wasm_dir || !*wasm_dir) return {program};
  const fs::path script = fs::path(wasm_dir) / (fs::path(program).filename().string() + ".js");
  if (!fs::exists(script))
    throw std::runtime_error("no WebAssembly build of " + program + " at " + script.string());
  const char* node = std::getenv("LAB_NODE");
  return {node && *node ? node : find_program("node"), script.string()};
}

bool wasm_programs() {
  const char* wasm_dir = std::getenv("LAB_WASM_PROGRAMS");
  return wasm_dir && *wasm_dir;
}

namespace {

// The environment of the child: ours with `changes` applied ("NAME=value" sets, "NAME" removes).
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // Matching up to the "=" keeps a change to "PATH" from removing "PATHEXT=...". The old entry
    // goes before the new one is added, so a name never appears twice and the last change wins.
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// The pointers lead into `strings`, which must stay alive and unchanged until the exec. The
// closing null is the end mark that execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// An unnamed file in the temp directory, gone once closed.
int unnamed_file() {
  const int fd = open(fs::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("no temporary file");
  return fd;
}

std::string contents(int fd) {
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    // Reads at explicit offsets, because the child's writes moved the file position that this
    // descriptor shares with it.
    const ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
}

// Waits for `pid` to end, killing it once `deadline` has passed; its wait status.
int wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline, bool& timed_out) {
  // A pidfd turns readable when the process ends, which lets poll wait with a time limit; waitpid
  // has none.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      pollfd p{pidfd, POLLIN, 0};
      if (left <= 0) {
        // The killed process is still reaped by the waitpid below. `timed_out` is only ever set
        // here, so a true value from the caller survives.
        kill(pid, SIGKILL);
        timed_out = true;
        break;
      }
      if (poll(&p, 1, static_cast<int>(left)) > 0) break;
    }
    close(pidfd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

// The check comes before the clock, so it runs at least once even with a zero limit, and once more
// after the last sleep.
bool poll_until(const std::function<bool()>& check, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Run run(const std::string& program, const std::vector<std::string>& args,
        const RunOptions& options) {
  // The system's commands (a shell, setpriv) run as they are, and so does a native run asked for.
  const bool system =
      options.native || program.rfind("/bin/", 0) == 0 || program.rfind("/usr/bin/", 0) == 0;
  // Everything the child needs is made before the fork, and every descriptor is close-on-exec:
  // runs started at the same time from several threads must not inherit each other's pipes (a
  // pipe kept open by another program would never reach its end).
  std::vector<std::string> arg_strings =
      system ? std::vector<std::string>{program} : program_command(program);
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = child_environment(options.env);
  // Built after both string vectors are complete, since growing them later would leave these
  // pointers dangling.
  const std::vector<char*> argv = pointers(arg_strings), envp = pointers(env_strings);
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0 ||
      pipe2(in_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out_file = options.output_in_files ? unnamed_file() : -1;
  const int err_file = options.output_in_files ? unnamed_file() : -1;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A FIFO given as stdin is opened here: the open waits for its writer.
    const int in_fd = options.stdin_file.empty() ? (options.stdin_text ? in_pipe[0] : null_fd)
                                                 : open(options.stdin_file.c_str(), O_RDONLY);
    // Exit status 126 means that stdin or the working directory could not be set up, 127 that the
    // exec failed. _exit skips the exit handlers and buffered output copied from the test process.
    if (in_fd < 0) _exit(126);
    // dup2 clears close-on-exec on the copy, so 0, 1 and 2 survive the exec while the originals
    // close.
    dup2(in_fd, 0);
    dup2(options.output_in_files ? out_file : out_pipe[1], 1);
    dup2(options.output_in_files ? err_file : err_pipe[1], 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // execve does not search the PATH, so a bare command name has to go through find_program
    // first.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(null_fd);
  // Called before any input is written or output read, so a callback that waits for the program to
  // finish could block on a full pipe.
  if (options.started) options.started(pid);
  // The parent's own write ends must go, or the reads below would never see the end of the output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  std::string input = options.stdin_text.value_or("");
  std::size_t written = 0;
  if (written == input.size()) close(in_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  // A child may end without reading its input. Ignoring the signal turns that into a failed write,
  // which closes the input, instead of killing the test process.
  signal(SIGPIPE, SIG_IGN);

  Run result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // With output in files the two output pipes still start as open; they end once the exec closes
  // the child's write ends.
  bool out_open = true, err_open = true, in_open = written < input.size();
  // With the output in files only the input is left to write here.
  while (out_open || err_open || (options.output_in_files && in_open)) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out_pipe[0], POLLIN, 0});
    if (err_open) fds.push_back({err_pipe[0], POLLIN, 0});
    if (in_open) fds.push_back({in_pipe[1], POLLOUT, 0});
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    // A timeout or an interrupted poll goes back to the top, where the deadline is checked again.
    if (poll(fds.data(), fds.size(), left) <= 0) continue;
    for (const auto& p : fds) {
      // A hang-up counts as ready too: the read then returns 0 and marks that pipe as finished.
      if (!(p.revents & (POLLIN | POLLHUP | POLLOUT | POLLERR))) continue;
      if (p.fd == in_pipe[1]) {
        // The pipe may take only part of the text, so `written` keeps the place for the next
        // round. Closing after the last byte is what gives the child its end of input.
        ssize_t n = write(p.fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == input.size()) {
          close(in_pipe[1]);
          in_open = false;
        }
        continue;
      }
      char buf[4096];
      ssize_t n = read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        (p.fd == out_pipe[0] ? out_open : err_open) = false;
      } else {
        (p.fd == out_pipe[0] ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  if (in_open) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  // A child can close its outputs and keep running, so the wait still honours the deadline. After
  // a timeout above, the deadline has passed and this just reaps the child.
  const int status = wait_until(pid, deadline, result.timed_out);
  if (options.output_in_files) {
    // Read only after the program has ended, since a file, unlike a pipe, gives no sign that more
    // is coming.
    result.out = contents(out_file);
    result.err = contents(err_file);
    close(out_file);
    close(err_file);
  }
  // A program killed at its deadline by SIGKILL (9) reports 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    // The first match in PATH order wins, and empty PATH entries are skipped rather than taken as
    // the current directory.
    if (!dir.empty() && access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace e2e

namespace e2e {

// The parent returns right after the fork, so the program may not be ready yet; callers can wait
// with poll_until. A failed exec shows only as the child's status 127. argv[0] must be a path, as
// execv does no search.
Background::Background(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::filesystem::path& cwd, int keep_fd, bool quiet) {
  pid_ = fork();
  if (pid_ != 0) return;
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  // putenv keeps the pointer instead of copying; the strings last until the exec, and the test's
  // own environment is untouched.
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  if (quiet) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Comes after the dup2 calls, so the extra /dev/null descriptor is closed as well.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) close(fd);
  execv(args[0], args.data());
  _exit(127);
}

Background::~Background() {
  // After a failed fork pid_ is -1, and kill(-1) would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // This wait has no limit, so the program has to end on SIGTERM.
  waitpid(pid_, nullptr, 0);
}

}  // namespace e2e
