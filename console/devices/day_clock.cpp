/*
 * Keeps the time of day as an offset plus, in real flow, the time that runs on. advance moves only
 * the offset; seconds_since_midnight adds the rest and brings the sum into one day.
 */
#include "day_clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace con {
namespace {

constexpr double kDay = 86400;

double local_seconds_since_midnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  // The program is single-threaded where the clock is read: localtime's shared result is safe.
  const std::tm local = *std::localtime(&whole);
  const double fraction = duration<double>(now - system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace

// offset_ is worked out from local_time_, so it must stay declared after it in the class.
DayClock::DayClock(std::optional<double> start, Flow flow)
    : flow_(flow),
      local_time_(flow == Flow::real && !start),
      offset_(start         ? *start
              : local_time_ ? 0
                            : local_seconds_since_midnight()) {}

double DayClock::seconds_since_midnight() const {
  double t = offset_;
  if (local_time_)
    t += local_seconds_since_midnight();
  else if (flow_ == Flow::real)
    t += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  t = std::fmod(t, kDay);
  // fmod keeps the sign, so a start of -10 becomes 86390.
  return t < 0 ? t + kDay : t;
}

void DayClock::advance(double seconds) {
  offset_ += pause_length(seconds);
  if (offset_ >= kDay) offset_ = std::fmod(offset_, kDay);
}

// The comparison is false for a NaN, which so gives 0. The cap lets pause_end convert the length:
// 1e9 seconds are 1e18 nanoseconds, which still fit 64 bits.
double pause_length(double seconds) { return seconds > 0 ? std::min(seconds, 1e9) : 0; }

std::chrono::steady_clock::time_point pause_end(double seconds) {
  using Clock = std::chrono::steady_clock;
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(pause_length(seconds)));
}

}  // namespace con
