/*
 * Builds the wine-run command line from prefix, program and arguments, and hands it to e2e::run
 * with the options wine needs. Waiting for a prefix and ending it go to wineserver instead, which
 * finds the right server through WINEPREFIX.
 */
#include "wine.h"

namespace wine {

bool available() { return !e2e::find_program("wine").empty(); }

std::vector<std::string> command(const std::filesystem::path& prefix, const std::string& program,
                                 const std::vector<std::string>& args) {
  std::vector<std::string> all = {WINE_RUN, prefix.string(), program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

e2e::Run run(const std::filesystem::path& prefix, const std::string& program,
             const std::vector<std::string>& args, e2e::RunOptions options) {
  const std::vector<std::string> all = command(prefix, program, args);
  // Set on the function's own copy, overriding the caller: wine-run must start as itself even when
  // LAB_WASM_PROGRAMS is set.
  options.native = true;
  options.output_in_files = true;
  // The first element is the program to start, the rest its arguments.
  return e2e::run(all.front(), {all.begin() + 1, all.end()}, options);
}

namespace {

void wineserver(const std::filesystem::path& prefix, const std::string& flag, int timeout_seconds) {
  e2e::RunOptions options;
  options.env = {"WINEPREFIX=" + prefix.string()};
  options.timeout_seconds = timeout_seconds;
  options.output_in_files = true;
  e2e::run(e2e::find_program("wineserver"), {flag}, options);
}

}  // namespace

void wait_for_all(const std::filesystem::path& prefix, int timeout_seconds) {
  wineserver(prefix, "-w", timeout_seconds);
}

void end_all(const std::filesystem::path& prefix) { wineserver(prefix, "-k", 30); }

}  // namespace wine
