#pragma once
// The headless front end: keys from a script only, a virtual clock, nothing shown.
#include <memory>
#include <optional>

#include "../device.h"
#include "script_keys.h"

namespace con {

std::unique_ptr<Device> make_headless_device(ScriptKeys keys, std::optional<double> clock_start);

}  // namespace con
