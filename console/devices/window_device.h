#pragma once
// The window front end (SDL2): the PC screen pixel for pixel, scaled by whole factors.
#include <deque>
#include <memory>
#include <optional>

#include "../device.h"

namespace con {

struct WindowOptions {
  std::deque<Key> typed_ahead;
  std::optional<double> clock_start;
};

// Whether this build has the window front end.
bool window_available();
std::unique_ptr<Device> make_window_device(const WindowOptions& options);

}  // namespace con
