#pragma once
// The window front end (SDL2): the PC screen filling the window with its shape kept, pixel for
// pixel at whole factors.
#include <memory>
#include <optional>

#include "../device.h"
#include "script_keys.h"

namespace con {

// The shape of the picture: the 640 x 350 pixels square, or the 4:3 of the screen they were
// shown on.
enum class WindowAspect { native, four_thirds };

struct WindowOptions {
  ScriptKeys typed_ahead;  // keys of a script, taken before the keyboard
  std::optional<double> clock_start;
  WindowAspect aspect = WindowAspect::native;
};

// Whether this build has the window front end.
bool window_available();
std::unique_ptr<Device> make_window_device(WindowOptions options);

}  // namespace con
