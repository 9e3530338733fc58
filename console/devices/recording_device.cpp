/*
 * Passes each screen to the inner device and, at wait points, writes numbered snapshot files when
 * the picture differs from the last one recorded. With a minimum interval, a change that comes too
 * soon is held in waiting_, where a newer one replaces it, until flush_if_due or flush writes it.
 * close_inner comes last: it flushes, ends the front end and then prints the kept transcript.
 */
#include "recording_device.h"

#include <cstdio>

#include "snapshot_files.h"

namespace con {

RecordingDevice::RecordingDevice(std::unique_ptr<Device> inner,
                                 std::optional<std::filesystem::path> snapshot_dir,
                                 bool keep_last_screen,
                                 std::optional<std::chrono::milliseconds> min_interval)
    : inner_(std::move(inner)),
      dir_(std::move(snapshot_dir)),
      keep_last_(keep_last_screen),
      min_interval_(min_interval) {}

void RecordingDevice::present(const Screen& screen, bool wait_point) {
  if (keep_last_) {  // the text of the last screen, for --screen: its pixels are not needed
    if (!last_shown_) last_shown_.emplace();
    last_shown_->mode = screen.mode;
    last_shown_->cells = screen.cells;
  }
  const bool changed =
      wait_point && dir_ && !(last_snapshot_ && last_snapshot_->same_picture(screen));
  if (wait_point && dir_ && !changed) waiting_.reset();  // back to the picture recorded last
  // With an interval of 250 ms, a change 100 ms after the last snapshot is held, and one after 300
  // ms is written now.
  const bool now = changed && (!min_interval_ || Clock::now() >= last_time_ + *min_interval_);
  if (changed && !now) waiting_ = screen;
  // The front end shows the screen first, so a snapshot file never runs ahead of the picture;
  // one is written also when the run ends there (a signal).
  try {
    if (inner_) inner_->present(screen, wait_point);
  } catch (...) {
    // This screen is written before the exception goes on. take_snapshot empties waiting_, so the
    // flush below acts only when the picture was held.
    if (now) take_snapshot(screen);
    flush();
    throw;
  }
  if (now) take_snapshot(screen);
}

void RecordingDevice::flush_if_due() {
  if (waiting_ && Clock::now() >= last_time_ + *min_interval_) flush();
}

void RecordingDevice::flush() {
  if (!waiting_) return;
  const Screen screen = std::move(*waiting_);
  waiting_.reset();
  take_snapshot(screen);
}

void RecordingDevice::transcript(std::string_view text) {
  if (inner_) inner_->transcript(text);
  if (transcript_) transcript_->add(text);
}

void RecordingDevice::keep_transcript_for_stdout() {
  // Lines are gathered here and printed by close_inner, once the front end is gone. The callback
  // keeps `this`, so the device must not move.
  transcript_.emplace([this](const std::string& line) { transcript_text_ += line; });
}

void RecordingDevice::close_inner() {
  flush();
  inner_.reset();
  if (!transcript_) return;
  transcript_->finish();
  std::fwrite(transcript_text_.data(), 1, transcript_text_.size(), stdout);
  std::fflush(stdout);
  transcript_.reset();
}

void RecordingDevice::take_snapshot(const Screen& screen) {
  waiting_.reset();
  last_snapshot_ = screen;
  last_time_ = Clock::now();
  char name[16];
  std::snprintf(name, sizeof name, "%04d", ++count_);
  const std::filesystem::path base = *dir_ / name;
  if (!write_file(base.string() + ".txt", screen_text(screen))) snapshot_failed_ = true;
  if (!write_file(base.string() + ".attr", screen_attributes(screen))) snapshot_failed_ = true;
  if (screen.graphics() && !write_png(base.string() + ".png", screen)) snapshot_failed_ = true;
}

}  // namespace con
