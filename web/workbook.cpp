// The page's workbook module: the text form of a workbook that a page saved for F12 (IN) made
// into the real .xlsx (OUT), in the module's own file system. The page loads it only when a
// workbook is first offered, so the writer and zlib stay out of the page's program.
#include <cstdio>
#include <optional>
#include <string>

#include "console/run/report_workbook.h"
#include "console/run/workbook_table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: workbook IN OUT\n");
    return 2;
  }
  // Through stdio: the iostreams would make the module larger for nothing.
  std::string text;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
  }
  if (!in || std::ferror(in)) {
    if (in) std::fclose(in);
    std::fprintf(stderr, "workbook: cannot read %s\n", argv[1]);
    return 1;
  }
  std::fclose(in);
  const std::optional<con::WorkbookTable> book = con::read_workbook_table(text);
  if (!book) {
    std::fprintf(stderr, "workbook: %s is not a workbook's table\n", argv[1]);
    return 1;
  }
  const std::string why = con::write_workbook(argv[2], book->table, book->about);
  if (!why.empty()) {
    std::fprintf(stderr, "workbook: %s: %s\n", argv[2], why.c_str());
    return 1;
  }
  return 0;
}
