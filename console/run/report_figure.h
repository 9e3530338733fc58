#pragma once
// A plotted curve as a figure for a report: SVG text, white, with axes, ticks and tick numbers,
// axis titles with units and a title.
#include <string>

#include "console/data_table.h"

namespace con {

inline constexpr int figure_width = 800, figure_height = 560;

// The table's first chart drawn from its rows (rows whose two fields are not numbers are left
// out). Tick numbers are <text> elements of class "x-tick" and "y-tick" centred on their tick.
std::string figure_svg(const DataTable& table);

}  // namespace con
