#include "recording_device.h"

#include <cstdio>
#include <fstream>

#include "snapshot_files.h"

namespace con {

RecordingDevice::RecordingDevice(std::unique_ptr<Device> inner,
                                 std::optional<std::filesystem::path> snapshot_dir,
                                 bool keep_last_screen)
    : inner_(std::move(inner)), dir_(std::move(snapshot_dir)), keep_last_(keep_last_screen) {}

void RecordingDevice::present(const Screen& screen, bool wait_point) {
  if (keep_last_) last_shown_ = screen;
  if (wait_point && dir_ && !(last_snapshot_ && last_snapshot_->same_picture(screen)))
    take_snapshot(screen);
  if (inner_) inner_->present(screen, wait_point);
}

void RecordingDevice::take_snapshot(const Screen& screen) {
  last_snapshot_ = screen;
  char name[16];
  std::snprintf(name, sizeof name, "%04d", ++count_);
  const std::filesystem::path base = *dir_ / name;
  std::ofstream(base.string() + ".txt", std::ios::binary) << screen_text(screen);
  std::ofstream attr(base.string() + ".attr", std::ios::binary);
  attr << screen_attributes(screen);
  if (!attr) snapshot_failed_ = true;
  if (screen.graphics() && !write_png(base.string() + ".png", screen)) snapshot_failed_ = true;
}

}  // namespace con
