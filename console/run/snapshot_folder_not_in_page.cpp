// The web page's stand-in for the folder of --snapshots: a page writes no snapshots.
#include "snapshot_folder.h"

namespace con {

SnapshotFolder::SnapshotFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
  throw SnapshotFolderRefused("the web page writes no snapshots (--snapshots)");
}

void SnapshotFolder::remove_former_snapshots() {}

std::optional<std::filesystem::path> SnapshotFolder::next() { return std::nullopt; }

}  // namespace con
