// The devices the run puts in front of the front end: the snapshots' and the report key's.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "console/run/recording_device.h"
#include "console/run/report_key.h"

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

}  // namespace
}  // namespace con
