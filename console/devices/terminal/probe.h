#pragma once
// The start-up probe's round trip on a POSIX terminal.
#include <chrono>
#include <string_view>

#include "console/devices/cells/graphics.h"

namespace con {

// Writes `probe` to `out_fd` and reads the replies from `in_fd` (a terminal in raw mode) until
// the DA1 reply or until `timeout` has passed, whichever is first.
ProbeReplies ask_terminal(int in_fd, int out_fd, std::string_view probe,
                          std::chrono::milliseconds timeout);

}  // namespace con
