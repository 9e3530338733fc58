#pragma once
// Whole-run test helpers: start a program binary with arguments (and optional stdin), wait for
// it, and read what it left behind (exit status, stderr, snapshot files).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Run {
  int status = -1;  // exit status, or 128 + signal when killed
  std::string out;  // stdout
  std::string err;  // stderr
};

struct RunOptions {
  std::filesystem::path cwd;              // working directory (empty: current)
  std::optional<std::string> stdin_text;  // text on stdin (default: /dev/null)
  std::vector<std::string> env;           // extra "NAME=value" entries
  int timeout_seconds = 60;               // killed after this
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

// A fresh empty directory under the system's temp directory, named after the current test.
std::filesystem::path fresh_dir(const std::string& tag = "");

// Contents of a file (binary), or empty when missing.
std::string read_file(const std::filesystem::path& file);

// The numbered snapshot files of a directory, in order, without extension: ".../0001", ...
std::vector<std::filesystem::path> snapshots(const std::filesystem::path& dir);
// The 25 text lines of snapshot `base` (".txt" added).
std::vector<std::string> snapshot_text(const std::filesystem::path& base);
// The 25 x 80 attribute bytes of snapshot `base` (".attr" added), [row][col] 0-based.
std::vector<std::vector<int>> snapshot_attr(const std::filesystem::path& base);
// The first snapshot whose text contains `needle` (after snapshot index `from`), if any.
std::optional<std::size_t> find_snapshot(const std::vector<std::filesystem::path>& shots,
                                         const std::string& needle, std::size_t from = 0);

}  // namespace e2e
