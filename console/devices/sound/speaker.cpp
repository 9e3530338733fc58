/*
 * Turns notes into 16-bit square-wave samples, queues them on an SDL audio device and works out
 * when they will have sounded. The device is opened at the first start() that has samples, and its
 * outcome is kept in output_ and open_failed_. Without a device the same sample count still gives
 * the end time, so a silent run keeps the tune's pace. play() is start() followed by a wait that a
 * termination signal can end.
 */
#include "speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/platform/signals.h"

#ifdef LAB_SDL2
#include "console/platform/library_chatter.h"
#include "sdl_library.h"
#endif

namespace con {
namespace {

constexpr int sample_rate = 44100;
constexpr std::int16_t amplitude = 6000;

// One channel of 16-bit samples for the notes: a square wave of each note's frequency.
std::vector<std::int16_t> square_wave(const std::vector<Note>& notes) {
  // Half a second makes 22050 samples, of which the first 19294 sound. A negative length counts as
  // zero, and a frequency of zero or less gives a rest of full length.
  std::vector<std::int16_t> samples;
  for (const Note& n : notes) {
    const auto total =
        static_cast<std::size_t>(std::lround(std::max(n.seconds, 0.0) * sample_rate));
    const auto tone = static_cast<std::size_t>(std::lround(total * sounding_part));
    for (std::size_t k = 0; k < total; ++k) {
      // The phase is worked out from k rather than summed up, so rounding does not build up over a
      // long note. At 441 Hz a cycle is 100 samples: 50 high, then 50 low.
      const double cycles = static_cast<double>(k) * n.frequency_hz / sample_rate;
      const bool high = cycles - std::floor(cycles) < 0.5;
      samples.push_back(k < tone && n.frequency_hz > 0 ? (high ? amplitude : -amplitude) : 0);
    }
  }
  return samples;
}

// The product is taken in 64 bits, as a 32-bit one would overflow after 2147 samples. 1024 samples
// give 23219 microseconds.
std::chrono::microseconds duration_of(std::size_t samples) {
  return std::chrono::microseconds(static_cast<std::int64_t>(samples) * 1000000 / sample_rate);
}

}  // namespace

#ifdef LAB_SDL2

struct Speaker::Output {
  const SdlLibrary& sdl;
  SDL_AudioDeviceID device = 0;
  std::chrono::microseconds buffer_time{0};

  explicit Output(const SdlLibrary& library) : sdl(library) {}
  ~Output() {
    QuietStderr quiet;
    if (device != 0) sdl.SDL_CloseAudioDevice(device);
    // An Output exists only after SDL_InitSubSystem succeeded, so this balances that call even
    // where no device was opened.
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Opens the default audio device, or returns nothing when there is none.
  static std::unique_ptr<Output> open() {
    const SdlLibrary* library = load_sdl();
    if (!library) return nullptr;
    // Set before SDL starts, so that SDL leaves the signal handlers of the run in place.
    library->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The back ends SDL tries in turn report each failure on stderr themselves.
    QuietStderr quiet;
    if (library->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto out = std::make_unique<Output>(*library);
    SDL_AudioSpec want{}, have{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    out->device = library->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    silence_alsa();
    if (out->device == 0) return nullptr;
    out->buffer_time = duration_of(have.samples);
    // SDL opens a device paused; nothing queued would play without this.
    library->SDL_PauseAudioDevice(out->device, 0);
    return out;
  }

  // Queues the samples; returns how long until they have all been played.
  std::chrono::microseconds queue(const std::vector<std::int16_t>& samples) {
    // Read before the new samples are added, so notes still waiting from an earlier start() are
    // counted once. The device's own buffer is no longer in this figure, hence buffer_time in the
    // sum.
    const std::size_t waiting = sdl.SDL_GetQueuedAudioSize(device) / sizeof(std::int16_t);
    if (!samples.empty() &&
        sdl.SDL_QueueAudio(device, samples.data(),
                           static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) != 0)
      return duration_of(samples.size());
    return duration_of(waiting + samples.size()) + buffer_time;
  }
};

#else

struct Speaker::Output {
  // output_ stays null in this build, so queue() is there only for start() to compile.
  static std::unique_ptr<Output> open() { return nullptr; }
  std::chrono::microseconds queue(const std::vector<std::int16_t>& samples) {
    return duration_of(samples.size());
  }
};

#endif

// Defined here, where Output is a complete type, as the unique_ptr needs that to destroy it.
Speaker::Speaker() = default;
Speaker::~Speaker() = default;

bool Speaker::sounding() const { return output_ != nullptr; }

Speaker::Clock::time_point Speaker::start(const std::vector<Note>& notes) {
  const auto now = Clock::now();
  const std::vector<std::int16_t> samples = square_wave(notes);
  if (samples.empty()) return now;
  if (!output_ && !open_failed_) {
    output_ = Output::open();
    // One failure is remembered for the life of the Speaker, so later tunes do not try the device
    // again.
    open_failed_ = output_ == nullptr;
  }
  if (!output_) return now + duration_of(samples.size());
  return now + output_->queue(samples);
}

void Speaker::play(const std::vector<Note>& notes) {
  const auto end = start(notes);
  for (;;) {
    check_termination();
    const auto now = Clock::now();
    if (now >= end) return;
    // Rounded up: with 0.4 ms left, rounding down would wait 0 ms and spin until the end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    wait_unless_ended(left);
  }
}

}  // namespace con
