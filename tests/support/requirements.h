#pragma once
// What a test needs of the machine besides the build: a tool, a display. When it is missing the
// test is skipped and the reason noted for the summary of `./lab test`; in CI (CI=true) the test
// fails instead, so a run there never passes with parts of the suite left out.
#include <gtest/gtest.h>

#include <string>

namespace e2e {

bool in_ci();
// Appends the reason to the file named by LAB_SKIP_LOG, when that is set.
void note_skip(const std::string& why);

}  // namespace e2e

// In a test body or SetUp: skip (outside CI) or fail (in CI) unless `condition` holds.
#define LAB_REQUIRE(condition, why)                                 \
  do {                                                              \
    if (!(condition)) {                                             \
      const std::string lab_why_ = (why);                           \
      if (::e2e::in_ci()) GTEST_FAIL() << lab_why_ << " (CI=true)"; \
      ::e2e::note_skip(lab_why_);                                   \
      GTEST_SKIP() << lab_why_;                                     \
    }                                                               \
  } while (0)

// In a test body: skip a test that cannot apply to this run (in CI too), noting why for the
// summary.
#define LAB_SKIP_BECAUSE(why)           \
  do {                                  \
    const std::string lab_why_ = (why); \
    ::e2e::note_skip(lab_why_);         \
    GTEST_SKIP() << lab_why_;           \
  } while (0)
