// The speaker: tunes written through SDL's file audio driver and measured, and the silent
// fallback where no audio device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/process.h"
#include "tones.h"

namespace {

const std::string play_music = PLAY_MUSIC_BIN;

TEST(Speaker, VerdictTunesSoundAsThreeSquareWaveNotesOfTheirPitchesAndLengths) {
  const auto dir = e2e::fresh_dir();
  const auto raw = dir / "audio.raw";
  e2e::RunOptions opts;
  opts.env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()};
  const auto r =
      e2e::run(play_music, {tones::verdict_tunes[0].music, tones::verdict_tunes[1].music}, opts);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "sounded\n");
  const auto heard = tones::read_tones(raw);
  ASSERT_EQ(heard.size(), 6u);
  for (int t = 0; t < 2; ++t) tones::expect_tune(heard, t * 3, tones::verdict_tunes[t]);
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

// ALSA, asked for a sound card that is not there, reports each step of its failing on stderr
// itself; none of it reaches the user, while the program's own line after the notes does.
TEST(Speaker, ALibraryThatFindsNoSoundCardKeepsQuiet) {
  e2e::RunOptions opts;
  opts.env = {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=lab_no_such_card"};
  const auto r = e2e::run(play_music, {"o3l8CDE"}, opts);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "silent\n");
  EXPECT_EQ(r.err, "play_music: played\n");
}

}  // namespace
