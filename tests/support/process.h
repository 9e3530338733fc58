#pragma once
// Programs started by the tests: run one with arguments (and optional stdin), wait for it, and
// read what it left behind; tools found on the PATH.
#include <sys/types.h>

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
  std::vector<std::string> env;           // extra "NAME=value" entries; "NAME" alone removes it
  int timeout_seconds = 60;               // killed after this
  std::function<void(pid_t)> started;     // told the process id once it runs
  bool native = false;                    // the program itself, even with LAB_WASM_PROGRAMS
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

// The full path of an executable found on the PATH, or empty.
std::string find_program(const std::string& name);

}  // namespace e2e
