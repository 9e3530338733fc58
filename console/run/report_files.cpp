#include "report_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "console/data_table.h"
#include "snapshot_files.h"

namespace con {
namespace {

constexpr std::string_view extensions[] = {".png", ".txt", ".csv"};

std::string free_base(const std::filesystem::path& folder, std::string_view program,
                      const std::tm& t) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const std::string stem = std::string(program) + stamp;
  for (int n = 1;; ++n) {
    const std::string base = n == 1 ? stem : stem + "-" + std::to_string(n);
    bool taken = false;
    for (std::string_view ext : extensions) {
      std::error_code ec;
      taken = taken || std::filesystem::exists(folder / (base + std::string(ext)), ec);
    }
    if (!taken || n == 1000) return base;
  }
}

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

SavedReport save_report(const std::filesystem::path& folder, std::string_view program,
                        const Screen& screen, const std::tm& local_time) {
  SavedReport saved;
  saved.base = free_base(folder, program, local_time);
  // A file that could not be written whole is not left behind.
  auto written = [&](std::string_view ext, bool ok) {
    const std::string name = saved.base + std::string(ext);
    if (ok) {
      saved.files.push_back(name);
      return;
    }
    if (saved.error.empty()) saved.error = name + ": " + std::strerror(errno ? errno : EIO);
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
  };
  const std::vector<std::uint8_t> pixels = report_pixels(screen);
  errno = 0;
  written(".png", write_indexed_png(folder / (saved.base + ".png"), pixels.data(), report_width,
                                    report_height));
  if (!screen.graphics()) {
    errno = 0;
    written(".txt", write_file(folder / (saved.base + ".txt"), screen_text(screen)));
  }
  if (screen.data) {
    errno = 0;
    written(".csv", write_file(folder / (saved.base + ".csv"), csv_text(*screen.data)));
  }
  return saved;
}

}  // namespace con
