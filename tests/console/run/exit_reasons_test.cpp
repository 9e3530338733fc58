// The table of exit statuses and their lines: each line in both languages, the program's own
// line before the common one, signals by number, and the README's table the code's.
#include "console/run/exit_reasons.h"

#include <gtest/gtest.h>

#include <set>

#include "support/files.h"

namespace {

TEST(ExitReasons, OneLineInBothLanguagesForEachStatusOnce) {
  std::set<int> seen;
  for (const con::ExitReason& r : con::common_exit_reasons()) {
    EXPECT_TRUE(seen.insert(r.status).second) << r.status;
    EXPECT_FALSE(r.russian.empty() || r.english.empty()) << r.status;
    EXPECT_EQ(r.russian.find('\n'), std::string_view::npos) << r.status;
  }
  EXPECT_EQ(con::exit_explanation(11),
            "деление на ноль: одно из значений равно нулю (текст "
            "вместо числа читается как 0) / division by zero: one of "
            "the values is 0 (text that is no number counts as 0)");
  const con::ExitReason own[] = {{11, "своё", "own"}};
  EXPECT_EQ(con::exit_explanation(11, own), "своё / own");
  EXPECT_EQ(con::exit_explanation(143), "остановлено сигналом 15 / ended by signal 15");
  EXPECT_EQ(con::exit_explanation(99), "");
}

TEST(ExitReasons, TheReadmeShowsTheSameTable) {
  const std::string readme = e2e::read_file(LAB_SOURCE_DIR "/README.md");
  for (const con::ExitReason& r : con::common_exit_reasons()) {
    const std::string row = "| " + std::to_string(r.status) + " | all | " + std::string(r.russian) +
                            " | " + std::string(r.english) + " |\n";
    EXPECT_NE(readme.find(row), std::string::npos) << row;
  }
}

}  // namespace
