// The devices the run puts in front of the front end: the snapshots' and the report key's.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <utility>

#include "console/run/recording_device.h"
#include "console/run/report_key.h"
#include "support/files.h"

namespace con {
namespace {

// A front end with a Ctrl+Break typed and not taken yet.
class BreakTyped final : public Device {
 public:
  void present(const Screen&, bool) override {}
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds>) override { return {}; }
  void pause(double) override {}
  void play(const std::vector<Note>&) override {}
  double seconds_since_midnight() override { return 0; }
  bool take_break() override { return std::exchange(typed_, false); }

 private:
  bool typed_ = true;
};

TEST(FrontEndWrappers, ACtrlBreakTypedDuringAPauseReachesTheConsoleThroughThem) {
  RecordingDevice device(std::make_unique<ReportKeyDevice>(std::make_unique<BreakTyped>(), "t"),
                         std::nullopt, false);
  EXPECT_TRUE(device.take_break());
  EXPECT_FALSE(device.take_break());
}

// A front end on which F12 is pressed during every pause and tune, with a key queued before it.
class F12Meanwhile final : public Device {
 public:
  void present(const Screen&, bool) override {}
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds>) override {
    if (typed_.empty()) return {};
    const Key key = typed_.front();
    typed_.pop_front();
    return key;
  }
  void pause(double) override { press(); }
  void play(const std::vector<Note>&) override { press(); }
  double seconds_since_midnight() override { return 0; }
  std::size_t take_typed(bool (*which)(const Key&)) override {
    return std::erase_if(typed_, which);
  }

 private:
  void press() {
    typed_.push_back(char_key('a'));
    typed_.push_back(extended_key(scan::f12));
  }
  std::deque<Key> typed_;
};

TEST(FrontEndWrappers, TheReportKeyPressedDuringAPauseOrATuneSavesTheScreenShownThen) {
  const std::filesystem::path dir = e2e::fresh_dir();
  ReportKeyDevice device(std::make_unique<F12Meanwhile>(), "t", dir);
  Screen shown, next;
  shown.cell(1, 1).ch = 'P';
  next.cell(1, 1).ch = 'N';
  device.present(shown, true);
  device.pause(1);
  device.play({});
  device.present(next, true);
  // The keys typed with it stay for the program, in their order.
  EXPECT_EQ(device.next_key(std::nullopt), char_key('a'));
  EXPECT_EQ(device.next_key(std::nullopt), char_key('a'));
  EXPECT_EQ(device.next_key(std::nullopt), std::nullopt);
  int saved = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".txt") {
      ++saved;
      EXPECT_EQ(e2e::read_file(entry.path()).substr(0, 2), "P\n");
    }
  EXPECT_EQ(saved, 2);
}

}  // namespace
}  // namespace con
