#include "report_workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

#include "console/platform/library_chatter.h"
#include "console/utf8_path.h"

namespace con {
namespace {

constexpr const char* sheet_name = "Данные";
constexpr int chart_rows = 18;  // the rows a chart covers at the default size, and a gap

void write_field(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& field,
                 lxw_format* number) {
  if (const std::optional<double> value = field_number(field))
    worksheet_write_number(sheet, row, col, *value, number);
  else if (!field.empty())
    worksheet_write_string(sheet, row, col, field.c_str(), nullptr);
}

void add_chart(lxw_workbook* book, lxw_worksheet* sheet, const DataTable& table, const Chart& c,
               lxw_row_t at_row, lxw_col_t at_col) {
  const int columns = static_cast<int>(table.columns.size());
  if (c.x < 0 || c.y < 0 || c.x >= columns || c.y >= columns || table.rows.empty()) return;
  // A curve of many samples as a line, a table's few rows with their points marked.
  lxw_chart* chart =
      workbook_add_chart(book, table.rows.size() > 40 ? LXW_CHART_SCATTER_STRAIGHT
                                                      : LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  const auto last = static_cast<lxw_row_t>(table.rows.size());
  chart_series_set_categories(series, sheet_name, 1, static_cast<lxw_col_t>(c.x), last,
                              static_cast<lxw_col_t>(c.x));
  chart_series_set_values(series, sheet_name, 1, static_cast<lxw_col_t>(c.y), last,
                          static_cast<lxw_col_t>(c.y));
  const std::string x_title = column_title(table.columns[c.x]);
  const std::string y_title = column_title(table.columns[c.y]);
  // One chart carries the table's title; of several, each names its quantity.
  const std::string title = table.title.empty() || table.charts.size() > 1 ? y_title : table.title;
  chart_title_set_name(chart, title.c_str());
  chart_axis_set_name(chart->x_axis, x_title.c_str());
  chart_axis_set_name(chart->y_axis, y_title.c_str());
  chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
  worksheet_insert_chart(sheet, at_row, at_col, chart);
}

}  // namespace

std::string write_workbook(const std::filesystem::path& file, const DataTable& table,
                           const std::vector<Parameter>& about) {
  // The library reports its failures on stderr as well; the report key names them itself.
  const QuietStderr quiet;
  // The library takes the name in UTF-8 on every system.
  lxw_workbook* book = workbook_new(utf8_from_path(file).c_str());
  if (!book) return errno ? std::strerror(errno) : "cannot create the workbook";
  lxw_worksheet* sheet = workbook_add_worksheet(book, sheet_name);
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);

  const auto columns = static_cast<lxw_col_t>(table.columns.size());
  for (lxw_col_t col = 0; col < columns; ++col)
    worksheet_write_string(sheet, 0, col, column_title(table.columns[col]).c_str(), bold);
  worksheet_set_column(sheet, 0, columns == 0 ? 0 : columns - 1, 14, nullptr);
  for (std::size_t r = 0; r < table.rows.size(); ++r)
    for (std::size_t col = 0; col < table.rows[r].size(); ++col)
      write_field(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(col),
                  table.rows[r][col], nullptr);

  // The labelled cells one column right of the table: label, value, unit.
  const lxw_col_t label = columns + 1;
  lxw_row_t row = 0;
  if (!table.title.empty()) worksheet_write_string(sheet, row++, label, table.title.c_str(), bold);
  std::vector<Parameter> labelled = about;
  labelled.insert(labelled.end(), table.parameters.begin(), table.parameters.end());
  for (const Parameter& p : labelled) {
    worksheet_write_string(sheet, row, label, p.label.c_str(), nullptr);
    write_field(sheet, row, label + 1, p.value, nullptr);
    if (!p.unit.empty()) worksheet_write_string(sheet, row, label + 2, p.unit.c_str(), nullptr);
    ++row;
  }
  worksheet_set_column(sheet, label, label, 16, nullptr);
  worksheet_set_column(sheet, label + 1, label + 1, 18, nullptr);

  ++row;
  for (const Chart& chart : table.charts) {
    add_chart(book, sheet, table, chart, row, label);
    row += chart_rows;
  }
  errno = 0;
  const lxw_error error = workbook_close(book);
  if (error == LXW_NO_ERROR) return {};
  return errno ? std::strerror(errno) : lxw_strerror(error);
}

}  // namespace con
