// No desktop starts the program without a terminal here (Windows, a web page).
#include "console/platform/desktop_start.h"

namespace con {

bool started_by_desktop() { return false; }

bool restart_in_terminal_emulator(const std::vector<std::string>&) { return false; }

bool started_again_in_terminal() { return false; }

void wait_for_enter() {}

bool notify_desktop(const std::string&, const std::string&) { return false; }

}  // namespace con
