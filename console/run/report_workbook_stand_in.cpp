// The page's workbook: the table in its text form, which the page's workbook module turns into
// the real .xlsx when the file is offered. The writer and zlib stay out of the page's program.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "report_workbook.h"
#include "workbook_table.h"

namespace con {

std::string write_workbook(const std::filesystem::path& file, const DataTable& table,
                           const std::vector<Parameter>& about) {
  const std::string text = workbook_table_text(table, about);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return std::strerror(errno);
  errno = 0;
  const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !whole) return std::strerror(errno ? errno : EIO);
  return {};
}

}  // namespace con
