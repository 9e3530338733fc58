// The web page's stand-in for the folder of --snapshots and the snapshots written in it: a page
// writes no snapshots.
#include "recording_device.h"
#include "snapshot_folder.h"

namespace con {

SnapshotFolder::SnapshotFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
  throw SnapshotFolderRefused("the web page writes no snapshots (--snapshots)");
}

void SnapshotFolder::remove_former_snapshots() {}

std::optional<std::filesystem::path> SnapshotFolder::next() { return std::nullopt; }

// Never reached: a page's run has no snapshot folder.
void RecordingDevice::take_snapshot(const Screen&) {}

void RecordingDevice::note_failure(const std::string&, int) {}

}  // namespace con
