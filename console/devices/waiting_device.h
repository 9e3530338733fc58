#pragma once
// A front end that really waits (terminal, window, Windows console): the keys of a script and
// then the keyboard's through the PC's keyboard buffer, the day clock in real time, notes on the
// speaker, a notice in a title. Each medium supplies only its wait: for a key, or only for time
// to pass while keys, its events and the notice's end are taken care of.
#include <chrono>
#include <optional>
#include <vector>

#include "console/device.h"
#include "console/devices/sound/speaker.h"
#include "day_clock.h"
#include "key_buffer.h"
#include "script_keys.h"
#include "title_notice.h"

namespace con {

// The first of the moments a wait must wake up at (its deadline, the end of a notice, the next
// frame), as a timeout for the system's wait.
class WakeUp {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WakeUp(std::optional<Clock::time_point> deadline) : at_(deadline) {}
  void sooner(Clock::time_point t) {
    if (!at_ || t < *at_) at_ = t;
  }
  void sooner(std::optional<Clock::time_point> t) {
    if (t) sooner(*t);
  }
  // Whole milliseconds from `now`, rounded up, at most a minute; no value: no moment to wake at.
  std::optional<int> milliseconds_from(Clock::time_point now) const;

 private:
  std::optional<Clock::time_point> at_;
};

class WaitingDevice : public Device {
 public:
  using Clock = std::chrono::steady_clock;

  std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) override {
    std::optional<Clock::time_point> deadline;
    if (timeout) deadline = Clock::now() + *timeout;
    wait(deadline, true);
    return keys_.take();
  }

  void pause(double seconds) override { wait(pause_end(seconds), false); }

  // The notes sound through the audio device when there is one (else they pass in silence);
  // meanwhile keys and events are handled as in a pause.
  void play(const std::vector<Note>& notes) override { wait(speaker_.start(notes), false); }

  double seconds_since_midnight() override { return clock_.seconds_since_midnight(); }

  bool take_break() override { return keys_.take_break(); }
  std::size_t take_typed(bool (*which)(const Key&)) override { return keys_.remove_typed(which); }

 protected:
  WaitingDevice(ScriptKeys typed_ahead, std::optional<double> clock_start)
      : keys_(std::move(typed_ahead)), clock_(clock_start, DayClock::Flow::real) {}

  // Waits until `deadline` (no value: without limit). With `for_key`, returns as soon as a key
  // waits in keys_; without, lets the time pass and keeps the keys typed meanwhile. A Ctrl+Break
  // ends either wait at once. Throws ProgramExit when the run is ended meanwhile. The medium is
  // looked at at least once, so keys already typed are taken even when the deadline has passed.
  void wait(std::optional<Clock::time_point> deadline, bool for_key);

  // Puts the title back once the notice's time is over (at a presentation).
  void end_notice_when_due() {
    if (notice_.over(Clock::now())) notice_over();
  }

  // What the medium does for a wait. take_events: what came apart from the keys (signals, a
  // resize, the window closed, Ctrl+Break from a control handler), before the keys are looked
  // at. do_what_is_due: the work whose moment has come (an image held back, a lone Esc); true
  // when it typed keys, which are then looked at first. sleep: sleeps until `wake` at the
  // latest, or until input comes, and takes it into keys_.
  virtual void take_events() {}
  virtual bool do_what_is_due() { return false; }
  virtual void sleep(WakeUp& wake, Clock::time_point now) = 0;
  // The title as it was before the notice.
  virtual void notice_over() = 0;
  // Keys the buffer had no room for: the PC beeps for each; one bell says it.
  virtual void ring_bell() {}

  KeyBuffer keys_;
  TitleNotice notice_;

 private:
  DayClock clock_;
  Speaker speaker_;
};

}  // namespace con
