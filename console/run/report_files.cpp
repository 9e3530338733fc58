/*
 * Saves one screen as a set of files that share a stem. save_report decides which extensions the
 * screen calls for, next_press scans the folder for the first number to try, and claim_files
 * creates the whole set under the first number that is free. Only then is each claimed handle
 * filled by the writer for its extension. The lists of extensions and of claimed handles run in
 * parallel, so their order must stay the same from claiming to writing.
 */
#include "report_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <system_error>

#include "console/data_table.h"
#include "console/platform/exclusive_file.h"
#include "console/utf8_path.h"
#include "report_figure.h"
#include "snapshot_files.h"
#if LAB_XLSXWRITER
#include "report_workbook.h"
#endif

namespace con {
namespace {

namespace fs = std::filesystem;

std::string stamp(const std::tm& t, const char* format) {
  char text[64];
  // strftime returns the length without the terminator, or 0 when the text does not fit in the
  // buffer, which gives an empty string.
  return std::string(text, std::strftime(text, sizeof text, format, &t));
}

// report_stem begins with this prefix and next_press looks for it, so a change to its form must
// suit both.
std::string second_prefix(std::string_view program, const std::tm& t) {
  return std::string(program) + "-" + stamp(t, "%Y%m%d-%H%M%S") + "-";
}

#if LAB_XLSXWRITER
// The labelled cells every workbook begins with: the program and when the screen was saved.
std::vector<Parameter> about(std::string_view program, const std::tm& t) {
  return {{"программа", std::string(program) + " " + LAB_VERSION, ""},
          {"сохранено", stamp(t, "%Y-%m-%d %H:%M:%S"), ""}};
}

// The workbook into `out`. The library writes only to a file it opens by name, so it writes a
// file of this run's own in the temporary folder (made new, in a folder where no one else can
// swap it), which is then copied into the claimed file.
std::string write_workbook_into(std::FILE* out, const DataTable& table,
                                const std::vector<Parameter>& about) {
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec);
  if (ec) return ec.message();
  fs::path temp;
  int error = EEXIST;
  // A taken name (EEXIST) draws another random one, up to 100 times; a different error ends the
  // loop at once and is reported below.
  for (int tries = 0; error == EEXIST && tries < 100; ++tries) {
    temp = folder / ("lab-workbook-" + std::to_string(std::random_device{}()) + ".xlsx");
    error = 0;
    // Closed at once: the file is there to hold the name, and the library opens it again by path.
    if (std::FILE* made = create_new(temp, error)) std::fclose(made);
  }
  if (error != 0) {
    std::fclose(out);
    return std::strerror(error);
  }
  std::string why = write_workbook(temp, table, about);
  if (why.empty()) {
    const std::optional<std::string> bytes = read_file(temp);
    if (!bytes) {
      std::fclose(out);
      why = "cannot read the workbook back";
    } else if (!write_file(out, *bytes)) {
      why = std::strerror(errno ? errno : EIO);
    }
  } else {
    std::fclose(out);
  }
  fs::remove(temp, ec);
  return why;
}
#endif

}  // namespace

