#pragma once
// The table of numbers behind a screen: what a program drew it from, for the report key to
// write beside the picture as a CSV file, a workbook and, for a plotted curve, a figure.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "number_format.h"

namespace con {

// A quantity with its unit; the unit is empty for a pure number.
struct Column {
  std::string name, unit;
};

// A labelled value of the whole table (a link's parameter, a plot's factor): the value is a
// number written as spreadsheet_number gives it, or a text.
struct Parameter {
  std::string label, value, unit;
};

// A curve of the table: column y against column x.
struct Chart {
  int x = 0, y = 1;
};

struct DataTable {
  std::string subject;  // what the screen holds, for the file names: "inertial-step-plot"
  std::string title;    // the same for a reader: the figure's and the workbook's title
  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;  // fields in UTF-8, numbers as below
  std::vector<Parameter> parameters;
  std::vector<Chart> charts;  // drawn in the workbook
  // The screen is a plot of the first chart's curve: it also gets a figure.
  bool plotted = false;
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
// A typed single-precision value as it was typed: the fewest significant digits that read back
// as the same value (0.003 gives "0.003", not 3.000000026077032E-003).
std::string typed_number(float value);
// The value of a field written as a number ("-0.5", "1E-09", "2.5e+03"), read with a point
// whatever the locale; none for any other text.
std::optional<double> field_number(std::string_view field);

// A column's title with its unit, as a document writes it: "τ, с"; "h(τ)" when it has none.
std::string column_title(const Column& column);

// The table as CSV text that tools read with their defaults: UTF-8, the header row first (each
// name with its unit in brackets, "τ [с]", so that no header holds the separator), then the
// rows; comma between fields, CR LF after each record, a field quoted (its quotes doubled) when
// it holds a comma, a quote or a line break.
std::string csv_text(const DataTable& table);

}  // namespace con
