// The workbook's text form a page saves in the workbook's place: read back as written, and
// anything else refused.
#include "console/run/workbook_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using con::WorkbookTable;

WorkbookTable awkward() {
  WorkbookTable w;
  con::DataTable& t = w.table;
  t.subject = "inertial-step-plot";
  t.title = "Переходная функция\tинерционного звена\n";
  t.columns = {{"τ", "с"}, {"h(τ)", ""}, {"", "\n"}};
  t.rows = {{"0", "-0.5", ""}, {"1E-09", std::string(100000, 'x') + "ё", "a\r\nb"}, {}};
  t.parameters = {{"k", "2.5", ""}, {"T", "", "с"}};
  t.charts = {{0, 1}, {0, 2}};
  t.plotted = true;
  w.about = {{"программа", "linklab 1.0", ""}, {"", "", ""}};
  return w;
}

void expect_same(const WorkbookTable& a, const WorkbookTable& b) {
  EXPECT_EQ(a.table.subject, b.table.subject);
  EXPECT_EQ(a.table.title, b.table.title);
  ASSERT_EQ(a.table.columns.size(), b.table.columns.size());
  for (std::size_t i = 0; i < a.table.columns.size(); ++i) {
    EXPECT_EQ(a.table.columns[i].name, b.table.columns[i].name);
    EXPECT_EQ(a.table.columns[i].unit, b.table.columns[i].unit);
  }
  EXPECT_EQ(a.table.rows, b.table.rows);
  auto same_parameters = [](const auto& x, const auto& y) {
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(x[i].label, y[i].label);
      EXPECT_EQ(x[i].value, y[i].value);
      EXPECT_EQ(x[i].unit, y[i].unit);
    }
  };
  same_parameters(a.table.parameters, b.table.parameters);
  same_parameters(a.about, b.about);
  ASSERT_EQ(a.table.charts.size(), b.table.charts.size());
  for (std::size_t i = 0; i < a.table.charts.size(); ++i) {
    EXPECT_EQ(a.table.charts[i].x, b.table.charts[i].x);
    EXPECT_EQ(a.table.charts[i].y, b.table.charts[i].y);
  }
  EXPECT_EQ(a.table.plotted, b.table.plotted);
}

TEST(WorkbookTable, ReadsBackWhatItWrote) {
  const WorkbookTable w = awkward();
  const std::string text = con::workbook_table_text(w.table, w.about);
  EXPECT_EQ(text.rfind(con::workbook_table_magic, 0), 0u);
  const auto back = con::read_workbook_table(text);
  ASSERT_TRUE(back);
  expect_same(*back, w);

  const WorkbookTable empty;
  const auto none = con::read_workbook_table(con::workbook_table_text(empty.table, empty.about));
  ASSERT_TRUE(none);
  expect_same(*none, empty);
}

TEST(WorkbookTable, RefusesAnythingElse) {
  const WorkbookTable w = awkward();
  const std::string good = con::workbook_table_text(w.table, w.about);
  const std::string magic(con::workbook_table_magic);
  // Every cut of the text short of its end.
  for (std::size_t n = 0; n < good.size(); n += n < 400 ? 1 : 997)
    EXPECT_FALSE(con::read_workbook_table(good.substr(0, n))) << n;
  const std::string malformed[] = {
      good + "0:\n",                                         // more after the last field
      "lab-workbook-table 2\n" + good.substr(magic.size()),  // another version
      magic + "01:a\n",                                      // a length with a leading zero
      magic + "1:ab\n",                                      // a field longer than its length
      magic + "-1:\n",                                       // no length
      magic + "9999999999:\n",                               // a length too long to be true
      // A subject, a title, then a count that is no number.
      magic + "0:\n0:\n1:x\n",
      // A count far above what the text holds.
      magic + "0:\n0:\n9:999999999\n",
      // A chart of a column that is not there: one column, a chart of 0 against 1.
      magic + "0:\n0:\n1:1\n1:a\n0:\n1:0\n1:0\n1:1\n1:0\n1:1\n1:0\n1:0\n",
      // A flag other than 0 or 1.
      magic + "0:\n0:\n1:0\n1:0\n1:0\n1:0\n1:2\n1:0\n",
  };
  for (const std::string& text : malformed)
    EXPECT_FALSE(con::read_workbook_table(text)) << text.substr(0, 80);
  // The same texts with the last two repaired read: the refusals above are for their faults.
  EXPECT_TRUE(con::read_workbook_table(
      magic + "0:\n0:\n1:1\n1:a\n0:\n1:0\n1:0\n1:1\n1:0\n1:0\n1:0\n1:0\n"));
  EXPECT_TRUE(con::read_workbook_table(magic + "0:\n0:\n1:0\n1:0\n1:0\n1:0\n1:1\n1:0\n"));
}

}  // namespace
