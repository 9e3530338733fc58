/*
 * Checks how a typed line becomes a number or a text: each parser takes what fits at the start and
 * ignores the rest.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

namespace {

TEST(InputNumber, TakesTheNumberAtTheStartOfTheLine) {
  // An exponent without digits is dropped, so 1e+ gives 1. Leading spaces are skipped, but a
  // leading tab gives 0.
  const std::pair<const char*, double> cases[] = {
      {"12", 12},     {"12abc", 12},    {"3,5", 3},  {"-.5e-3", -0.0005},
      {"  7", 7},     {"abc", 0},       {"", 0},     {"-", 0},
      {".", 0},       {"e5", 0},        {"1e", 1},   {"1e+", 1},
      {"+2.5", 2.5},  {".16", 0.16},    {"0,16", 0}, {"2.", 2},
      {"1E3x", 1000}, {"40000", 40000}, {"\t5", 0},  {"1 2", 1},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(con::parse_input_number(line), value) << line;
  EXPECT_EQ(con::parse_input_number("1e39"), 1e39);  // beyond single range: the store fails
}

TEST(InputText, DropsLeadingBlanksAndStopsAtCommaOrClosingQuote) {
  // Here a leading tab is dropped too. A quote delimits only at the start, and trailing blanks
  // stay.
  const std::pair<const char*, const char*> cases[] = {
      {"  tofe", "tofe"},     {"Иванов, И.И.", "Иванов"}, {"a b  ", "a b  "}, {"\t x", "x"},
      {"\"a, b\" c", "a, b"}, {"\"open", "open"},         {"", ""},           {",", ""},
      {"x\"y", "x\"y"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(con::parse_input_text(line), text) << line;
}

}  // namespace
