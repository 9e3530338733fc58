#pragma once
// The report key: F12 (and Print Screen, which the window reports as F12) never reaches the
// program. It saves the screen in front of the user in the current folder (report_files.h),
// and the front end says for a moment what was saved; a file that cannot be written is named
// on stderr, and the program goes on.
#include <filesystem>
#include <memory>
#include <string>

#include "console/device.h"

namespace con {

class ReportKeyDevice final : public Device {
 public:
  ReportKeyDevice(std::unique_ptr<Device> inner, std::string program,
                  std::filesystem::path folder = ".");

  void present(const Screen& screen, bool wait_point) override;
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override;
  // The report key pressed during a pause or a tune saves the screen shown then, when it ends.
  void pause(double seconds) override {
    inner_->pause(seconds);
    save_typed_meanwhile();
  }
  void play(const std::vector<Note>& notes) override {
    inner_->play(notes);
    save_typed_meanwhile();
  }
  std::size_t take_typed(bool (*which)(const Key&)) override { return inner_->take_typed(which); }
  double seconds_since_midnight() override { return inner_->seconds_since_midnight(); }
  bool has_graphics() const override { return inner_->has_graphics(); }
  void transcript(std::string_view text) override { inner_->transcript(text); }
  void notify(std::string_view text) override { inner_->notify(text); }
  void explain_end(std::string_view text) override { inner_->explain_end(text); }
  void offer(const std::vector<std::string>& files) override { inner_->offer(files); }
  bool take_break() override { return inner_->take_break(); }
  bool vanishes_at_end() const override { return inner_->vanishes_at_end(); }
  // The report key saves the final screen too, and the screen stays.
  std::optional<Key> hold_final_screen(const Screen& screen) override;
  bool leaves_screen_beside_stderr() const override {
    return inner_->leaves_screen_beside_stderr();
  }
  std::string finish() override { return inner_->finish(); }

 private:
  void save(const Screen& shown);
  void save_typed_meanwhile();

  std::unique_ptr<Device> inner_;
  std::string program_;
  std::filesystem::path folder_;
  // The screen last presented: the console's own, which lives as long as the run and does not
  // change while the program waits for a key (it is presented again after each change).
  const Screen* shown_ = nullptr;
};

inline constexpr bool is_report_key(const Key& key) {
  return key.ch == 0 && key.scan == scan::f12 && !key.ctrl_break;
}

}  // namespace con
