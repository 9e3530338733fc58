// Stand-ins for front ends not yet in the tree.
#include "../errors.h"
#include "filter_device.h"
#include "terminal_device.h"

namespace con {
#ifdef LAB_STUB_TERMINAL_DEVICE
std::unique_ptr<Device> make_terminal_device(const TerminalOptions&) {
  throw ProgramExit(exit_usage, "terminal front end not available");
}
void emergency_terminal_restore() {}
#endif
#ifdef LAB_STUB_FILTER_DEVICE
std::unique_ptr<Device> make_filter_device(std::optional<double>) {
  throw ProgramExit(exit_usage, "filter use not available");
}
#endif
}  // namespace con
