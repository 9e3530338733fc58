#pragma once
// The headless front end: keys from a script only, a virtual clock, nothing shown.
#include <deque>
#include <memory>
#include <optional>

#include "../device.h"

namespace con {

std::unique_ptr<Device> make_headless_device(std::deque<Key> keys,
                                             std::optional<double> clock_start);

}  // namespace con
