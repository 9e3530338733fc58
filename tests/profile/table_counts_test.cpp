// The counts of elements and of curves around the size of profile's tables (10 entries each):
// 9 and 10 are taken and the section runs through with every entry, 11 is refused and asked
// again. A whole headless run each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp866.h"
#include "profile_oracle.h"
#include "support/headless_run.h"

namespace {

struct CountCase {
  const char* what;
  bool curves;  // the count of curves, else of elements
  int count;
  bool taken;
};

const CountCase cases[] = {
    {"9 elements", false, 9, true},    {"10 elements", false, 10, true},
    {"11 elements", false, 11, false}, {"9 curves", true, 9, true},
    {"10 curves", true, 10, true},     {"11 curves", true, 11, false},
};

// The typed lines of one section with `elements` elements (100 m, gradient 1, so none fails
// the straightening test) and `curves` curves (300 m, radius 600), then the answer that ends
// the run. A count that is refused ends the lines: the run waits for the count again.
std::vector<std::string> section(const CountCase& c) {
  const int elements = c.curves ? 1 : c.count, curves = c.curves ? c.count : 1;
  std::vector<std::string> typed = {std::to_string(elements)};
  if (!c.taken && !c.curves) return typed;
  for (int n = 0; n < elements; ++n) typed.insert(typed.end(), {"100", "1"});
  typed.push_back(std::to_string(curves));
  if (!c.taken) return typed;
  for (int n = 0; n < curves; ++n) typed.insert(typed.end(), {"300", "600"});
  typed.push_back("1");
  return typed;
}

TEST(ProfileTableCounts, TenEntriesAreTakenElevenAreRefused) {
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto typed = section(c);
    const auto run = e2e::run_headless(PROFILE_BIN, oracle::keys_of(typed));
    const std::string file = con::cp866_to_utf8(e2e::read_file(run.dir / "rezalt1"));
    const std::string count_prompt = c.curves ? oracle::count_c : oracle::count_a;
    const std::string count_line = count_prompt + std::to_string(c.count);
    if (c.taken) {
      // Every entry asked for and recorded: the screen and the file of the whole section.
      const oracle::Transcript expected = oracle::straightening_run(typed);
      EXPECT_EQ(run.result.status, 0) << run.result.err;
      EXPECT_EQ(run.screen, oracle::screen_of(expected));
      EXPECT_EQ(file, oracle::file_text(expected.file));
      EXPECT_NE(file.find(count_line + "\r\n"), std::string::npos) << file;
    } else {
      // The refusal on a row of its own, the count asked for again; nothing of it in the file.
      EXPECT_EQ(run.result.status, 124) << run.result.err;
      ASSERT_EQ(run.screen.size(), 25u);
      std::vector<std::string> rows = run.screen;
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      ASSERT_GE(rows.size(), 3u);
      const std::string refusal = c.curves ? oracle::too_many_curves : oracle::too_many_elements;
      EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()),
                (std::vector<std::string>{count_line, refusal, count_prompt}));
      EXPECT_EQ(file.find(count_line), std::string::npos) << file;
    }
  }
}

}  // namespace
