#include "linklab_run.h"

#include <gtest/gtest.h>

namespace linklab_test {

std::size_t LabRun::find(const std::string& needle, std::size_t from) const {
  const auto found = e2e::find_snapshot(shots, needle, from);
  if (!found) {
    ADD_FAILURE() << "no snapshot from " << from << " shows \"" << needle << "\"";
    return shots.size();
  }
  return *found;
}

LabRun run_linklab(const std::string& keys, std::vector<std::string> env, double clock) {
  LabRun run;
  static int count = 0;
  run.dir = e2e::fresh_dir("-" + std::to_string(++count));
  bool name_given = false;
  for (const auto& e : env) name_given |= e.rfind("LINKLAB_INSTRUCTOR_NAME", 0) == 0;
  if (!name_given) env.push_back("LINKLAB_INSTRUCTOR_NAME=tofe");
  e2e::RunOptions options;
  options.env = env;
  run.result = e2e::run(LINKLAB_BIN,
                        {"--display=none", "--clock=" + std::to_string(clock), "--keys=" + keys,
                         "--snapshots=" + (run.dir / "shots").string(),
                         "--screen=" + (run.dir / "screen.txt").string()},
                        options);
  run.shots = e2e::snapshots(run.dir / "shots");
  run.screen = e2e::snapshot_text(run.dir / "screen");
  return run;
}

std::string trimmed(std::string_view text) {
  std::string s(text);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string row(const std::vector<std::string>& text, int row) {
  return row >= 1 && row <= static_cast<int>(text.size()) ? text[row - 1] : std::string();
}

Image read_png(const std::filesystem::path& base) { return e2e::read_png(base.string() + ".png"); }

}  // namespace linklab_test
