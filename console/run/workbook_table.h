#pragma once
// A workbook's contents in a small text form of this project's own: what a page saves for F12
// in place of the .xlsx, turned into the real workbook by the page's workbook module when it is
// first needed. The form is a magic first line, then length-prefixed fields ("5:title\n"); a
// count is a field of decimal digits.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/data_table.h"

namespace con {

// The first line of the form: a file that begins with it is a workbook still to be made.
inline constexpr std::string_view workbook_table_magic = "lab-workbook-table 1\n";

struct WorkbookTable {
  DataTable table;
  std::vector<Parameter> about;
};

// The table and the labelled cells the workbook begins with, in the form above.
std::string workbook_table_text(const DataTable& table, const std::vector<Parameter>& about);

// The form read back; none unless the text is the form exactly (its magic line, every field
// whole, every count and chart column in range, nothing after the last field).
std::optional<WorkbookTable> read_workbook_table(std::string_view text);

}  // namespace con
