/*
 * Sends a query to the terminal, then gathers the answer until read_probe_replies calls it
 * finished, reading fails or time runs out.
 */
#include "probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace con {

using Clock = std::chrono::steady_clock;

ProbeReplies ask_terminal(int in_fd, int out_fd, std::string_view probe,
                          std::chrono::milliseconds timeout) {
  // One deadline covers both loops, so time spent writing shortens the wait for replies.
  const auto deadline = Clock::now() + timeout;
  for (std::size_t done = 0; done < probe.size();) {
    const ssize_t n = write(out_fd, probe.data() + done, probe.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // Rounded up, so 0.4 ms left counts as 1 and not as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (!(n < 0 && (errno == EINTR || errno == EAGAIN)) || left.count() <= 0) return {};
    pollfd out{out_fd, POLLOUT, 0};  // a terminal slow to read
    if (errno == EAGAIN) poll(&out, 1, static_cast<int>(left.count()));
  }
  std::string got;
  for (;;) {
    // The whole text is parsed again each round, ahead of the time check, so a reply split between
    // reads joins up and the last bytes read still count.
    ProbeReplies replies = read_probe_replies(got);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (replies.finished || left.count() <= 0) return replies;
    pollfd in{in_fd, POLLIN, 0};
    const int n = poll(&in, 1, static_cast<int>(left.count()));
    if (n <= 0) continue;  // interrupted, or the time is up
    char buffer[256];
    const ssize_t got_n = read(in_fd, buffer, sizeof buffer);
    if (got_n > 0)
      got.append(buffer, static_cast<std::size_t>(got_n));
    else if (!(got_n < 0 && (errno == EINTR || errno == EAGAIN)))
      return replies;  // the terminal is gone
  }
}

}  // namespace con
