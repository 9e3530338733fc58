/*
 * Adds up the hours, minutes and seconds of the local time and the microseconds gettimeofday
 * gives.
 */
#include "clock.h"

#include <sys/time.h>

#include <ctime>

namespace con {

double local_seconds_since_midnight() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  const std::time_t now = tv.tv_sec;
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

}  // namespace con
