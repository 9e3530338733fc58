/*
 * Starts linklab headless with a fixed clock and a known instructor name, and reads snapshot rows
 * without risk of running past the end.
 */
#include "linklab_run.h"

namespace linklab_test {

LabRun run_linklab(const std::string& keys, std::vector<std::string> env, double clock) {
  bool name_given = false;
  // The prefix matches both "NAME=value" and the bare name that removes the variable.
  for (const auto& e : env) name_given |= e.rfind("LINKLAB_INSTRUCTOR_NAME", 0) == 0;
  if (!name_given) env.push_back("LINKLAB_INSTRUCTOR_NAME=tofe");
  e2e::HeadlessOptions options;
  options.flags = {"--clock=" + std::to_string(clock)};
  options.env = env;
  return e2e::run_headless(LINKLAB_BIN, keys, options);
}

std::string trimmed(std::string_view text) {
  std::string s(text);
  // For blank text npos + 1 wraps to 0 and everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string row(const std::vector<std::string>& text, int row) {
  return row >= 1 && row <= static_cast<int>(text.size()) ? text[row - 1] : std::string();
}

}  // namespace linklab_test
