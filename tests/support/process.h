#pragma once
// Programs started by the tests: run one with arguments (and optional stdin), wait for it, and
// read what it left behind; tools found on the PATH.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files.h"

namespace e2e {

struct Run {
  int status = -1;         // exit status, or 128 + signal when killed
  std::string out;         // stdout
  std::string err;         // stderr
  bool timed_out = false;  // killed at the end of its time
};

struct RunOptions {
  std::filesystem::path cwd;              // working directory (empty: current)
  std::optional<std::string> stdin_text;  // text on stdin (default: /dev/null)
  std::filesystem::path stdin_file;       // or this file (a FIFO too) on stdin
  std::vector<std::string> env;           // extra "NAME=value" entries; "NAME" alone removes it
  int timeout_seconds = 60;               // killed after this
  std::function<void(pid_t)> started;     // told the process id once it runs
  bool native = false;                    // the program itself, even with LAB_WASM_PROGRAMS
  // stdout and stderr go to unnamed files, read once the program has ended, instead of pipes:
  // for programs whose helpers outlive them holding what they were given (wine's own
  // processes), which would keep a pipe open long after the program.
  bool output_in_files = false;
};

// Starts `program`. With LAB_WASM_PROGRAMS set to a folder of the WebAssembly build's programs
// (build-web/node), the program of the same name runs from there under Node instead.
Run run(const std::string& program, const std::vector<std::string>& args,
        const RunOptions& options = {});

// Whether the programs run as WebAssembly under Node (LAB_WASM_PROGRAMS is set).
bool wasm_programs();
// The command line that starts `program` as run() starts it: the program itself, or Node and
// the program's WebAssembly build.
std::vector<std::string> program_command(const std::string& program);

// A program that runs beside a test (a terminal emulator, a window manager) until it goes out
// of scope, when it is sent SIGTERM and waited for. `env` entries are added ("NAME=value"); the
// descriptors from 3 on are closed in it but `keep_fd`; its output goes to /dev/null when
// `quiet`.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             const std::filesystem::path& cwd = {}, int keep_fd = -1, bool quiet = false);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Waits until `check` holds, testing it every 50 ms; false when `limit` passed first.
bool poll_until(const std::function<bool()>& check, std::chrono::milliseconds limit);

// The full path of an executable found on the PATH, or empty.
std::string find_program(const std::string& name);

}  // namespace e2e
