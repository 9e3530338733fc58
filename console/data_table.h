#pragma once
// The table of numbers behind a screen: what a program drew it from, for the report key to
// write as a spreadsheet file beside the picture.
#include <string>
#include <string_view>
#include <vector>

#include "number_format.h"

namespace con {

struct DataTable {
  std::string comment;               // the file's first line, behind "# " (empty: no such line)
  std::vector<std::string> columns;  // the header row
  std::vector<std::vector<std::string>> rows;  // fields in UTF-8, numbers as below
};

// A number written as the screen shows it, without the sign blank and the blank behind it, and
// with a "0" before a leading point: " .1746644 " gives 0.1746644, "-.5 " gives -0.5; exponent
// forms stay as they are.
std::string spreadsheet_number(std::string_view written);
// The same for print_number's text of `value` in `format`.
std::string spreadsheet_number(double value, NumberFormat format);
// A computed single-precision value at full precision: nine significant digits, so that the
// number read back is the same single-precision value.
std::string sample_number(float value);

// The table as CSV text: UTF-8, comma between fields, CR LF after each record, a field quoted
// (its quotes doubled) when it holds a comma, a quote or a line break. The comment comes first
// as a record of one field, then the header row, then the rows.
std::string csv_text(const DataTable& table);

}  // namespace con
