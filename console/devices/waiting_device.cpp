/*
 * Runs the shared wait loop: each pass handles events, due work and the notice, then sleeps until
 * the nearest moment.
 */
#include "waiting_device.h"

#include <algorithm>

#include "console/platform/signals.h"

namespace con {

std::optional<int> WakeUp::milliseconds_from(Clock::time_point now) const {
  if (!at_) return std::nullopt;
  // Rounded down, 0.2 ms left would become 0 and the loop would spin; rounded up it sleeps 1 ms.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at_ - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

void WaitingDevice::wait(std::optional<Clock::time_point> deadline, bool for_key) {
  if (keys_.program_waits(for_key) > 0) ring_bell();
  for (bool looked = false;;) {
    check_termination();
    take_events();
    if (keys_.break_pending() || (for_key && !keys_.empty())) return;
    if (do_what_is_due()) continue;
    const auto now = Clock::now();
    if (notice_.over(now)) notice_over();
    // Even a deadline already passed gets one sleep, with timeout 0, since sleep is what takes in
    // keys.
    if (deadline && now >= *deadline && looked) return;
    WakeUp wake(deadline);
    wake.sooner(notice_.until());
    sleep(wake, now);
    looked = true;
  }
}

}  // namespace con
