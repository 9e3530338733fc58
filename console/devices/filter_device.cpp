#include "filter_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "../cp866.h"
#include "../errors.h"
#include "clock.h"
#include "signals.h"

namespace con {
namespace {

// Ctrl+C on the terminal the filter was started from: the handler only writes to a self-pipe;
// the waiting device turns it into Ctrl+Break.
int interrupt_pipe[2] = {-1, -1};

void on_interrupt(int) {
  if (interrupt_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(interrupt_pipe[1], &byte, 1);
  }
}

// The number of bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

class FilterDevice final : public Device {
 public:
  explicit FilterDevice(std::optional<double> clock_start) : clock_start_(clock_start) {
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    // A filter started with Ctrl+C ignored (in the background) keeps it ignored.
    if (current.sa_handler != SIG_IGN && pipe(interrupt_pipe) == 0) {
      for (int fd : interrupt_pipe) fcntl_nonblock(fd);
      struct sigaction sa {};
      sa.sa_handler = on_interrupt;
      sigemptyset(&sa.sa_mask);
      sigaction(SIGINT, &sa, &previous_interrupt_);
      handles_interrupt_ = true;
    }
  }

  ~FilterDevice() override {
    if (!line_.empty()) write_line();
    if (handles_interrupt_) {
      sigaction(SIGINT, &previous_interrupt_, nullptr);
      for (int& fd : interrupt_pipe) {
        close(fd);
        fd = -1;
      }
    }
  }

  void present(const Screen&, bool) override { check_termination(); }

  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    const auto deadline =
        timeout ? std::optional(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
    for (;;) {
      check_termination();
      if (interrupted()) return key_break;
      if (!keys_.empty()) {
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
      }
      if (end_of_input_) {
        // A last line without its line end still counts as a line.
        if (line_open_) {
          line_open_ = false;
          return key_enter;
        }
        throw ProgramExit(exit_input_ran_out, "input ran out");
      }
      int wait_ms = -1;
      if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        wait_ms = static_cast<int>(left.count());
      }
      pollfd fds[3] = {
          {0, POLLIN, 0}, {termination_fd(), POLLIN, 0}, {interrupt_pipe[0], POLLIN, 0}};
      const int ready = poll(fds, 3, wait_ms);
      if (ready < 0 && errno != EINTR) {
        end_of_input_ = true;
        continue;
      }
      if (ready <= 0) continue;
      check_termination();
      if ((fds[2].revents & POLLIN) && interrupted()) return key_break;
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) read_input();
    }
  }

  void pause(double seconds) override {
    check_termination();
    if (seconds > 0) paused_ += seconds;
  }

  void play(const std::vector<Note>& notes) override {
    for (const Note& n : notes) pause(n.seconds);
  }

  double seconds_since_midnight() override {
    double now = local_seconds_since_midnight();
    if (clock_start_) {
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started_;
      now = *clock_start_ + since.count();
    }
    return std::fmod(now + paused_, 86400.0);
  }

  bool has_graphics() const override { return false; }

  void transcript(std::string_view text) override {
    for (char c : text) {
      if (c == '\n')
        write_line();
      else
        line_.push_back(c);
    }
  }

 private:
  static void fcntl_nonblock(int fd);

  // Whether Ctrl+C was pressed since the last look (the pipe is emptied).
  bool interrupted() {
    if (interrupt_pipe[0] < 0) return false;
    bool any = false;
    char drain[16];
    while (read(interrupt_pipe[0], drain, sizeof drain) > 0) any = true;
    return any;
  }

  void read_input() {
    char buf[4096];
    const ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      end_of_input_ = true;
    } else {
      bytes_.append(buf, static_cast<std::size_t>(n));
    }
    decode_input();
  }

  // Turns the complete UTF-8 characters read so far into keys: a line end is Enter, a tab a
  // blank, carriage returns and other control codes are dropped.
  void decode_input() {
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
      const auto lead = static_cast<unsigned char>(bytes_[pos]);
      if (!end_of_input_ && pos + sequence_length(lead) > bytes_.size()) break;
      const char32_t c = next_utf8(bytes_, pos);
      if (c == '\n') {
        keys_.push_back(key_enter);
        line_open_ = false;
        continue;
      }
      if (c == '\t') {
        keys_.push_back(char_key(' '));
        line_open_ = true;
        continue;
      }
      if (c < 32 || c == 0x7F) continue;
      const std::uint8_t byte = unicode_to_cp866(c).value_or('?');
      keys_.push_back(char_key(byte));
      line_open_ = true;
    }
    bytes_.erase(0, pos);
  }

  // One complete line of the transcript to stdout as UTF-8, without its trailing blanks.
  void write_line() {
    std::string bytes = std::move(line_);
    line_.clear();
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    std::string out = cp866_to_utf8(bytes);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

  std::optional<double> clock_start_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double paused_ = 0;
  std::deque<Key> keys_;
  std::string bytes_;  // stdin bytes not yet decoded (an incomplete UTF-8 sequence)
  std::string line_;   // CP866 text of the line being written
  bool end_of_input_ = false;
  bool line_open_ = false;  // characters were typed since the last line end
  bool handles_interrupt_ = false;
  struct sigaction previous_interrupt_ {};
};

void FilterDevice::fcntl_nonblock(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

std::unique_ptr<Device> make_filter_device(std::optional<double> clock_start) {
  return std::make_unique<FilterDevice>(clock_start);
}

}  // namespace con
