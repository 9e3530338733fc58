/*
 * Reads numbered snapshot files back as paths, text lines or attribute rows, and waits on a
 * directory while another process fills it. The paths from snapshots() carry no extension, and
 * each reader adds the one it needs, so one base serves both the text and the attributes.
 */
#include "snapshots.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "files.h"

namespace e2e {
namespace fs = std::filesystem;

std::vector<fs::path> snapshots(const fs::path& dir) {
  std::vector<fs::path> shots;
  std::error_code error;
  // With the error code overload a missing directory gives an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(dir, error))
    if (entry.path().extension() == ".txt") shots.push_back(dir / entry.path().stem());
  // Directory order is unspecified; zero-padded numbers sort correctly as text.
  std::sort(shots.begin(), shots.end());
  return shots;
}

std::vector<std::string> snapshot_text(const fs::path& base) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(base.string() + ".txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::vector<int>> snapshot_attr(const fs::path& base) {
  std::vector<std::vector<int>> rows;
  std::istringstream in(read_file(base.string() + ".attr"));
  for (std::string line; std::getline(in, line);) {
    std::vector<int> row;
    std::istringstream cells(line);
    // Cells are hex separated by blanks: "1f" becomes 31.
    for (std::string hex; cells >> hex;) row.push_back(std::stoi(hex, nullptr, 16));
    rows.push_back(row);
  }
  return rows;
}

std::optional<std::size_t> find_snapshot(const std::vector<fs::path>& shots,
                                         const std::string& needle, std::size_t from) {
  for (std::size_t i = from; i < shots.size(); ++i)
    if (read_file(shots[i].string() + ".txt").find(needle) != std::string::npos) return i;
  return std::nullopt;
}

bool wait_for_files(const fs::path& dir, const std::function<bool()>& done,
                    std::chrono::milliseconds limit) {
  fs::create_directories(dir);
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // The watch is set before the first done() call, so a file finished between the two still wakes
  // the poll.
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    if (watch >= 0) close(watch);
    // Without inotify the condition is tested once, with no waiting.
    return done();
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool reached = done();
  while (!reached) {
    // Rounded up, so 0.4 ms left polls for 1 ms; rounding down would give 0 and end the wait
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char events[4096];
    // Empties the queue, or the next poll would return at once for old events; the non-blocking
    // descriptor ends the loop.
    while (read(watch, events, sizeof events) > 0) {
    }
    reached = done();
  }
  close(watch);
  return reached;
}

}  // namespace e2e
