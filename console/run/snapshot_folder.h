#pragma once
// The folder of --snapshots. A marker file of its own tells a folder of snapshots from any
// other: a new or empty folder is taken and marked, a marked one is emptied of the snapshots an
// earlier run left there, and any other folder is refused, so that no file of the user's is
// ever removed. Snapshots are numbered from 0001 in names of four digits, in every folder the
// same: a run writes at most 9999 of them. The marker stays locked while the run goes on, so a
// second run given the same folder is refused and the two never write the same numbers.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace con {

struct SnapshotFolderRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SnapshotFolder {
 public:
  static constexpr int most = 9999;
  // The name of the marker file.
  static constexpr const char* marker = ".lab-snapshots";

  // Takes the folder (created if missing) and marks it. Throws SnapshotFolderRefused, saying
  // why, when it holds other files, cannot be written or another run has it (named).
  explicit SnapshotFolder(std::filesystem::path dir);
  // Removes the snapshots of the earlier run (once nothing can refuse the run any more).
  // Throws SnapshotFolderRefused when one cannot be removed.
  void remove_former_snapshots();

  const std::filesystem::path& path() const { return dir_; }
  // The next snapshot's path without extension ("DIR/0001"); none past the last number.
  std::optional<std::filesystem::path> next();

 private:
  struct Marker;
  std::filesystem::path dir_;
  std::shared_ptr<Marker> marker_;             // open and locked for the run's time
  std::vector<std::filesystem::path> former_;  // the earlier run's snapshots
  int count_ = 0;
};

// Whether `name` is one a snapshot file has: four digits, then .txt, .attr or .png.
bool is_snapshot_name(const std::string& name);

}  // namespace con
