#pragma once
// Tunes as square-wave tones. The audio device is opened when the first notes play, so a run
// without tunes opens none (and starts no audio thread); where no device can be opened, or the
// build has no SDL2, the notes pass in silence with the same timing.
#include <chrono>
#include <memory>
#include <vector>

#include "console/tune.h"

namespace con {

// Each note sounds for 7/8 of its length and is silent for the rest, so that repeated notes are
// heard apart.
inline constexpr double sounding_part = 7.0 / 8.0;

class Speaker {
 public:
  using Clock = std::chrono::steady_clock;

  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Starts the notes and returns at once, with the moment they will have sounded. A front end
  // with its own event loop waits for that moment itself.
  Clock::time_point start(const std::vector<Note>& notes);

  // Plays the notes and returns when they have sounded. A termination signal (signals.h) ends
  // the wait with ProgramExit.
  void play(const std::vector<Note>& notes);

  // Whether a real audio device is open (false before the first notes and when silent).
  bool sounding() const;

 private:
  struct Output;
  std::unique_ptr<Output> output_;
  bool open_failed_ = false;
};

}  // namespace con
