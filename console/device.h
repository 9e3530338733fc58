#pragma once
// What a front end provides to the console: show the screen, give keys, play notes, tell time.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key.h"
#include "screen.h"
#include "tune.h"

namespace con {

class Device {
 public:
  virtual ~Device() = default;

  // Shows the screen as it stands. `wait_point` is true once per wait of the program (a key
  // read, the start of a line input, a poll, a delay, a tune): the moments snapshots record.
  virtual void present(const Screen& screen, bool wait_point) = 0;

  // The next key, waiting at most `timeout` (no value: without limit); no value when none came.
  // Throws ProgramExit when the input ran out or the run was ended (signal, window closed).
  virtual std::optional<Key> next_key(std::optional<std::chrono::milliseconds> timeout) = 0;

  // Waits `seconds` (a virtual clock may just advance); keys typed meanwhile stay queued.
  virtual void pause(double seconds) = 0;

  // Plays the notes and returns when they have sounded (or their time has passed).
  virtual void play(const std::vector<Note>& notes) = 0;

  // The time of day in seconds since midnight.
  virtual double seconds_since_midnight() = 0;

  // Ctrl+Break typed on the keyboard, taken out of the keys at once: true at the first call after
  // it came, however many keys wait before it. The console ends the run there, at its next screen
  // operation. A pause or a tune it comes in ends early.
  virtual bool take_break() { return false; }

  // Takes the keys typed on the keyboard and still queued (a script's not) for which `which`
  // holds out of the queue, the others left in their order; how many there were. After a pause
  // or a tune, the keys typed during it.
  virtual std::size_t take_typed(bool (*which)(const Key&)) {
    (void)which;
    return 0;
  }

  // Whether the 640 x 350 graphics screen can be shown.
  virtual bool has_graphics() const { return true; }

  // Text as it is written, in CP866, '\n' for a line end (for the plain transcript of filter
  // use); most devices ignore it.
  virtual void transcript(std::string_view) {}

  // Says for a moment, beside the PC's screen (in the terminal's or the window's title), what
  // the front end just did; UTF-8. Devices without such a place ignore it.
  virtual void notify(std::string_view) {}

  // Says why the run ended (the line after a run-time error's report, UTF-8), beside the PC's
  // screen for as long as the last screen is shown: in the window's title while it holds the
  // report, in the console's title. Devices without such a place ignore it.
  virtual void explain_end(std::string_view) {}

  // Files just written for the user into the current folder (the report key's), by name. A
  // front end whose user cannot reach that folder (the web page) offers them as downloads.
  virtual void offer(const std::vector<std::string>&) {}

  // Whether the picture goes with the front end when the run ends (a window): a run that ends
  // with a report then shows it there and holds it with hold_final_screen.
  virtual bool vanishes_at_end() const { return false; }
  // Shows `screen` until the user dismisses it: a key pressed from now on, or the window
  // closed. Keys typed before are dropped. Returns the key (none: closed, or nothing held).
  virtual std::optional<Key> hold_final_screen(const Screen&) { return std::nullopt; }

  // Whether the last screen stays readable, once the run is over, where stderr is read (the
  // terminal stderr writes to): a report on it then need not be written there again.
  virtual bool leaves_screen_beside_stderr() const { return false; }

  // The end of the run, once, before the device goes: what it still holds is written out (the
  // last line of a transcript). Says why when some of its output could not be written.
  virtual std::string finish() { return {}; }
};

}  // namespace con
