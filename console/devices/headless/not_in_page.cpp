// The web page's stand-ins for the front ends that never wait: a page is shown on the page.
#include "console/devices/front_ends.h"
#include "console/errors.h"

namespace con {

std::unique_ptr<Device> make_headless_device(ScriptKeys, std::optional<double>) {
  throw ProgramExit(exit_usage, "the web page has no headless front end (--display=none)");
}

std::unique_ptr<Device> make_filter_device(std::optional<double>) {
  throw ProgramExit(exit_usage, "the web page has no filter front end");
}

}  // namespace con
