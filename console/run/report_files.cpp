#include "report_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "console/data_table.h"
#include "console/platform/exclusive_file.h"
#include "snapshot_files.h"

namespace con {
namespace {

std::string stem_for(std::string_view program, const std::tm& t) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return std::string(program) + stamp;
}

}  // namespace

ClaimedFiles claim_files(const std::filesystem::path& folder, const std::string& stem,
                         const std::vector<std::string_view>& extensions,
                         const std::vector<std::string_view>& absent) {
  ClaimedFiles claimed;
  for (unsigned long long n = 1;; ++n) {
    claimed.base = n == 1 ? stem : stem + "-" + std::to_string(n);
    // A name of which any file is there is taken, a link to nothing too.
    bool taken = false;
    for (std::string_view ext : absent) {
      std::error_code ec;
      taken =
          taken ||
          std::filesystem::symlink_status(folder / (claimed.base + std::string(ext)), ec).type() !=
              std::filesystem::file_type::not_found;
    }
    if (taken) continue;
    for (std::string_view ext : extensions) {
      const std::filesystem::path name = folder / (claimed.base + std::string(ext));
      int error = 0;
      if (std::FILE* file = create_new(name, error)) {
        claimed.files.push_back(file);
        continue;
      }
      // The name is someone's: the files made for it so far go, and the next name is tried.
      for (std::size_t i = 0; i < claimed.files.size(); ++i) {
        std::fclose(claimed.files[i]);
        std::error_code ec;
        std::filesystem::remove(folder / (claimed.base + std::string(extensions[i])), ec);
      }
      claimed.files.clear();
      if (error != EEXIST) {
        claimed.error = error;
        claimed.failed = claimed.base + std::string(ext);
        return claimed;
      }
      taken = true;
      break;
    }
    if (!taken) return claimed;
  }
}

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
  std::vector<std::string_view> extensions{".png"}, absent;
  (screen.graphics() ? absent : extensions).push_back(".txt");
  (screen.data ? extensions : absent).push_back(".csv");
  ClaimedFiles claimed = claim_files(folder, stem_for(program, local_time), extensions, absent);
  SavedReport saved;
  saved.base = claimed.base;
  if (claimed.files.empty()) {
    saved.error = claimed.failed + ": " + std::strerror(claimed.error ? claimed.error : EIO);
    return saved;
  }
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
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    std::FILE* file = claimed.files[i];
    errno = 0;
    if (extensions[i] == ".png")
      written(".png", write_indexed_png(file, pixels.data(), report_width, report_height));
    else if (extensions[i] == ".txt")
      written(".txt", write_file(file, screen_text(screen)));
    else
      written(".csv", write_file(file, csv_text(*screen.data)));
  }
  return saved;
}

}  // namespace con
