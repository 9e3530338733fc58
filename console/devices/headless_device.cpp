/*
 * Runs a program without screen or keyboard: keys come from a queue, and pauses and tunes add
 * their length to a clock instead of waiting. Showing a screen, asking for a key and moving the
 * clock each check for termination first.
 */
#include "headless_device.h"

#include "../errors.h"
#include "clock.h"
#include "signals.h"

namespace con {
namespace {

class HeadlessDevice final : public Device {
 public:
  HeadlessDevice(std::deque<Key> keys, std::optional<double> clock_start)
      : keys_(std::move(keys)),
        clock_(clock_start ? *clock_start : local_seconds_since_midnight()) {}

  void present(const Screen&, bool) override { check_termination(); }

  std::optional<Key> next_key(std::optional<std::chrono::milliseconds>) override {
    check_termination();
    // No key can arrive later, so an empty script ends the run even at a poll.
    if (keys_.empty()) throw ProgramExit(exit_input_ran_out, "keys ran out");
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

  void pause(double seconds) override { advance(seconds); }

  void play(const std::vector<Note>& notes) override {
    for (const Note& n : notes) advance(n.seconds);
  }

  double seconds_since_midnight() override { return clock_; }

 private:
  void advance(double seconds) {
    check_termination();
    // A zero or negative length leaves the clock as it is.
    if (seconds > 0) clock_ += seconds;
    // One subtraction wraps at midnight: 86399.5 plus a pause of 1 gives 86400.5, which becomes
    // 0.5.
    if (clock_ >= 86400) clock_ -= 86400;
  }

  std::deque<Key> keys_;
  double clock_;
};

}  // namespace

std::unique_ptr<Device> make_headless_device(std::deque<Key> keys,
                                             std::optional<double> clock_start) {
  return std::make_unique<HeadlessDevice>(std::move(keys), clock_start);
}

}  // namespace con
