#pragma once
// A front end that shows nothing and never waits (headless, filter): showing the screen only lets
// a termination signal end the run, and a delay or a tune moves the clock on at once.
#include <optional>

#include "console/device.h"
#include "console/devices/day_clock.h"
#include "console/platform/signals.h"

namespace con {

class NonWaitingDevice : public Device {
 public:
  void present(const Screen&, bool) override { check_termination(); }
  void pause(double seconds) override {
    check_termination();
    clock_.advance(seconds);
  }
  void play(const std::vector<Note>& notes) override {
    for (const Note& n : notes) pause(n.seconds);
  }
  double seconds_since_midnight() override { return clock_.seconds_since_midnight(); }

 protected:
  NonWaitingDevice(std::optional<double> clock_start, DayClock::Flow flow)
      : clock_(clock_start, flow) {}

 private:
  DayClock clock_;
};

}  // namespace con
