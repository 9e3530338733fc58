#pragma once
// The numbers behind a screen as a workbook (.xlsx) that opens as numbers in any locale.
#include <filesystem>
#include <string>
#include <vector>

#include "console/data_table.h"

namespace con {

// One sheet: the table from A1 (the header row with units, every number a number cell), beside
// it the labelled cells of `about` and of the table's parameters, and below those an XY chart
// of each of the table's curves with its axis titles. Returns "" when written, else why not.
std::string write_workbook(const std::filesystem::path& file, const DataTable& table,
                           const std::vector<Parameter>& about);

}  // namespace con
