/*
 * Wraps another device and takes the report key out of its key stream: a press saves the screen
 * then shown and the wait goes on, while other keys pass through to the caller. present records
 * the screen that next_key and save_typed_meanwhile later save; hold_final_screen saves the one it
 * is given. All three end in save, which writes the files and tells the user the outcome.
 */
#include "report_key.h"

#include <cstdio>
#include <ctime>

#include "report_files.h"

namespace con {

ReportKeyDevice::ReportKeyDevice(std::unique_ptr<Device> inner, std::string program,
                                 std::filesystem::path folder)
    : inner_(std::move(inner)), program_(std::move(program)), folder_(std::move(folder)) {}

void ReportKeyDevice::present(const Screen& screen, bool wait_point) {
  shown_ = &screen;
  inner_->present(screen, wait_point);
}

std::optional<Key> ReportKeyDevice::next_key(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (;;) {
    std::optional<std::chrono::milliseconds> left = timeout;
    if (timeout) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      // Saving uses up the caller's time too: of 500 ms, 300 ms spent leave 200, and an overrun
      // waits 0 rather than a negative time.
      left = std::max(std::chrono::milliseconds(0), *timeout - spent);
    }
    const std::optional<Key> key = inner_->next_key(left);
    if (!key || !is_report_key(*key)) return key;
    if (shown_) save(*shown_);
  }
}

std::optional<Key> ReportKeyDevice::hold_final_screen(const Screen& screen) {
  for (;;) {
    const std::optional<Key> key = inner_->hold_final_screen(screen);
    if (!key || !is_report_key(*key)) return key;
    save(screen);
  }
}

void ReportKeyDevice::save_typed_meanwhile() {
  const std::size_t pressed = inner_->take_typed([](const Key& key) { return is_report_key(key); });
  for (std::size_t i = 0; i < pressed && shown_; ++i) save(*shown_);
}

void ReportKeyDevice::save(const Screen& shown) {
  const std::time_t now = std::time(nullptr);
  // The program reads the clock on one thread: localtime's shared result is safe.
  const std::tm local = *std::localtime(&now);
  const SavedReport saved = save_report(folder_, program_, shown, local);
  if (!saved.files.empty()) inner_->offer(saved.files);
  std::string list;
  // The first name stands whole and the others as what follows the stem, as in STEM.png .txt .csv.
  for (const std::string& file : saved.files)
    list += list.empty() ? file : " " + file.substr(saved.base.size());
  if (saved.error.empty()) {
    inner_->notify("Сохранено / saved: " + list);
    return;
  }
  std::fprintf(stderr, "%s: cannot save %s\n", program_.c_str(), saved.error.c_str());
  std::fflush(stderr);
  inner_->notify("Не сохранено / not saved: " + saved.error);
}

}  // namespace con
