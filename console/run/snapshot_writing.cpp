// The snapshots a RecordingDevice writes into the folder of --snapshots: the text, the
// attributes and, on the graphics screen, the picture of each.
#include <cerrno>
#include <cstring>

#include "console/utf8_path.h"
#include "recording_device.h"
#include "snapshot_files.h"

namespace con {

void RecordingDevice::take_snapshot(const Screen& screen) {
  waiting_.reset();
  last_snapshot_ = screen;
  last_time_ = Clock::now();
  const auto base = folder_->next();
  if (!base) {
    if (snapshot_failure_.empty())
      snapshot_failure_ = "the snapshots stopped at " + std::to_string(SnapshotFolder::most) +
                          ", the most a run writes";
    return;
  }
  // File names as UTF-8 text, which a folder of any name keeps on every system.
  const std::string stem = utf8_from_path(*base);
  const std::string txt = stem + ".txt", attr = stem + ".attr", png = stem + ".png";
  if (!write_file(path_from_utf8(txt), screen_text(screen))) note_failure(txt, errno);
  if (!write_file(path_from_utf8(attr), screen_attributes(screen))) note_failure(attr, errno);
  if (screen.graphics() && !write_png(path_from_utf8(png), screen)) note_failure(png, errno);
}

void RecordingDevice::note_failure(const std::string& file, int error) {
  if (snapshot_failure_.empty())
    snapshot_failure_ = "cannot write the snapshot " + file + ": " + std::strerror(error) +
                        "; snapshots are missing";
}

}  // namespace con
