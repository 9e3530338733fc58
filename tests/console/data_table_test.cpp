/*
 * Checks the conversions between numbers, tables and text. Screen numbers are rewritten for
 * spreadsheets, samples and typed values are printed so that they read back, fields are parsed,
 * and a table is joined into CSV. The tests share no state and compare exact strings or bits, so a
 * change of even one digit or line end shows up here.
 */
#include "console/data_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Blanks around a number go and a bare point gains a zero, so " .1746644 " becomes 0.1746644. The
// exponent keeps its spelling, as in 6.25E-002, and blank text stays empty instead of becoming 0.
TEST(SpreadsheetNumber, KeepsTheScreensDigitsInAFormEverySpreadsheetReads) {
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
  // Minus zero loses its sign. Of the next two, -3.5e-5 is written out in full while -3.5e-8 keeps
  // an exponent.
  EXPECT_EQ(con::spreadsheet_number(-0.0f, NumberFormat::seven_digits), "0");
  EXPECT_EQ(con::spreadsheet_number(-3.5e-5f, NumberFormat::seven_digits), "-0.000035");
  EXPECT_EQ(con::spreadsheet_number(-3.5e-8f, NumberFormat::seven_digits), "-3.5E-08");
  // The single nearest to 0.8 is not 0.8, and sixteen digits make the difference visible; -0.5 is
  // exact in binary and gains no digits.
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
  // Repeated addition in single precision gathers rounding errors, which gives 400 values that
  // mostly have no short decimal form.
  for (int i = 0; i < 400; ++i) values.push_back(accumulated = accumulated + 0.01f);
  for (float v : values) {
    const std::string text = con::sample_number(v);
    const float back = std::strtof(text.c_str(), nullptr);
    // Compares bits, because == would accept 0 for -0.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    std::string digits;  // the significant ones
    // Drops the exponent and skips leading zeros, so 0.00999999978 counts as nine digits:
    // 999999978.
    for (char c : text.substr(0, text.find('e')))
      if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    EXPECT_LE(digits.size(), 9u) << text;
  }
  EXPECT_EQ(con::sample_number(0.01f), "0.00999999978");
}

// The literal 16777217 is 2^24 + 1, which a single cannot hold; it is already 16777216 before
// typed_number sees it. The small values show both notations: 1.25e-5 in full, -7.5e-6 with an
// exponent.
TEST(TypedNumber, TheFewestDigitsThatReadBackAsTheTypedSingle) {
  const std::pair<float, const char*> typed[] = {
      {0.003f, "0.003"}, {465000.0f, "465000"}, {0.8f, "0.8"},          {2e-3f, "0.002"},
      {-12.5f, "-12.5"}, {0.0f, "0"},           {1e-12f, "1e-12"},      {16777217.0f, "16777216"},
      {0.1f, "0.1"},     {3.4e38f, "3.4e+38"},  {-7.5e-6f, "-7.5e-06"}, {1.25e-5f, "0.0000125"},
  };
  for (const auto& [value, text] : typed) EXPECT_EQ(con::typed_number(value), text) << text;
}

TEST(FieldNumber, ReadsTheNumbersTheFilesHoldAndNoOtherText) {
  const std::pair<const char*, double> numbers[] = {
      {"0", 0},          {"-0.5", -0.5},           {"1E-09", 1e-9}, {"6.25E-002", 0.0625},
      {"2.5e+03", 2500}, {"0.1812692", 0.1812692}, {"250.", 250},
  };
  for (const auto& [text, value] : numbers) {
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(con::field_number(text).has_value()) << text;
    EXPECT_EQ(*con::field_number(text), value) << text;
  }
  // Stricter than strtod, which would take .5, a leading blank, inf, nan and 0x10. A number beyond
  // the range of double, 1e999, is refused too.
  for (const char* text : {"", "-", ".5", "1,5", "1e", "Ф", "C1 = C2", "2·3.14·f", " 1", "1 ",
                           "inf", "nan", "0x10", "1e999"})
    EXPECT_FALSE(con::field_number(text).has_value()) << text;
}

TEST(CsvText, HeaderWithUnitsFirstThenTheRowsAsRfc4180Records) {
  con::DataTable table;
  table.title = "Переходная характеристика: инерционное звено, k = 1";
  table.parameters = {{"k", "1", ""}};
  table.columns = {{"τ", "с"}, {"h(τ)", ""}};
  table.rows = {{"0", "0"}, {"0.2", "0.1812692"}};
  // Nothing before the header, and no header holds the separator: the title and parameters
  // live in the workbook and the file name.
  EXPECT_EQ(con::csv_text(table), "τ [с],h(τ)\r\n0,0\r\n0.2,0.1812692\r\n");
  EXPECT_EQ(con::column_title(table.columns[0]), "τ, с");
  EXPECT_EQ(con::column_title(table.columns[1]), "h(τ)");

  // A comma, a quote or a line break puts a field in quotes, with inner quotes doubled; blanks
  // alone, as in C1 = C2, do not.
  table.columns = {{"page", ""}, {"name", ""}, {"value", ""}, {"unit", ""}};
  table.rows = {{"3", "C1 = C2", "1E-09", "Ф"}, {"5", "a, b", "say \"hi\"", "two\nlines"}};
  EXPECT_EQ(con::csv_text(table),
            "page,name,value,unit\r\n3,C1 = C2,1E-09,Ф\r\n"
            "5,\"a, b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
}

}  // namespace
