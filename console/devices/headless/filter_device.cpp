// Filter use: stdin is not a keyboard but lines of answers, and stdout is not a screen but the
// plain transcript, so nothing is shown; pauses take no time but move the real clock on.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "console/cp866.h"
#include "console/devices/front_ends.h"
#include "console/errors.h"
#include "console/platform/filter_input.h"
#include "console/platform/input_text.h"
#include "console/platform/signals.h"
#include "non_waiting_device.h"
#include "transcript.h"

namespace con {
namespace {

// The number of bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

class FilterDevice final : public NonWaitingDevice {
 public:
  // Ctrl+C on the terminal the filter was started from is Ctrl+Break (filter_input.h).
  explicit FilterDevice(std::optional<double> clock_start)
      : NonWaitingDevice(clock_start, DayClock::Flow::real) {}

  ~FilterDevice() override { transcript_.finish(); }

  std::string finish() override {
    transcript_.finish();
    if (!write_error_) return {};
    return std::string("cannot write the dialogue to standard output: ") +
           std::strerror(write_error_);
  }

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
      std::optional<std::chrono::milliseconds> wait;
      if (deadline) {
        wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        if (wait->count() <= 0) return std::nullopt;
      }
      std::string bytes;
      if (!input_.wait(bytes, wait)) end_of_input_ = true;
      bytes_ += text_.decode(bytes);
      if (end_of_input_) bytes_ += text_.finish();
      decode_input();
    }
  }

  bool has_graphics() const override { return false; }

  void transcript(std::string_view text) override { transcript_.add(text); }

 private:
  bool interrupted() { return input_.interrupted(); }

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

  // Each line of the transcript goes to stdout once it is complete. After a failure the rest
  // of the transcript is given up: the run goes on for its results file, and ends saying what
  // was lost. A reader that went away (EPIPE) ends the run by SIGPIPE instead, as for any
  // filter.
  void write_line(const std::string& utf8) {
    if (write_error_) return;
    errno = 0;
    if ((std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() ||
         std::fflush(stdout) != 0) &&
        errno != EPIPE && errno != EINTR)
      write_error_ = errno ? errno : EIO;
  }

  FilterInput input_;
  InputText text_;  // the input's bytes as UTF-8 (answers saved with a byte order mark, UTF-16)
  std::deque<Key> keys_;
  std::string bytes_;  // stdin bytes not yet decoded (an incomplete UTF-8 sequence)
  Transcript transcript_{[this](const std::string& line) { write_line(line); }};
  bool end_of_input_ = false;
  bool line_open_ = false;  // characters were typed since the last line end
  int write_error_ = 0;     // why the transcript could not be written
};

}  // namespace

std::unique_ptr<Device> make_filter_device(std::optional<double> clock_start) {
  return std::make_unique<FilterDevice>(clock_start);
}

}  // namespace con
