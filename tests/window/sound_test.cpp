// The speaker: tunes written through SDL's file audio driver and measured, and the silent
// fallback where no audio device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/e2e.h"
#include "tones.h"

namespace {

const std::string play_music = PLAY_MUSIC_BIN;

// The two tunes of the admission verdict: E D C in octave 0 as quarter notes (falling), C D E in
// octave 3 as eighths (rising).
struct TuneCase {
  const char* music;
  int octave;
  int semitones[3];
  double note_seconds;
};
constexpr TuneCase verdict_tunes[] = {
    {"o0l4EDC", 0, {4, 2, 0}, 0.5},
    {"o3l8CDE", 3, {0, 2, 4}, 0.25},
};

TEST(Speaker, VerdictTunesSoundAsThreeSquareWaveNotesOfTheirPitchesAndLengths) {
  const auto dir = e2e::fresh_dir();
  const auto raw = dir / "audio.raw";
  e2e::RunOptions opts;
  opts.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()};
  const auto r = e2e::run(play_music, {verdict_tunes[0].music, verdict_tunes[1].music}, opts);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sounded\n");
  const auto heard = tones::read_tones(raw);
  ASSERT_EQ(heard.size(), 6u);
  for (int t = 0; t < 2; ++t) {
    const TuneCase& tune = verdict_tunes[t];
    for (int n = 0; n < 3; ++n) {
      SCOPED_TRACE(std::string(tune.music) + " note " + std::to_string(n + 1));
      const tones::Tone& tone = heard[t * 3 + n];
      const double expected = tones::pitch(tune.octave, tune.semitones[n]);
      EXPECT_NEAR(tone.frequency, expected, expected * 0.005);
      // A note sounds for most of its length and the next starts one length later.
      EXPECT_GT(tone.length, 0.75 * tune.note_seconds);
      EXPECT_LE(tone.length, tune.note_seconds);
      if (n < 2) {
        EXPECT_NEAR(heard[t * 3 + n + 1].onset - tone.onset, tune.note_seconds, 0.001);
      }
    }
  }
  EXPECT_GT(heard[0].frequency, heard[1].frequency);
  EXPECT_GT(heard[1].frequency, heard[2].frequency);
  EXPECT_LT(heard[3].frequency, heard[4].frequency);
  EXPECT_LT(heard[4].frequency, heard[5].frequency);
}

TEST(Speaker, WithoutAnAudioDeviceTheNotesPassSilentlyInTheirTime) {
  e2e::RunOptions opts;
  opts.env = {"SDL_AUDIODRIVER=no-such-driver"};
  const auto start = std::chrono::steady_clock::now();
  const auto r = e2e::run(play_music, {"o0l4EDC", "o3l8CDE"}, opts);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "silent\n");
  EXPECT_GE(took.count(), 3 * 0.5 + 3 * 0.25);
}

}  // namespace
