// F12 in whole profile runs: the straightened sections saved as the results file has them, one
// row a section; the run and "rezalt1" unchanged.
#include <gtest/gtest.h>

#include "console/cp866.h"
#include "report_run.h"

namespace {

using namespace report_test;

const std::string profile = PROFILE_BIN;

// The text behind `label` on the lines of `text` that hold it, in order.
std::vector<std::string> values_behind(const std::string& text, const std::string& label) {
  std::vector<std::string> values;
  for (std::size_t at = 0; (at = text.find(label, at)) != std::string::npos;) {
    at += label.size();
    values.push_back(text.substr(at, text.find_first_of("\r\n", at) - at));
  }
  return values;
}

TEST(ProfileReport, TheSectionsSavedAsTheResultsFileHasThem) {
  // F12 at the first prompt (nothing straightened yet), then at each continue question; one
  // section fails its test first and is asked again.
  const std::string keys =
      "{F12}2{Enter}1000{Enter}0{Enter}3000{Enter}4{Enter}"
      "2{Enter}1000{Enter}2{Enter}500{Enter}3.5{Enter}1{Enter}300{Enter}600{Enter}{F12}2{Enter}"
      "3{Enter}500{Enter}2{Enter}500{Enter}3{Enter}500{Enter}4{Enter}1{Enter}200{Enter}800{Enter}"
      "{F12}1{Enter}";
  const ReportRun run = run_headless(profile, keys, "f12");
  const ReportRun plain = run_headless(profile, without_report_keys(keys), "plain");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.result.err, "");
  expect_same_run(run, plain);
  const std::string results = e2e::read_file(run.dir / "rezalt1");
  EXPECT_EQ(results, e2e::read_file(plain.dir / "rezalt1"));
  ASSERT_EQ(run.reports.size(), 3u);

  // Sc, I1 and I2 of each section as "rezalt1" writes them; the section number before "-".
  const std::string file = con::cp866_to_utf8(results);
  const auto sc = values_behind(file, "Sc="), i1 = values_behind(file, "I1="),
             i2 = values_behind(file, "I2=");
  ASSERT_EQ(sc.size(), 2u);
  for (std::size_t r = 0; r < 3; ++r) {
    const auto shot = shown_snapshot(run, r);
    ASSERT_TRUE(shot) << "report " << r << " shows no snapshot's picture";
    EXPECT_EQ(e2e::read_file(run.file(r, ".txt")),
              e2e::read_file(run.shots[*shot].string() + ".txt"))
        << "report " << r;
    ASSERT_EQ(run.has(r, ".csv"), r > 0) << "report " << r;
    if (r == 0) continue;
    const Records csv = read_csv(run.file(r, ".csv"));
    ASSERT_EQ(csv.size(), r + 1);
    EXPECT_TRUE(run.reports[r].ends_with("-sections")) << run.reports[r];
    EXPECT_EQ(csv[0], (std::vector<std::string>{"участок", "Sc [м]", "Ici [‰]", "Icr [‰]", "I1 [‰]",
                                                "I2 [‰]"}));
    // Ici and Icr as the screen shows them (the results file has neither).
    const char* ici[] = {"2.500", "3.000"};
    const char* icr[] = {"0.233", "0.117"};
    for (std::size_t s = 0; s < r; ++s) {
      EXPECT_EQ(csv[s + 1], (std::vector<std::string>{std::to_string(s + 1), sc[s], ici[s], icr[s],
                                                      i1[s], i2[s]}))
          << "report " << r << " section " << s + 1;
      for (std::size_t f = 1; f < 6; ++f) EXPECT_TRUE(spreadsheet_number(csv[s + 1][f]));
    }
    // The section just finished is on the screen with the same numbers.
    const std::string screen = e2e::read_file(run.file(r, ".txt"));
    EXPECT_EQ(values_behind(screen, "Sc=").back(), sc[r - 1]);
    EXPECT_EQ(values_behind(screen, "I1=").back(), i1[r - 1]);
    EXPECT_EQ(values_behind(screen, "Ici=").back(), csv[r][2]);
    EXPECT_EQ(values_behind(screen, "Icr=").back(), csv[r][3]);
    EXPECT_EQ(values_behind(screen, "I2=").back(), i2[r - 1]);
  }
  EXPECT_EQ(sc, (std::vector<std::string>{"1500.00", "1500.00"}));
  EXPECT_EQ(i2, (std::vector<std::string>{"-2.267", "-2.883"}));
}

}  // namespace
