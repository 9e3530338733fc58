#pragma once
// Windows programs run under wine in a prefix of their own (the Windows build's, or a fresh one
// for a test), through cmake/wine-run, which makes the prefix on first use and starts its server
// apart from the program. Their output goes to files: wine's own processes may hold what a
// program was given open long after it.
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace wine {

// Whether wine is installed.
bool available();
// The reason a test that needs wine gives when it is not.
inline constexpr const char* missing = "wine is not installed (wine, wine64)";

// The command line that starts `program` (a Windows program's path, or one of wine's own such as
// cmd) with `args` under wine in `prefix`.
std::vector<std::string> command(const std::filesystem::path& prefix, const std::string& program,
                                 const std::vector<std::string>& args = {});

// Runs it and waits for it, as e2e::run does.
e2e::Run run(const std::filesystem::path& prefix, const std::string& program,
             const std::vector<std::string>& args, e2e::RunOptions options = {});

// Waits until every program of `prefix` has ended (programs that hand over to copies of
// themselves, as installers do, end before their work is done).
void wait_for_all(const std::filesystem::path& prefix, int timeout_seconds = 120);

// Ends every program of `prefix` and its server (wineserver -k).
void end_all(const std::filesystem::path& prefix);

}  // namespace wine
