#pragma once
// What each exit status of a run means, in one line of Russian and English: the line that
// follows a run-time error's report on stderr, in the window's title and in the page's status
// line, so that the student reads what went wrong and what to do.
#include <span>
#include <string>
#include <string_view>

#include "console/system_reason.h"

namespace con {

struct ExitReason {
  int status;
  std::string_view russian, english;
};

// The statuses every program can end with: the run contract's and the run-time errors'.
std::span<const ExitReason> common_exit_reasons();

// The line for `status`: the program's own reason first (`own`), else the common one; empty
// for a status without one. Signals (128 + N) name their number.
std::string exit_explanation(int status, std::span<const ExitReason> own = {});

}  // namespace con
