/*
 * Puts numbers and tables into the text of a CSV file. csv_text passes the comment, the header row
 * and the rows to add_record, which has csv_field quote where needed. Fields are taken as they
 * stand, so numbers must be formatted before they enter the table.
 */
#include "data_table.h"

#include <cstdio>

namespace con {
namespace {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void add_record(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += csv_field(fields[i]);
  }
  out += "\r\n";
}

}  // namespace

std::string spreadsheet_number(std::string_view written) {
  const auto first = written.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string text(written.substr(first, written.find_last_not_of(' ') + 1 - first));
  // The index behind a minus sign, where a missing 0 belongs: 1 for "-.5", 0 for ".5".
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits < text.size() && text[digits] == '.') text.insert(digits, 1, '0');
  return text;
}

std::string spreadsheet_number(double value, NumberFormat format) {
  return spreadsheet_number(format_number(value, format));
}

std::string sample_number(float value) {
  char buf[32];
  // The longest results, such as "-1.17549435e-38", take 15 characters and fit the buffer.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  return buf;
}

std::string csv_text(const DataTable& table) {
  std::string out;
  if (!table.comment.empty()) add_record(out, {"# " + table.comment});
  add_record(out, table.columns);
  for (const auto& row : table.rows) add_record(out, row);
  return out;
}

}  // namespace con
