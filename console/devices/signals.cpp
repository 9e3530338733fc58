#include "signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "../errors.h"

namespace con {
namespace {

volatile sig_atomic_t received = 0;
int pipe_fds[2] = {-1, -1};

void on_termination(int sig) {
  if (received == 0) received = sig;
  if (pipe_fds[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(pipe_fds[1], &byte, 1);
  }
}

}  // namespace

void install_termination_handlers() {
  if (pipe_fds[0] >= 0) return;
  if (pipe(pipe_fds) == 0) {
    for (int fd : pipe_fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sa.sa_handler = on_termination;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

int termination_signal() { return received; }
int termination_fd() { return pipe_fds[0]; }

void check_termination() {
  if (received != 0) throw ProgramExit(128 + received, "");
}

}  // namespace con
