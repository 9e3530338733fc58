#pragma once
// What libraries print on their own to stderr — SDL's audio and video back ends probing for a
// device, ALSA's configuration errors on a machine without a sound card — means nothing to the
// user and is dropped; the program's own messages still go out.
namespace con {

// While one lives, whatever is written to stderr is dropped (stderr writes to /dev/null).
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the stderr to go back to
};

// From now on ALSA reports its errors to no one (when ALSA is loaded at all); it would print
// them from the audio thread too, long after the device was opened.
void silence_alsa();

}  // namespace con
