#pragma once
// The snapshot files a run leaves (NNNN.txt, NNNN.attr, NNNN.png), read back, and a wait for
// new ones while a run is going on.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The numbered snapshot files of a directory, in order, without extension: ".../0001", ...
std::vector<std::filesystem::path> snapshots(const std::filesystem::path& dir);
// The 25 text lines of snapshot `base` (".txt" added).
std::vector<std::string> snapshot_text(const std::filesystem::path& base);
// The 25 x 80 attribute bytes of snapshot `base` (".attr" added), [row][col] 0-based.
std::vector<std::vector<int>> snapshot_attr(const std::filesystem::path& base);
// The first snapshot whose text contains `needle` (from snapshot index `from` on), if any.
std::optional<std::size_t> find_snapshot(const std::vector<std::filesystem::path>& shots,
                                         const std::string& needle, std::size_t from = 0);

// Waits until `done` holds, testing it at the start and each time a file in `dir` (created if
// missing) has been written and closed; false when `limit` passed first.
bool wait_for_files(const std::filesystem::path& dir, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace e2e
