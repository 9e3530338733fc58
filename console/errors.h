#pragma once
// The ways a program run can end early, as values carried by exceptions.
#include <stdexcept>
#include <string>
#include <utility>

namespace con {

// A run-time failure of the PC runtime: 5 invalid operation, 6 overflow, 7 out of memory,
// 11 division by zero, 53 file not found, 54 bad file mode. `position` is the place where the
// failure was detected (a source line), shown in the report after "pgm-ctr:". `detail`, when
// not empty, is a line for the user on stderr after the report (which file, where looked).
// `explanation`, when not empty, says in Russian and English what went wrong and what to do, in
// place of the general line for the number.
struct RuntimeError : std::runtime_error {
  RuntimeError(int number, int position, std::string detail = {}, std::string explanation = {})
      : std::runtime_error("run-time error " + std::to_string(number)),
        number(number),
        position(position),
        detail(std::move(detail)),
        explanation(std::move(explanation)) {}
  int number;
  int position;
  std::string detail;
  std::string explanation;
};

// The end of the run with a given exit status: Ctrl+Break (255), a termination signal
// (128 + signal), input that ran out (124), an error stop of the line-buffer console.
// `message` is written to stderr once the terminal is restored, each line after the program's
// name (may be empty). `report`, when not empty, is the line of `message` that the screen shows
// too (an error stop's report). `explanation`, for an error stop, is its line in Russian and
// English after the report (empty: the general line for the status).
struct ProgramExit : std::runtime_error {
  ProgramExit(int status, std::string message, std::string report = {},
              std::string explanation = {})
      : std::runtime_error(message),
        status(status),
        message(std::move(message)),
        report(std::move(report)),
        explanation(std::move(explanation)) {}
  int status;
  std::string message;
  std::string report;
  std::string explanation;
};

inline constexpr int exit_break = 255;
inline constexpr int exit_input_ran_out = 124;
inline constexpr int exit_usage = 2;
// A run that ended normally (or as its input ran out) but could not write all its output:
// snapshots, the last screen, the transcript of filter use.
inline constexpr int exit_output_failed = 74;

}  // namespace con
