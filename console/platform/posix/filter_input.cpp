#include "console/platform/filter_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "signal_pipe.h"
#include "signals.h"

namespace con {

struct FilterInput::State {
  std::optional<SignalPipe> interrupt;
};

// Ctrl+C on the terminal the filter was started from is taken, unless the filter was started
// with it ignored (in the background).
FilterInput::FilterInput() : state_(std::make_shared<State>()) {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  if (current.sa_handler != SIG_IGN) state_->interrupt.emplace({SIGINT}, false);
}

FilterInput::~FilterInput() = default;

bool FilterInput::interrupted() {
  if (!state_->interrupt) return false;
  state_->interrupt->drain();
  return state_->interrupt->take(SIGINT);
}

namespace {

// Appends what one read of stdin gives; false at its end.
bool read_some(std::string& bytes) {
  char buf[4096];
  const ssize_t n = read(0, buf, sizeof buf);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  bytes.append(buf, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

bool FilterInput::wait(std::string& bytes, std::optional<std::chrono::milliseconds> timeout) {
#ifdef __EMSCRIPTEN__
  // WebAssembly under Node cannot poll Node's descriptors: a blocking read waits instead (no
  // deadline is kept, and a line-reading program never polls).
  (void)timeout;
  return read_some(bytes);
#else
  pollfd fds[3] = {{0, POLLIN, 0},
                   {termination_fd(), POLLIN, 0},
                   {state_->interrupt ? state_->interrupt->fd() : -1, POLLIN, 0}};
  const int ready = poll(fds, 3, timeout ? static_cast<int>(timeout->count()) : -1);
  if (ready < 0) return errno == EINTR;
  if (ready == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
  return read_some(bytes);
#endif
}

}  // namespace con