ClaimedFiles claim_files(const fs::path& folder, const std::function<std::string(int)>& base_of,
                         int first, const std::vector<std::string_view>& extensions,
                         const std::vector<std::string_view>& absent) {
  ClaimedFiles claimed;
  for (int n = first;; ++n) {
    claimed.base = base_of(n);
    // A name of which any file is there is taken, a link to nothing too.
    bool taken = false;
    // These names are looked at but not created; one that exists makes the number taken, so that a
    // stem does not mix the files of two presses.
    for (std::string_view ext : absent) {
      std::error_code ec;
      taken = taken || fs::symlink_status(folder / (claimed.base + std::string(ext)), ec).type() !=
                           fs::file_type::not_found;
    }
    if (taken) continue;
    for (std::string_view ext : extensions) {
      const fs::path name = folder / (claimed.base + std::string(ext));
      int error = 0;
      if (std::FILE* file = create_new(name, error)) {
        claimed.files.push_back(file);
        continue;
      }
      // The name is someone's: the files made for it so far go, and the next name is tried.
      for (std::size_t i = 0; i < claimed.files.size(); ++i) {
        // files[i] was made for extensions[i], so the index gives the name to remove. Closing
        // comes first, since Windows may refuse to remove an open file.
        std::fclose(claimed.files[i]);
        std::error_code ec;
        fs::remove(folder / (claimed.base + std::string(extensions[i])), ec);
      }
      claimed.files.clear();
      // EEXIST moves on to the next number. Another error, such as a folder that cannot be
      // written, would likely come back for the next number too, so the search ends with files
      // empty and the error set.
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

std::string report_stem(std::string_view program, const std::tm& moment, int press,
                        std::string_view subject) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", press);
  std::string stem = second_prefix(program, moment) + number;
  if (!subject.empty()) stem += "-" + std::string(subject);
  return stem;
}

int next_press(const fs::path& folder, std::string_view program, const std::tm& moment) {
  const std::string prefix = second_prefix(program, moment);
  int highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // As UTF-8: another file's name need not fit the system's narrow encoding (Windows).
    const std::string name = utf8_from_path(it->path().filename());
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    int press = 0;
    std::size_t i = prefix.size();
    // The bound keeps press from overflowing: reading stops once it reaches 100000, and if more
    // digits follow, the test below rejects the name.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && press < 100000; ++i)
      press = press * 10 + (name[i] - '0');
    // With 07.png or 07-SUBJECT.csv after the prefix press is 7; a name with no digits there, or
    // with other text straight after them, does not count.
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

SavedReport save_report(const fs::path& folder, std::string_view program, const Screen& screen,
                        const std::tm& local_time) {
  const DataTable* data = screen.data.get();
  const bool figure = data && data->plotted && !data->charts.empty();
  // Each extension lands in one of the two lists. With the workbook built in, a text screen
  // without data makes .png and .txt while .csv, .xlsx and .svg must be absent; a graphics screen
  // with a plotted curve makes all but .txt.
  std::vector<std::string_view> extensions{".png"}, absent;
  (screen.graphics() ? absent : extensions).push_back(".txt");
  for (std::string_view ext : {".csv", ".xlsx"}) (data ? extensions : absent).push_back(ext);
#if !LAB_XLSXWRITER
  extensions.erase(std::remove(extensions.begin(), extensions.end(), ".xlsx"), extensions.end());
  if (data) absent.push_back(".xlsx");
#endif
  (figure ? extensions : absent).push_back(".svg");
  const std::string subject = data ? data->subject : std::string();
  ClaimedFiles claimed = claim_files(
      folder, [&](int press) { return report_stem(program, local_time, press, subject); },
      next_press(folder, program, local_time), extensions, absent);
  SavedReport saved;
  saved.base = claimed.base;
  // The list holds .png for every screen, so no files here means that the claim failed.
  if (claimed.files.empty()) {
    saved.error = claimed.failed + ": " + std::strerror(claimed.error ? claimed.error : EIO);
    return saved;
  }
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
    fs::remove(folder / name, ec);
  };
  const std::vector<std::uint8_t> pixels = report_pixels(screen);
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    std::FILE* file = claimed.files[i];
    const std::string_view ext = extensions[i];
    // Cleared for each file, so that the reason written() takes from errno is not left over from
    // an earlier one; if it is still 0 the message falls back to EIO.
    errno = 0;
    if (ext == ".png") {
      written(ext, write_indexed_png(file, pixels.data(), report_width, report_height));
    } else if (ext == ".txt") {
      written(ext, write_file(file, screen_text(screen)));
    } else if (ext == ".csv") {
      written(ext, write_file(file, csv_text(*data)));
    } else if (ext == ".svg") {
      written(ext, write_file(file, figure_svg(*data)));
    } else {
#if LAB_XLSXWRITER
      const std::string why = write_workbook_into(file, *data, about(program, local_time));
      written(ext, why.empty(), why);
#endif
    }
  }
  return saved;
}

}  // namespace con
