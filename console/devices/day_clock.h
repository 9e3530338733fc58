#pragma once
// The time of day a run shows, and how long a pause lasts: the same rules in every front end.
#include <chrono>
#include <optional>

namespace con {

// Seconds since midnight. The clock starts at --clock, or else at the local time of day, and
// runs on in real time (a front end that waits), or only by the time it is told has passed (a
// front end whose pauses take no time), or both.
class DayClock {
 public:
  enum class Flow { real, virtual_only };

  DayClock(std::optional<double> start, Flow flow);

  double seconds_since_midnight() const;
  // Time that passed without a wait: a pause or a note of a front end that does not wait.
  void advance(double seconds);

 private:
  Flow flow_;
  bool local_time_;  // the real local time of day itself (real flow, no --clock)
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double offset_;  // the start (0 for the local time) plus the time advanced
};

// How long a pause of `seconds` lasts: nothing for a negative one or not a number, at most 1e9
// seconds.
double pause_length(double seconds);
// When a pause of `seconds` that starts now ends.
std::chrono::steady_clock::time_point pause_end(double seconds);

}  // namespace con
