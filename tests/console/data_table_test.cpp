/*
 * Checks how numbers and tables become text for export. spreadsheet_number keeps the digits shown
 * on the screen and changes only their form, sample_number writes a single so that reading it back
 * restores every bit, and csv_text joins an optional comment, a header and rows into one file
 * text. Expected texts are compared whole, so blanks, signs and line ends count.
 */
#include "console/data_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

TEST(SpreadsheetNumber, KeepsTheScreensDigitsInAFormEverySpreadsheetReads) {
  // Outer blanks are removed and a missing zero before the point is added; digits, trailing zeros
  // and exponents stay as written, even E-002. A text of blanks gives an empty cell.
  const std::pair<const char*, const char*> written[] = {
      {" .1746644 ", "0.1746644"},
      {"-.5 ", "-0.5"},
      {" 6.81196E-09 ", "6.81196E-09"},
      {" 1.5E+07 ", "1.5E+07"},
      {" 250 ", "250"},
      {" 0 ", "0"},
      {" .4000000059604645 ", "0.4000000059604645"},
      {" 6.25E-002 ", "6.25E-002"},
      {"-90", "-90"},
      {"1500.00", "1500.00"},
      {"-2.267", "-2.267"},
      {"   ", ""},
  };
  for (const auto& [text, expected] : written) EXPECT_EQ(con::spreadsheet_number(text), expected);

  using con::NumberFormat;
  EXPECT_EQ(con::spreadsheet_number(0.05f, NumberFormat::seven_digits), "0.05");
  // Negative zero loses its sign here, unlike in sample_number.
  EXPECT_EQ(con::spreadsheet_number(-0.0f, NumberFormat::seven_digits), "0");
  EXPECT_EQ(con::spreadsheet_number(-3.5e-5f, NumberFormat::seven_digits), "-0.000035");
  EXPECT_EQ(con::spreadsheet_number(-3.5e-8f, NumberFormat::seven_digits), "-3.5E-08");
  // Sixteen digits make the rounding error of the single 0.8 visible; it is not hidden.
  EXPECT_EQ(con::spreadsheet_number(0.8f, NumberFormat::sixteen_digits), "0.800000011920929");
  EXPECT_EQ(con::spreadsheet_number(-0.5, NumberFormat::sixteen_digits), "-0.5");
}

TEST(SampleNumber, ReadsBackAsTheSameSingleInNineDigits) {
  float accumulated = 0;
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               0.1f,
                               1.2f,
                               3.9999967f,
                               1e-30f,
                               -3.4e38f,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max()};
  // Repeated addition gathers rounding errors, which gives many values with no short decimal form.
  for (int i = 0; i < 400; ++i) values.push_back(accumulated = accumulated + 0.01f);
  for (float v : values) {
    const std::string text = con::sample_number(v);
    const float back = std::strtof(text.c_str(), nullptr);
    // The bits are compared because -0.0 == 0.0 would hide a lost sign.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    std::string digits;  // the significant ones
    // Cutting at the e keeps exponent digits out of the count, and leading zeros are skipped:
    // 0.00999999978 counts as nine.
    for (char c : text.substr(0, text.find('e')))
      if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    EXPECT_LE(digits.size(), 9u) << text;
  }
  EXPECT_EQ(con::sample_number(0.01f), "0.00999999978");
}

TEST(CsvText, CommentHeaderAndRowsAsRfc4180Records) {
  const con::DataTable table{
      "link=inertial; k=1; t=1", {"τ", "h(τ)"}, {{"0", "0"}, {"0.2", "0.1812692"}}};
  EXPECT_EQ(con::csv_text(table),
            "# link=inertial; k=1; t=1\r\nτ,h(τ)\r\n0,0\r\n0.2,0.1812692\r\n");

  const con::DataTable quoted{
      {},
      {"page", "name", "value", "unit"},
      {{"3", "C1 = C2", "1E-09", "Ф"}, {"5", "a, b", "say \"hi\"", "two\nlines"}}};
  // An absent comment leaves no line at all. Only fields with a comma, quote or line break are
  // quoted; inner quotes are doubled and the inner line feed stays as it is.
  EXPECT_EQ(con::csv_text(quoted),
            "page,name,value,unit\r\n3,C1 = C2,1E-09,Ф\r\n"
            "5,\"a, b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
  // The comment follows the same quoting rule, with its # inside the quotes.
  EXPECT_EQ(con::csv_text({"x, y", {"a"}, {}}), "\"# x, y\"\r\na\r\n");
}

}  // namespace
