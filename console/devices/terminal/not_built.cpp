// Builds without a terminal library (WebAssembly) have no terminal front end.
#include "console/devices/front_ends.h"
#include "console/errors.h"

namespace con {

std::unique_ptr<Device> make_terminal_device(TerminalOptions) {
  throw ProgramExit(exit_usage, "this build has no terminal front end");
}

void emergency_terminal_restore() {}

}  // namespace con
