/*
 * Backs the skip-or-fail macros: one function compares CI with exactly "true", the other appends
 * test name, tab and reason to the skip log.
 */
#include "requirements.h"

#include <cstdlib>
#include <fstream>

namespace e2e {

bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

void note_skip(const std::string& why) {
  const char* log = std::getenv("LAB_SKIP_LOG");
  if (!log || !*log) return;
  // Null when no test is running, hence the fallback name.
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
  std::ofstream(log, std::ios::app) << name << '\t' << why << '\n';
}

}  // namespace e2e
