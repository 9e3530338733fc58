/*
 * Writes a table and its labelled cells as one flat run of length-prefixed fields and reads the
 * same run back. Nothing in the text names a field, so writer and reader must go through the
 * fields in the same order, and a change to one needs the same change in the other. The reader
 * checks for failure mostly at the end, because a fault makes its later reads come back empty.
 */
#include "workbook_table.h"

#include <cstddef>

namespace con {
namespace {

// The length counts bytes, not letters: "Гц" in UTF-8 becomes "4:Гц\n". The value needs no
// escaping and may itself hold colons or line ends.
void put(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
  out += '\n';
}

void put_count(std::string& out, std::size_t n) { put(out, std::to_string(n)); }

void put_parameters(std::string& out, const std::vector<Parameter>& parameters) {
  put_count(out, parameters.size());
  for (const Parameter& p : parameters) {
    put(out, p.label);
    put(out, p.value);
    put(out, p.unit);
  }
}

// Reads the fields of the form off the front of `rest`; the first fault makes every later read
// fail too.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool done() const { return ok_ && rest_.empty(); }

  std::string field() {
    std::size_t length = 0, i = 0;
    // At most nine digits: no field is near a gigabyte, and the length cannot overflow.
    for (; ok_ && i < rest_.size() && i < 10 && rest_[i] >= '0' && rest_[i] <= '9'; ++i)
      length = length * 10 + static_cast<std::size_t>(rest_[i] - '0');
    // The bounds tests come before the indexing they protect. For "5:title\n", i is 1 and the 6
    // bytes after the colon are just enough for the value and its LF. A leading zero is refused,
    // so a length has one spelling.
    if (!ok_ || i == 0 || i > 9 || i >= rest_.size() || rest_[i] != ':' ||
        rest_.size() - i - 1 < length + 1 || rest_[i + 1 + length] != '\n' ||
        (i > 1 && rest_[0] == '0'))
      return fail();
    std::string value(rest_.substr(i + 1, length));
    rest_.remove_prefix(i + 2 + length);
    return value;
  }

  // A count of at most `most` (what the rest of the text could hold at all).
  std::size_t count(std::size_t most) {
    const std::string text = field();
    std::size_t n = 0;
    // An empty text is also what a failed field() gives, so that failure ends here as a count of
    // 0.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return fail(), 0;
    for (char c : text) {
      if (c < '0' || c > '9') return fail(), 0;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (n > most) return fail(), 0;
    return n;
  }

  // Every field takes at least three bytes ("0:\n"): no count can be larger than this.
  std::size_t most() const { return rest_.size() / 3; }

  std::vector<Parameter> parameters() {
    // A parameter is three fields, hence the division; the bound keeps a forged count from
    // allocating far more than the text could fill.
    std::vector<Parameter> out(count(most() / 3));
    for (Parameter& p : out) {
      p.label = field();
      p.value = field();
      p.unit = field();
    }
    return out;
  }

 private:
  // Dropping the rest keeps done() false for good and turns later counts into 0, so the loops over
  // them do not run.
  std::string fail() {
    ok_ = false;
    rest_ = {};
    return {};
  }

  std::string_view rest_;
  bool ok_ = true;
};

}  // namespace

std::string workbook_table_text(const DataTable& table, const std::vector<Parameter>& about) {
  std::string out(workbook_table_magic);
  put(out, table.subject);
  put(out, table.title);
  put_count(out, table.columns.size());
  for (const Column& c : table.columns) {
    put(out, c.name);
    put(out, c.unit);
  }
  put_count(out, table.rows.size());
  for (const std::vector<std::string>& row : table.rows) {
    put_count(out, row.size());
    for (const std::string& field : row) put(out, field);
  }
  put_parameters(out, table.parameters);
  put_count(out, table.charts.size());
  for (const Chart& c : table.charts) {
    put_count(out, static_cast<std::size_t>(c.x));
    put_count(out, static_cast<std::size_t>(c.y));
  }
  put(out, table.plotted ? "1" : "0");
  put_parameters(out, about);
  return out;
}

std::optional<WorkbookTable> read_workbook_table(std::string_view text) {
  if (text.substr(0, workbook_table_magic.size()) != workbook_table_magic) return std::nullopt;
  Reader in(text.substr(workbook_table_magic.size()));
  WorkbookTable out;
  DataTable& t = out.table;
  t.subject = in.field();
  t.title = in.field();
  t.columns.resize(in.count(in.most() / 2));
  for (Column& c : t.columns) {
    c.name = in.field();
    c.unit = in.field();
  }
  t.rows.resize(in.count(in.most()));
  for (std::vector<std::string>& row : t.rows) {
    row.resize(in.count(in.most()));
    for (std::string& field : row) field = in.field();
  }
  t.parameters = in.parameters();
  t.charts.resize(in.count(in.most() / 2));
  // Without columns, size() - 1 below would wrap round to a huge limit. With 4 columns the indices
  // 0 to 3 pass.
  if (!t.charts.empty() && t.columns.empty()) return std::nullopt;
  for (Chart& c : t.charts) {
    c.x = static_cast<int>(in.count(t.columns.size() - 1));
    c.y = static_cast<int>(in.count(t.columns.size() - 1));
  }
  const std::string plotted = in.field();
  t.plotted = plotted == "1";
  if (plotted != "0" && plotted != "1") return std::nullopt;
  out.about = in.parameters();
  if (!in.done()) return std::nullopt;
  return out;
}

}  // namespace con
