#pragma once
// A device that shows nothing and gives no keys: for work on the screen model alone (drawing a
// picture into it, checking what it holds).
#include "device.h"

namespace con {

class NullDevice final : public Device {
 public:
  void present(const Screen&, bool) override {}
  std::optional<Key> next_key(std::optional<std::chrono::milliseconds>) override {
    return std::nullopt;
  }
  void pause(double) override {}
  void play(const std::vector<Note>&) override {}
  double seconds_since_midnight() override { return 0; }
};

}  // namespace con
