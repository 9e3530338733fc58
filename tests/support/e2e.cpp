/*
 * Runs a program as a child process with its standard streams on pipes, then reads the files it
 * left behind. run() takes the command line from program_command(), forks, serves input and both
 * outputs in one poll loop under a deadline, and collects the exit status afterwards. The snapshot
 * helpers pass base paths without extension: snapshots() gives a sorted list, find_snapshot()
 * searches it by index, and the readers add the extension they need.
 */
#include "e2e.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace fs = std::filesystem;

std::vector<std::string> program_command(const std::string& program) {
  const char* wasm_dir = std::getenv("LAB_WASM_PROGRAMS");
  if (!wasm_dir || !*wasm_dir) return {program};
  // Only the file name is kept: with the folder /w, bin/lab becomes /w/lab.js.
  const fs::path script = fs::path(wasm_dir) / (fs::path(program).filename().string() + ".js");
  if (!fs::exists(script))
    throw std::runtime_error("no WebAssembly build of " + program + " at " + script.string());
  const char* node = std::getenv("LAB_NODE");
  return {node && *node ? node : "node", script.string()};
}

bool wasm_programs() {
  const char* wasm_dir = std::getenv("LAB_WASM_PROGRAMS");
  return wasm_dir && *wasm_dir;
}

Run run(const std::string& program, const std::vector<std::string>& args,
        const RunOptions& options) {
  // The system's commands (a shell, setpriv) run as they are, and so does a native run asked for.
  const bool system =
      options.native || program.rfind("/bin/", 0) == 0 || program.rfind("/usr/bin/", 0) == 0;
  const std::vector<std::string> command = system ? std::vector{program} : program_command(program);
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe(in_pipe) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (options.stdin_text) {
      dup2(in_pipe[0], 0);
    } else {
      int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
    }
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The streams now live on 0, 1 and 2. A write end of the input pipe left open in the child
    // would keep its own stdin from ever ending.
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
      close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // putenv keeps the pointer it is given, so each entry gets a heap copy that lives until the
    // exec.
    for (const auto& e : options.env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    for (const auto& c : command) argv.push_back(const_cast<char*>(c.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH, which lets a bare "node" work. If it returns, the exec has failed and
    // the child must end here, not go on as a second copy of the test.
    execvp(command[0].c_str(), argv.data());
    _exit(127);
  }
  // While the parent holds a write end, its reads would never see the end of the child's output.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  std::string input = options.stdin_text.value_or("");
  std::size_t written = 0;
  if (written == input.size()) close(in_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  // When the child ends before taking all its input, write() now fails with EPIPE instead of
  // killing the test process.
  signal(SIGPIPE, SIG_IGN);

  Run result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  bool out_open = true, err_open = true, in_open = written < input.size();
  // Input and outputs are served together: otherwise a child blocked on a full output pipe and a
  // parent blocked on a full input pipe would wait for each other.
  while (out_open || err_open) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out_pipe[0], POLLIN, 0});
    if (err_open) fds.push_back({err_pipe[0], POLLIN, 0});
    if (in_open) fds.push_back({in_pipe[1], POLLOUT, 0});
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds.data(), fds.size(), left) <= 0) continue;
    for (const auto& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLOUT | POLLERR))) continue;
      if (p.fd == in_pipe[1]) {
        ssize_t n = write(p.fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // Closing the pipe gives the child end of file on stdin; a failed write ends the input the
        // same way.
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
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed at the deadline by SIGKILL (9) gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

fs::path fresh_dir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  // The "/" in a parameterised test's name would make nested folders: "A/B.C/0" becomes "A_B.C_0".
  std::replace(name.begin(), name.end(), '/', '_');
  fs::path dir =
      fs::temp_directory_path() / "lab-e2e" / (name + tag + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> snapshots(const fs::path& dir) {
  std::vector<fs::path> shots;
  if (!fs::exists(dir)) return shots;
  // Only the .txt file counts, so a snapshot that also has .png or .attr files is listed once.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".txt") shots.push_back(dir / entry.path().stem());
  // The directory iterator promises no order; zero-padded names sort as their numbers do.
  std::sort(shots.begin(), shots.end());
  return shots;
}

std::vector<std::string> snapshot_text(const fs::path& base) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(base.string() + ".txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::vector<int>> snapshot_attr(const fs::path& base) {
  std::vector<std::vector<int>> rows;
  std::istringstream in(read_file(base.string() + ".attr"));
  for (std::string line; std::getline(in, line);) {
    std::vector<int> row;
    std::istringstream cells(line);
    // Each cell is a hexadecimal number: "1f 07" gives 31 and 7.
    for (std::string hex; cells >> hex;) row.push_back(std::stoi(hex, nullptr, 16));
    rows.push_back(row);
  }
  return rows;
}

std::optional<std::size_t> find_snapshot(const std::vector<fs::path>& shots,
                                         const std::string& needle, std::size_t from) {
  // The search includes `from` itself; to go on after a hit at i, pass i + 1.
  for (std::size_t i = from; i < shots.size(); ++i)
    if (read_file(shots[i].string() + ".txt").find(needle) != std::string::npos) return i;
  return std::nullopt;
}

}  // namespace e2e
