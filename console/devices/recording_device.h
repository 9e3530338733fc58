#pragma once
// A device in front of the real one that records snapshots at the program's waits and keeps the
// last screen shown, for --snapshots and --screen.
#include <filesystem>
#include <memory>
#include <optional>

#include "../device.h"

namespace con {

class RecordingDevice final : public Device {
 public:
  RecordingDevice(std::unique_ptr<Device> inner, std::optional<std::filesystem::path> snapshot_dir,
                  bool keep_last_screen);

  void present(const Screen& screen, bool wait_point) override;
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    return inner_->next_key(timeout);
  }
  void pause(double seconds) override { inner_->pause(seconds); }
  void play(const std::vector<Note>& notes) override { inner_->play(notes); }
  double seconds_since_midnight() override { return inner_->seconds_since_midnight(); }
  bool take_break() override { return inner_->take_break(); }
  bool has_graphics() const override { return inner_->has_graphics(); }
  void transcript(std::string_view text) override { inner_->transcript(text); }

  // The cells of the last screen shown (kept when asked for; no pixels).
  const std::optional<Screen>& last_screen() const { return last_shown_; }
  // Ends the front end (restoring the terminal) before the last messages are written.
  void close_inner() { inner_.reset(); }
  bool snapshot_failed() const { return snapshot_failed_; }

 private:
  void take_snapshot(const Screen& screen);

  std::unique_ptr<Device> inner_;
  std::optional<std::filesystem::path> dir_;
  bool keep_last_;
  std::optional<Screen> last_snapshot_;
  std::optional<Screen> last_shown_;
  int count_ = 0;
  bool snapshot_failed_ = false;
};

}  // namespace con
