#include "recording_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace con {

RecordingDevice::RecordingDevice(std::unique_ptr<Device> inner,
                                 std::optional<SnapshotFolder> snapshots, bool keep_last_screen,
                                 std::optional<std::chrono::milliseconds> min_interval)
    : inner_(std::move(inner)),
      folder_(std::move(snapshots)),
      keep_last_(keep_last_screen),
      min_interval_(min_interval) {}

void RecordingDevice::present(const Screen& screen, bool wait_point) {
  if (keep_last_) {  // the text of the last screen, for --screen: its pixels are not needed
    if (!last_shown_) last_shown_.emplace();
    last_shown_->mode = screen.mode;
    last_shown_->cells = screen.cells;
  }
  const bool changed =
      wait_point && folder_ && !(last_snapshot_ && last_snapshot_->same_picture(screen));
  if (wait_point && folder_ && !changed) waiting_.reset();  // back to the picture recorded last
  const bool now = changed && (!min_interval_ || Clock::now() >= last_time_ + *min_interval_);
  if (changed && !now) waiting_ = screen;
  // The front end shows the screen first, so a snapshot file never runs ahead of the picture;
  // one is written also when the run ends there (a signal).
  try {
    if (inner_) inner_->present(screen, wait_point);
  } catch (...) {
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
  transcript_.emplace([this](const std::string& line) { transcript_text_ += line; });
}

std::string RecordingDevice::close_inner() {
  flush();
  std::string failure = inner_ ? inner_->finish() : std::string();
  inner_.reset();
  if (!transcript_) return failure;
  transcript_->finish();
  errno = 0;
  const bool written = std::fwrite(transcript_text_.data(), 1, transcript_text_.size(), stdout) ==
                           transcript_text_.size() &&
                       std::fflush(stdout) == 0;
  // A reader that went away (EPIPE) is no failure of the run's: it has what it wanted.
  if (!written && errno != EPIPE && failure.empty())
    failure = std::string("cannot write the dialogue to standard output: ") +
              std::strerror(errno ? errno : EIO);
  transcript_.reset();
  return failure;
}

}  // namespace con
