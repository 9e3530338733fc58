/*
 * Turns numbers into short decimal text, reads such text back, and assembles a table into CSV.
 * Numbers come either from screen text, which is trimmed, or from a float, which is printed with
 * enough digits to survive a round trip. The shortest form is found by trial: each candidate goes
 * through the same strict reader that callers use for fields. The functions share no state.
 */
#include "data_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // A non-blank exists here, so the search from the end can't fail.
  std::string text(written.substr(first, written.find_last_not_of(' ') + 1 - first));
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits < text.size() && text[digits] == '.') text.insert(digits, 1, '0');
  return text;
}

std::string spreadsheet_number(double value, NumberFormat format) {
  return spreadsheet_number(format_number(value, format));
}

std::string sample_number(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  return buf;
}

std::string typed_number(float value) {
  char buf[48];
  for (int digits = 1; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
    const std::optional<double> back = field_number(buf);
    // Compared as float: "1e-01" reads as a double unequal to 0.1f widened, yet narrows to the
    // same float. Infinity and NaN fail field_number at each length and fall through to
    // sample_number.
    if (!back || static_cast<float>(*back) != value) continue;
    // As a person types it: without an exponent unless the number is very small or large.
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    if (exponent < -5 || exponent >= 16) return buf;
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    return buf;
  }
  return sample_number(value);
}

std::optional<double> field_number(std::string_view field) {
  // Only the shape spreadsheet_number and sample_number write: sign, digits, point, exponent.
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
    return i > from;
  };
  if (i < field.size() && field[i] == '-') ++i;
  // A digit must precede the point, so ".5" is refused, while "5." passes because the digits after
  // it are optional.
  if (!digits()) return std::nullopt;
  if (i < field.size() && field[i] == '.') {
    ++i;
    digits();
  }
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    if (!digits()) return std::nullopt;
  }
  // This shape check also keeps out what strtod alone would accept, such as leading blanks, "inf"
  // and hexadecimal.
  if (i != field.size()) return std::nullopt;
  // The programs run in the "C" locale, so strtod reads the point as typed numbers are read.
  const std::string text(field);
  // strtod needs a terminating null, which a string_view does not promise, hence the copy.
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // A well-formed number beyond double's range, such as "1e999", gives no value instead of
  // infinity.
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  return value;
}

std::string column_title(const Column& column) {
  return column.unit.empty() ? column.name : column.name + ", " + column.unit;
}

std::string csv_text(const DataTable& table) {
  std::string out;
  std::vector<std::string> header;
  for (const Column& column : table.columns)
    header.push_back(column.unit.empty() ? column.name : column.name + " [" + column.unit + "]");
  add_record(out, header);
  // Rows are neither padded nor cut to the header's width, so their field count must already match
  // the columns.
  for (const auto& row : table.rows) add_record(out, row);
  return out;
}

}  // namespace con
