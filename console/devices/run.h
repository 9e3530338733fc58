#pragma once
// The run contract shared by the programs: command-line flags, the choice of front end, the
// key script, snapshots, and the exit status of every way a run can end.
#include <functional>
#include <string_view>

#include "../console.h"

namespace con {

struct ProgramInfo {
  std::string_view name;  // "linklab", "detector", "profile"
  ConsoleStyle style;
  bool filter_use = false;           // stdin not a terminal: answers from stdin, transcript out
  bool restore_mode_at_end = false;  // switch back to the starting text mode on every end
};

// Parses the flags, builds the front end and the console, runs `body` and returns the exit
// status: 0, a run-time error number, ProgramExit's status, or 2 for a refused command line.
int run_program(int argc, char** argv, const ProgramInfo& info,
                const std::function<void(Console&)>& body);

}  // namespace con
