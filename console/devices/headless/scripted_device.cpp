// Headless: the script is the only keyboard, so an empty one ends the run at any wait (a poll
// too: no key can come later); delays and tunes only move the clock on.
#include "console/devices/front_ends.h"
#include "console/devices/key_buffer.h"
#include "console/errors.h"
#include "console/platform/signals.h"
#include "non_waiting_device.h"

namespace con {
namespace {

class HeadlessDevice final : public NonWaitingDevice {
 public:
  HeadlessDevice(ScriptKeys keys, std::optional<double> clock_start)
      : NonWaitingDevice(clock_start, DayClock::Flow::virtual_only), keys_(std::move(keys)) {}

  std::optional<Key> next_key(std::optional<std::chrono::milliseconds>) override {
    check_termination();
    if (const auto key = keys_.take()) return key;
    throw ProgramExit(exit_input_ran_out, "keys ran out");
  }

 private:
  KeyBuffer keys_;
};

}  // namespace

std::unique_ptr<Device> make_headless_device(ScriptKeys keys, std::optional<double> clock_start) {
  return std::make_unique<HeadlessDevice>(std::move(keys), clock_start);
}

}  // namespace con
