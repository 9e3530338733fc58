#pragma once
// The run contract shared by the programs: command-line flags, the choice of front end, the
// key script, snapshots, and the exit status of every way a run can end.
#include <functional>
#include <span>
#include <string_view>

#include "console/console.h"
#include "exit_reasons.h"

namespace con {

// A line of --help: a name (an environment variable, a file, an exit status) and what it is.
struct HelpEntry {
  std::string_view term, text;
};

struct ProgramInfo {
  std::string_view name;  // "linklab", "detector", "profile"
  ConsoleStyle style;
  bool filter_use = false;           // stdin not a terminal: answers from stdin, transcript out
  bool restore_mode_at_end = false;  // switch back to the starting text mode on every end
  // For --help: what the program is, in one line; its own environment variables and files;
  // the exit statuses of its own ends (the run contract's are added to them).
  std::string_view summary = {};
  std::span<const HelpEntry> environment = {}, files = {}, exit_statuses = {};
  // The line after a run-time error's report for the program's own meanings of a status, in
  // place of the common one.
  std::span<const ExitReason> exit_reasons = {};
};

// Parses the flags, builds the front end and the console, runs `body` and returns the exit
// status: 0, a run-time error number, ProgramExit's status, or 2 for a refused command line.
int run_program(int argc, char** argv, const ProgramInfo& info,
                const std::function<void(Console&)>& body);

}  // namespace con
