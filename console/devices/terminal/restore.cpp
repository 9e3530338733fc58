#include "restore.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/devices/front_ends.h"
#include "console/platform/posix/signals.h"

namespace con {
namespace {

// Everything the restore needs, fixed while the terminal is taken.
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  int in_fd = 0, out_fd = 1;
  termios saved{};
  char bytes[512] = {};
  std::size_t length = 0;
  // stderr while it is held: the real one, and the file that holds what was written.
  volatile sig_atomic_t held = 0;
  int real_stderr = -1, held_stderr = -1;
};
RestoreState state;

void write_all(int fd, const char* bytes, ssize_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, static_cast<std::size_t>(length));
    if (n <= 0) return;
    bytes += n;
    length -= n;
  }
}

void restore_at_exit() { emergency_terminal_restore(); }

}  // namespace

// A sanitizer's runtime, where one is linked in, ends a run it reports on without exit(): its
// death callback is then the only place left to restore the terminal and show the report.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The restore runs at exit(), in the handler of a fault (signals.h) and before a sanitizer ends
// the run.
void install_hooks() {
  static const bool installed = [] {
    set_fault_restore(emergency_terminal_restore);
    std::atexit(restore_at_exit);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(emergency_terminal_restore);
    return true;
  }();
  (void)installed;
}

}  // namespace

void arm_terminal_restore(int in_fd, int out_fd, const termios& saved, std::string_view restore) {
  install_hooks();
  state.armed = 0;
  state.in_fd = in_fd;
  state.out_fd = out_fd;
  state.saved = saved;
  state.length = std::min(restore.size(), sizeof state.bytes);
  std::copy_n(restore.data(), state.length, state.bytes);
  state.armed = 1;
}

void disarm_terminal_restore() { state.armed = 0; }

void hold_stderr() {
  if (state.held || !isatty(2)) return;
  install_hooks();
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return;
  const int real = dup(2);
  if (real < 0 || dup2(fileno(file), 2) < 0) {
    if (real >= 0) close(real);
    std::fclose(file);
    return;
  }
  state.real_stderr = real;
  state.held_stderr = dup(fileno(file));
  std::fclose(file);
  state.held = 1;
}

void release_stderr() {
  if (!state.held) return;
  state.held = 0;
  dup2(state.real_stderr, 2);
  close(state.real_stderr);
  if (state.held_stderr >= 0 && lseek(state.held_stderr, 0, SEEK_SET) == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(state.held_stderr, buffer, sizeof buffer)) > 0) write_all(2, buffer, n);
  }
  close(state.held_stderr);
}

bool stderr_writes_to(int fd) {
  struct stat err {
  }, other{};
  if (fstat(state.held ? state.real_stderr : 2, &err) != 0 || fstat(fd, &other) != 0) return false;
  return S_ISCHR(err.st_mode) && S_ISCHR(other.st_mode) && err.st_rdev == other.st_rdev;
}

void emergency_terminal_restore() {
  if (state.armed) {
    state.armed = 0;
    write_all(state.out_fd, state.bytes, static_cast<ssize_t>(state.length));
    tcsetattr(state.in_fd, TCSANOW, &state.saved);
  }
  release_stderr();
}

}  // namespace con
