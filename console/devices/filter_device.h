#pragma once
// Filter use of a line-reading program: keys come from stdin (UTF-8, a line end is Enter),
// what the program writes goes to stdout as plain UTF-8 lines, each once it is complete.
#include <memory>
#include <optional>

#include "../device.h"

namespace con {

// End of stdin at a wait ends the run with status 124 and "input ran out".
std::unique_ptr<Device> make_filter_device(std::optional<double> clock_start);

}  // namespace con
