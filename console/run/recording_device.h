#pragma once
// A device in front of the real one that records snapshots at the program's waits and keeps the
// last screen shown, for --snapshots and --screen.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/device.h"
#include "console/devices/headless/transcript.h"
#include "snapshot_folder.h"

namespace con {

class RecordingDevice final : public Device {
 public:
  // With `min_interval` (interactive front ends), snapshots are at least that far apart: a
  // screen that changes at every poll (cycling hints) is recorded a few times a second. The
  // screen of a wait that is not a poll is always recorded, at the latest when the wait begins.
  RecordingDevice(std::unique_ptr<Device> inner, std::optional<SnapshotFolder> snapshots,
                  bool keep_last_screen,
                  std::optional<std::chrono::milliseconds> min_interval = std::nullopt);
  ~RecordingDevice() override { flush(); }

  void present(const Screen& screen, bool wait_point) override;
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (timeout)
      flush_if_due();
    else
      flush();
    return inner_->next_key(timeout);
  }
  void pause(double seconds) override {
    flush();
    inner_->pause(seconds);
  }
  void play(const std::vector<Note>& notes) override {
    flush();
    inner_->play(notes);
  }
  double seconds_since_midnight() override { return inner_->seconds_since_midnight(); }
  bool take_break() override { return inner_->take_break(); }
  bool has_graphics() const override { return inner_->has_graphics(); }
  void transcript(std::string_view text) override;
  void notify(std::string_view text) override { inner_->notify(text); }
  void explain_end(std::string_view text) override {
    if (inner_) inner_->explain_end(text);
  }
  void offer(const std::vector<std::string>& files) override { inner_->offer(files); }
  bool vanishes_at_end() const override { return inner_ && inner_->vanishes_at_end(); }
  std::optional<Key> hold_final_screen(const Screen& screen) override {
    flush();
    return inner_ ? inner_->hold_final_screen(screen) : std::nullopt;
  }
  bool leaves_screen_beside_stderr() const override {
    return inner_ && inner_->leaves_screen_beside_stderr();
  }

  // The cells of the last screen shown (kept when asked for; no pixels).
  const std::optional<Screen>& last_screen() const { return last_shown_; }
  // Keeps the plain transcript of the run for stdout, written once the front end is closed
  // (for a dialogue on a terminal whose stdout goes elsewhere: `profile | tee log`).
  void keep_transcript_for_stdout();
  // Ends the front end (restoring the terminal) before the last messages are written; a
  // snapshot still waiting is written first. Says why when some of the front end's output or
  // of the transcript kept for stdout could not be written (Device::finish).
  std::string close_inner();
  // Why some snapshots are missing; empty when every one was written.
  const std::string& snapshot_failure() const { return snapshot_failure_; }

 private:
  using Clock = std::chrono::steady_clock;

  void take_snapshot(const Screen& screen);
  void flush_if_due();
  void flush();
  void note_failure(const std::string& file, int error);

  std::unique_ptr<Device> inner_;
  std::optional<SnapshotFolder> folder_;
  bool keep_last_;
  std::optional<std::chrono::milliseconds> min_interval_;
  std::optional<Screen> last_snapshot_;
  std::optional<Screen> waiting_;  // a changed screen not yet recorded (min_interval only)
  Clock::time_point last_time_{};
  std::optional<Screen> last_shown_;
  std::string snapshot_failure_;
  std::optional<Transcript> transcript_;
  std::string transcript_text_;  // its complete lines, UTF-8
};

}  // namespace con
