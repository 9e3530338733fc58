/*
 * Turns keys and options into the command line of a headless run, starts it through run(), then
 * loads the snapshots and the last screen it wrote.
 */
#include "headless_run.h"

#include <gtest/gtest.h>

namespace e2e {

std::size_t HeadlessRun::find(const std::string& needle, std::size_t from) const {
  const auto found = find_snapshot(shots, needle, from);
  if (!found) {
    ADD_FAILURE() << "no snapshot from " << from << " shows \"" << needle << "\"";
    // The failure does not end the test by itself; text() or attr() with this index throws
    // std::out_of_range.
    return shots.size();
  }
  return *found;
}

HeadlessRun run_headless(const std::string& program, const std::string& keys,
                         const HeadlessOptions& options) {
  HeadlessRun run;
  static int count = 0;  // several runs in one test each get a folder of their own
  // The counter goes up only when no folder is given, and runs on across the tests of one process.
  run.dir = options.dir.empty() ? fresh_dir("-" + std::to_string(++count)) : options.dir;
  std::filesystem::create_directories(run.dir);
  std::vector<std::string> args = {"--display=none", "--keys=" + keys,
                                   "--snapshots=" + (run.dir / "shots").string()};
  if (options.screen) args.push_back("--screen=" + (run.dir / "screen.txt").string());
  args.insert(args.end(), options.flags.begin(), options.flags.end());
  RunOptions run_options;
  run_options.cwd = options.cwd.empty() ? run.dir : options.cwd;
  run_options.env = options.env;
  run_options.timeout_seconds = options.timeout_seconds;
  run_options.native = options.native;
  run.result = e2e::run(program, args, run_options);
  run.shots = snapshots(run.dir / "shots");
  // snapshot_text() adds ".txt", so this reads screen.txt.
  if (options.screen) run.screen = snapshot_text(run.dir / "screen");
  return run;
}

}  // namespace e2e
