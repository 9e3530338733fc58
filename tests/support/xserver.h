#pragma once
// A private X server (Xvfb) for the tests of one suite, on a free display number it picks itself
// (-displayfd), whatever other servers hold.
#include <sys/types.h>

#include <string>

namespace e2e {

class Xserver {
 public:
  Xserver() = default;
  ~Xserver() { stop(); }
  Xserver(const Xserver&) = delete;
  Xserver& operator=(const Xserver&) = delete;

  // Starts it with a screen of the given size ("1280x1024x24"); empty when it runs, else why it
  // does not.
  std::string start(const std::string& screen);
  void stop();
  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace e2e
