#include "signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace con {
namespace {

// What the handler may touch: per signal, whether it arrived and the pipe to write to (as
// descriptor + 1, so that 0 means none); and which SignalPipe handles it now (0: none).
volatile sig_atomic_t arrived_signals[NSIG];
volatile sig_atomic_t wake_fds[NSIG];
volatile sig_atomic_t owners[NSIG];
int last_id = 0;
// Per write end of a pipe: whether a byte may have been written since it was drained, so that
// draining an empty pipe (at every wait) costs no system call. Larger descriptors are always
// drained.
constexpr int kTrackedFds = 1024;
volatile sig_atomic_t written[kTrackedFds];

void on_signal(int sig) {
  const int saved_errno = errno;
  arrived_signals[sig] = 1;
  if (const int fd = wake_fds[sig] - 1; fd >= 0) {
    if (fd < kTrackedFds) written[fd] = 1;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signals, bool restart)
    : SignalPipe(std::vector<int>(signals), restart) {}

SignalPipe::SignalPipe(const std::vector<int>& signals, bool restart)
    : restart_(restart), id_(++last_id) {
  if (pipe(fds_) == 0) {
    for (int fd : fds_) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (fds_[1] < kTrackedFds) written[fds_[1]] = 0;
  } else {
    fds_[0] = fds_[1] = -1;
  }
  watched_.reserve(signals.size());
  for (int sig : signals) {
    Watched& w = watched_.emplace_back(Watched{sig, {}, owners[sig], wake_fds[sig]});
    if (!w.previous_owner) arrived_signals[sig] = 0;
    wake_fds[sig] = fds_[1] + 1;
    owners[sig] = id_;
    handle(sig, &w.previous);
  }
}

SignalPipe::~SignalPipe() {
  for (const Watched& w : watched_) {
    sigaction(w.sig, &w.previous, nullptr);
    wake_fds[w.sig] = w.previous_wake;
    owners[w.sig] = w.previous_owner;
  }
  for (int fd : fds_)
    if (fd >= 0) close(fd);
}

bool SignalPipe::owns(int sig) const { return owners[sig] == id_; }

int SignalPipe::arrived() const {
  for (const Watched& w : watched_)
    if (owns(w.sig) && arrived_signals[w.sig]) return w.sig;
  return 0;
}

bool SignalPipe::take(int sig) const {
  if (!owns(sig) || !arrived_signals[sig]) return false;
  arrived_signals[sig] = 0;
  return true;
}

void SignalPipe::drain() const {
  if (fds_[0] < 0) return;
  if (fds_[1] < kTrackedFds) {
    if (!written[fds_[1]]) return;
    written[fds_[1]] = 0;  // before the read: a byte written after it is seen next time
  }
  char bytes[64];
  while (read(fds_[0], bytes, sizeof bytes) > 0) {
  }
}

void SignalPipe::raise_default(int sig) const {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  handle(sig, nullptr);
}

void SignalPipe::handle(int sig, struct sigaction* previous) const {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = restart_ ? SA_RESTART : 0;
  sigaction(sig, &sa, previous);
}

}  // namespace con
