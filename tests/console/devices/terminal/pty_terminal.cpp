/*
 * Runs a program on a pseudo-terminal and plays its terminal from the master side. A reader thread
 * appends what the program writes to one string, which the test's thread searches while it types
 * and resizes. The mutex guards that string and the stop, pause and ended flags, and the condition
 * variable wakes a waiting search when output arrives or reading ends.
 */
#include "pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "console/devices/cells/graphics.h"

extern char** environ;

namespace pty {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    const bool remove = change[0] == '-';
    const std::string name = remove ? change.substr(1) : change.substr(0, change.find('='));
    // The "=" is part of the comparison, so "-TERM" removes "TERM=xterm" but leaves "TERMINFO=/x".
    std::erase_if(
        env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (!remove) env.push_back(change);
  }
  return env;
}

// The pointers lead into `strings`, which must stay alive and unchanged while they are used;
// execve needs the closing null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Terminal::Terminal(const std::string& program, const std::vector<std::string>& args,
                   const Options& options)
    : options_(options) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = child_environment(options.env);
  // Built before the fork, so the child allocates nothing between fork and exec.
  std::vector<char*> argv_p = pointers(argv), env_p = pointers(env);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  ws.ws_xpixel = static_cast<unsigned short>(options.cols * options.cell_width);
  ws.ws_ypixel = static_cast<unsigned short>(options.rows * options.cell_height);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    execve(argv_p[0], argv_p.data(), env_p.data());
    // Not exit(), which would run the test process's exit handlers and flush its copied buffers in
    // the child.
    _exit(127);
  }
  tcgetattr(master_, &before_);
  reader_ = std::thread([this] { read_output(); });
}

Terminal::~Terminal() {
  // An empty status means the child has not been reaped; SIGKILL keeps waitpid from blocking on a
  // program that hangs.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The reader uses the descriptor until it returns, so the join comes before the close.
  reader_.join();
  close(master_);
}

void Terminal::read_output() {
  bool probe_answered = false;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (stop_) return;
      // Left unread, the output fills the pty until the program's writes wait.
      if (paused_) {
        changed_.wait_for(lock, 50ms);
        continue;
      }
    }
    pollfd in{master_, POLLIN, 0};
    // The timeout lets the loop look at the flags again when the program is silent; the lock is
    // not held here.
    if (poll(&in, 1, 50) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    std::lock_guard lock(mutex_);
    // On Linux this is usually an error (EIO), not a read of 0.
    if (n <= 0) {  // the program's side is closed
      ended_ = true;
      changed_.notify_all();
      return;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    // The probe ends with DA1: the whole answer goes back once that has come.
    if (!probe_answered && !options_.probe_answer.empty() &&
        output_.find(con::attributes_query()) != std::string::npos) {
      probe_answered = true;
      [[maybe_unused]] ssize_t w =
          write(master_, options_.probe_answer.data(), options_.probe_answer.size());
    }
    changed_.notify_all();
  }
}

void Terminal::stop_reading(bool stopped) {
  std::lock_guard lock(mutex_);
  paused_ = stopped;
}

int Terminal::unread() const {
  int n = 0;
  return ioctl(master_, FIONREAD, &n) == 0 ? n : -1;
}

void Terminal::type(std::string_view bytes) {
  [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

void Terminal::resize(int rows, int cols, int cell_width, int cell_height) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_xpixel = static_cast<unsigned short>(cols * cell_width);
  ws.ws_ypixel = static_cast<unsigned short>(rows * cell_height);
  ioctl(master_, TIOCSWINSZ, &ws);
}

// A result can be the next call's `from`: "bc" found in "abcd" at 1 gives 3. The program's end
// stops the wait early.
std::size_t Terminal::wait_for(std::string_view needle, std::size_t from) {
  std::unique_lock lock(mutex_);
  std::size_t at = std::string::npos;
  changed_.wait_for(lock, 10s, [&] {
    if (output_.size() >= from) at = output_.find(needle, from);
    return at != std::string::npos || ended_;
  });
  if (at == std::string::npos && output_.size() >= from) at = output_.find(needle, from);
  return at == std::string::npos ? at : at + needle.size();
}

std::string Terminal::output() {
  std::lock_guard lock(mutex_);
  return output_;
}

// Polls so that the deadline holds, and keeps the status because a child can be reaped only once.
// SIGTERM (15) gives 143.
int Terminal::exit_status() {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!status_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status)     ? WEXITSTATUS(status)
                : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                      : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(20ms);
  }
  return status_.value_or(-1);
}

// On Linux the master reports the settings of the program's side.
termios Terminal::settings_now() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace pty
