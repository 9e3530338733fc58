// F12 in whole detector runs: each calculation page saved with its quantities (name, value,
// unit as the page shows them), the last page with the whole calculation; the run unchanged.
#include <gtest/gtest.h>

#include "report_run.h"

namespace {

using namespace report_test;

const std::string detector = DETECTOR_BIN;
const fs::path picture = DETECTOR_PICTURE;

// The quantities in calculation order: their page, the label before the value on the screen,
// and the value as typed (empty for a computed one).
struct Label {
  int page;
  std::string text;
  std::string typed;
};
const Label labels[] = {
    {1, "n =", "0.8"},          // n
    {1, "Fpr,Гц", "465000"},    // Fpr
    {1, "dFr,Гц", "5000"},      // dFr
    {1, "Х=0.5*n=", ""},        // X
    {1, "Qэ=", ""},             // Qe
    {2, "K= ", ""},             // K
    {3, "R,Ом = ", "15000"},    // R
    {3, "Fв,Гц", "10000"},      // Fv
    {3, "C1 = C2 =", ""},       // C1
    {4, "Cвых1,пФ", "10"},      // Cout1
    {4, "Cм1=5-10 пФ", "8"},    // Cm1
    {4, "Cк=50-200пФ", "100"},  // Ck
    {4, "Cэ1 = ", ""},          // Ce1
    {4, "Cк2 =", ""},           // Ck2
    {5, "L =", ""},             // L
    {5, "Lдp=", ""},            // Ldr
    {5, "Zp=", ""},             // Zp
    {5, "n = :", "25"},         // n_csv
    {5, "Ik1,A=", "0.002"},     // Ik1
    {5, "Ccв=", ""},            // Csv
    {6, "Uвых=", ""},           // Uout
};

// The value on the last row of `screen` that holds `label`, behind it (after "? " for a
// prompt); the row itself through `row`.
std::string value_behind(const std::vector<std::string>& screen, const std::string& label,
                         std::string* row) {
  for (auto line = screen.rbegin(); line != screen.rend(); ++line) {
    const auto at = line->find(label);
    if (at == std::string::npos) continue;
    *row = *line;
    std::string rest = line->substr(at + label.size());
    rest.erase(0, rest.find_first_not_of(" =?"));
    return rest;
  }
  ADD_FAILURE() << "no row shows " << label;
  return "0";
}

TEST(DetectorReport, EachPageSavedWithItsQuantitiesAndTheLastWithTheWholeCalculation) {
  // F12 on the title page, on each calculation page, and once while R is being typed.
  const std::string keys =
      "{F12}{Enter}{Enter}{Enter}{Enter}"
      "0.8{Enter}465000{Enter}5000{Enter}{F12}{Enter}"
      "{F12}{Enter}"
      "150{F12}00{Enter}10000{Enter}{F12}{Enter}"
      "10{Enter}8{Enter}100{Enter}{F12}{Enter}"
      "25{Enter}2e-3{Enter}{F12}{Enter}"
      "{F12}{Enter}";
  const ReportRun run = run_headless(detector, keys, "f12", {}, {picture});
  const ReportRun plain = run_headless(detector, without_report_keys(keys), "plain", {}, {picture});
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.result.err, "");
  expect_same_run(run, plain);
  ASSERT_EQ(run.reports.size(), 8u);

  // Reports 0 (title page) and 3 (page 3 while R is typed: a moment no snapshot records) have
  // no numbers behind them.
  const int page_of_report[] = {0, 1, 2, -1, 3, 4, 5, 6};
  Records pages;  // the rows of pages 1 to 5, in order
  for (std::size_t r = 0; r < run.reports.size(); ++r) {
    const int page = page_of_report[r];
    EXPECT_FALSE(run.has(r, ".txt")) << "report " << r << ": a graphics screen";
    ASSERT_EQ(run.has(r, ".csv"), page > 0) << "report " << r;
    if (page < 0) continue;
    const auto shot = shown_snapshot(run, r);
    ASSERT_TRUE(shot) << "report " << r << " shows no snapshot's picture";
    if (page == 0) continue;
    const Records csv = read_csv(run.file(r, ".csv"));
    const std::vector<std::string> screen = e2e::snapshot_text(run.shots[*shot]);
    ASSERT_FALSE(csv.empty());
    EXPECT_TRUE(run.reports[r].ends_with("-page-" + std::to_string(page))) << run.reports[r];
    EXPECT_EQ(csv[0], (std::vector<std::string>{"страница", "величина", "значение", "единица"}));
    std::size_t row = 1;
    if (page == 6) {
      ASSERT_EQ(csv.size(), pages.size() + 3) << "the whole calculation";
      for (const auto& earlier : pages) EXPECT_EQ(csv[row++], earlier);
      EXPECT_EQ(csv[row][0], "6");
      EXPECT_EQ(csv[row][1], "Psi");
      EXPECT_TRUE(spreadsheet_number(csv[row][2])) << csv[row][2];
      ++row;
    }
    for (const Label& label : labels) {
      if (label.page != page) continue;
      ASSERT_LT(row, csv.size()) << "page " << page;
      const auto& fields = csv[row++];
      const std::string what = "page " + std::to_string(page) + " " + label.text;
      ASSERT_EQ(fields.size(), 4u) << what;
      EXPECT_EQ(fields[0], std::to_string(page)) << what;
      EXPECT_NE(label.text.find(fields[1]), std::string::npos) << what << ": " << fields[1];
      EXPECT_TRUE(spreadsheet_number(fields[2])) << what << ": " << fields[2];
      std::string line;
      const double shown = number_at(value_behind(screen, label.text, &line));
      if (!label.typed.empty()) {
        EXPECT_EQ(static_cast<float>(number_at(fields[2])), static_cast<float>(shown)) << what;
        // As typed ("2e-3" in the fewest digits of a plain number), not as the single holds it.
        EXPECT_EQ(fields[2], label.typed) << what;
      } else {
        EXPECT_EQ(number_at(fields[2]), shown) << what;
      }
      // The page shows every unit but the resonance resistance's.
      if (fields[1] == "Zp") {
        EXPECT_EQ(fields[3], "Ом");
      } else if (!fields[3].empty()) {
        EXPECT_NE(line.find(fields[3]), std::string::npos) << what << line;
      }
      if (page < 6) pages.push_back(fields);
    }
    EXPECT_EQ(row, csv.size()) << "page " << page;
  }
}

}  // namespace
