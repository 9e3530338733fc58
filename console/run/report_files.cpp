#include "report_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "console/data_table.h"
#include "console/utf8_path.h"
#include "report_figure.h"
#include "snapshot_files.h"
#if LAB_XLSXWRITER
#include "report_workbook.h"
#endif

namespace con {
namespace {

std::string stamp(const std::tm& t, const char* format) {
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, format, &t));
}

std::string second_prefix(std::string_view program, const std::tm& t) {
  return std::string(program) + "-" + stamp(t, "%Y%m%d-%H%M%S") + "-";
}

#if LAB_XLSXWRITER
// The labelled cells every workbook begins with: the program and when the screen was saved.
std::vector<Parameter> about(std::string_view program, const std::tm& t) {
  return {{"программа", std::string(program) + " " + LAB_VERSION, ""},
          {"сохранено", stamp(t, "%Y-%m-%d %H:%M:%S"), ""}};
}
#endif

}  // namespace

std::vector<std::uint8_t> report_pixels(const Screen& screen) {
  const std::vector<std::uint8_t> picture = render_pixels(screen);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(report_width) * report_height);
  for (int y = 0; y < report_height; ++y) {
    // The source row whose span holds the centre of this row.
    const int from = (2 * y + 1) * Screen::height / (2 * report_height);
    const std::uint8_t* in = &picture[static_cast<std::size_t>(from) * Screen::width];
    std::uint8_t* line = &out[static_cast<std::size_t>(y) * report_width];
    for (int x = 0; x < report_width; ++x) line[x] = in[x * Screen::width / report_width];
  }
  return out;
}

std::string report_stem(std::string_view program, const std::tm& moment, int press,
                        std::string_view subject) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", press);
  std::string stem = second_prefix(program, moment) + number;
  if (!subject.empty()) stem += "-" + std::string(subject);
  return stem;
}

int next_press(const std::filesystem::path& folder, std::string_view program,
               const std::tm& moment) {
  const std::string prefix = second_prefix(program, moment);
  int highest = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // As UTF-8: another file's name need not fit the system's narrow encoding (Windows).
    const std::string name = utf8_from_path(it->path().filename());
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    int press = 0;
    std::size_t i = prefix.size();
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && press < 100000; ++i)
      press = press * 10 + (name[i] - '0');
    if (i > prefix.size() && i < name.size() && (name[i] == '-' || name[i] == '.'))
      highest = std::max(highest, press);
  }
  return highest + 1;
}

bool workbook_built() {
#if LAB_XLSXWRITER
  return true;
#else
  return false;
#endif
}

SavedReport save_report(const std::filesystem::path& folder, std::string_view program,
                        const Screen& screen, const std::tm& local_time) {
  SavedReport saved;
  const DataTable* data = screen.data.get();
  saved.base = report_stem(program, local_time, next_press(folder, program, local_time),
                           data ? std::string_view(data->subject) : std::string_view());
  // A file that could not be written whole is not left behind.
  auto written = [&](std::string_view ext, bool ok, std::string why = {}) {
    const std::string name = saved.base + std::string(ext);
    if (ok) {
      saved.files.push_back(name);
      return;
    }
    if (why.empty()) why = std::strerror(errno ? errno : EIO);
    if (saved.error.empty()) saved.error = name + ": " + why;
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
  };
  auto path = [&](std::string_view ext) { return folder / (saved.base + std::string(ext)); };
  const std::vector<std::uint8_t> pixels = report_pixels(screen);
  errno = 0;
  written(".png", write_indexed_png(path(".png"), pixels.data(), report_width, report_height));
  if (!screen.graphics()) {
    errno = 0;
    written(".txt", write_file(path(".txt"), screen_text(screen)));
  }
  if (!data) return saved;
  errno = 0;
  written(".csv", write_file(path(".csv"), csv_text(*data)));
#if LAB_XLSXWRITER
  errno = 0;
  const std::string why = write_workbook(path(".xlsx"), *data, about(program, local_time));
  written(".xlsx", why.empty(), why);
#endif
  if (data->plotted && !data->charts.empty()) {
    errno = 0;
    written(".svg", write_file(path(".svg"), figure_svg(*data)));
  }
  return saved;
}

}  // namespace con
