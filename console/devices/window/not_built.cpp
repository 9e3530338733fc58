// Builds without SDL2 have no window front end.
#include "console/devices/front_ends.h"
#include "console/errors.h"

namespace con {

bool window_available() { return false; }

std::unique_ptr<Device> make_window_device(WindowOptions) {
  throw ProgramExit(exit_usage, "this build has no window front end");
}

}  // namespace con
