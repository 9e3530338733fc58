#pragma once
// Reads back what the speaker wrote through SDL's file audio driver (16-bit mono samples at
// 44100 Hz) as the tones in it: where each starts, how long it sounds, its frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace tones {

inline constexpr int sample_rate = 44100;

struct Tone {
  double onset = 0;      // seconds from the start of the file
  double length = 0;     // seconds of sound
  double frequency = 0;  // Hz, from the spacing of the rising edges
};

inline std::vector<Tone> read_tones(const std::filesystem::path& raw) {
  const std::string bytes = e2e::read_file(raw);
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  std::vector<Tone> found;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::vector<std::size_t> rising;
    for (; i < s.size() && s[i] != 0; ++i)
      if (i > start && s[i - 1] < 0 && s[i] > 0) rising.push_back(i);
    Tone t{static_cast<double>(start) / sample_rate, static_cast<double>(i - start) / sample_rate};
    if (rising.size() >= 2)
      t.frequency = (rising.size() - 1) * static_cast<double>(sample_rate) /
                    static_cast<double>(rising.back() - rising.front());
    found.push_back(t);
  }
  return found;
}

// Equal temperament from middle C (261.63 Hz, the C of octave 3); `semitones` above that C.
inline double pitch(int octave, int semitones) {
  return 261.6255653005986 * std::pow(2.0, octave - 3 + semitones / 12.0);
}

// The two tunes of the admission verdict: E D C in octave 0 as quarter notes (falling), C D E in
// octave 3 as eighths (rising).
struct TuneCase {
  const char* music;
  int octave;
  int semitones[3];
  double note_seconds;
};
inline constexpr TuneCase verdict_tunes[] = {
    {"o0l4EDC", 0, {4, 2, 0}, 0.5},
    {"o3l8CDE", 3, {0, 2, 4}, 0.25},
};

// The three notes of `tune` are heard from `first` on: their pitches, each sounding for most of
// its length and the next starting one length later.
inline void expect_tune(const std::vector<Tone>& heard, std::size_t first, const TuneCase& tune) {
  ASSERT_GE(heard.size(), first + 3) << tune.music;
  for (std::size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(std::string(tune.music) + " note " + std::to_string(n + 1));
    const Tone& tone = heard[first + n];
    const double expected = pitch(tune.octave, tune.semitones[n]);
    EXPECT_NEAR(tone.frequency, expected, expected * 0.005);
    EXPECT_GT(tone.length, 0.75 * tune.note_seconds);
    EXPECT_LE(tone.length, tune.note_seconds);
    if (n < 2) {
      EXPECT_NEAR(heard[first + n + 1].onset - tone.onset, tune.note_seconds, 0.001);
    }
  }
}

}  // namespace tones
