// The programs' key roads through the window: the step plot of linklab and the detector
// schematic shown as their headless PNG snapshots, a text screen of profile as the headless
// cells drawn through the font, and both verdicts' tunes from linklab's speaker.
#include <gtest/gtest.h>

#include <set>

#include "fixture.h"
#include "linklab_test/screen_texts.h"
#include "tones.h"

namespace {

using namespace window_test;

const std::string linklab = LINKLAB_BIN;
const std::string detector = DETECTOR_BIN;
const std::string profile = PROFILE_BIN;

// Row `row` (1-based) of a headless snapshot, to wait for the window run to show it too.
std::string row_of(const fs::path& base, int row) { return e2e::snapshot_text(base).at(row - 1); }

bool has_picture(const fs::path& base) { return fs::exists(base.string() + ".png"); }

// The instructor's road to the inertial link with k = 1 and t = 1, waiting at the step table;
// one more key opens the step plot, whose key hints change colour at every poll (1, 2, 3).
TEST_F(Window, LinklabStepPlotShowsItsHeadlessSnapshot) {
  env_ = {"LINKLAB_INSTRUCTOR_NAME=teacher"};
  const std::string to_table = "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}";
  const auto shots = headless(linklab, to_table + "xab", "headless");
  ASSERT_GE(shots.size(), 4u);
  const std::vector<fs::path> plot(shots.end() - 3, shots.end());
  std::vector<Image> hint_colours;
  for (const auto& shot : plot) {
    ASSERT_TRUE(has_picture(shot)) << shot;
    hint_colours.push_back(snapshot_picture(shot));
  }
  const fs::path table = shots.end()[-4];
  ASSERT_FALSE(has_picture(table));

  start(linklab, {"--keys=" + to_table}, row_of(table, 1));
  key("x");
  ASSERT_TRUE(wait_for_snapshot(row_of(plot[0], 3)));
  expect_window_shows(hint_colours, "the step plot");

  key("Escape");
  for (int i = 0; i < 4; ++i) key("space");  // to the last item of the menu, the way out
  key("Return");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
}

// The title page, Enter, the schematic read from shem.dat in the working directory.
TEST_F(Window, DetectorSchematicShowsItsHeadlessSnapshot) {
  fs::copy_file(DETECTOR_PICTURE, dir_ / "shem.dat");
  const auto shots = headless(detector, "{Enter}", "headless");
  ASSERT_EQ(shots.size(), 2u);
  ASSERT_TRUE(has_picture(shots[1]));

  start(detector, {}, row_of(shots[0], 3));
  key("Return");
  ASSERT_TRUE(wait_for_shots([&] { return window_shots().size() >= 2; }));
  expect_window_shows(snapshot_picture(shots[1]), "the schematic");

  e2e::run(close_window, {window_}, x_options());
  const auto r = finish();
  EXPECT_EQ(r.status, 255) << r.err;
}

// The count of elements typed from the keyboard, then the prompt for the first length: the text
// screen is the headless cells drawn through the font (the line input's cursor blinks over it,
// so the screenshot that matches is one with the cursor off).
TEST_F(Window, ProfileTextScreenShowsTheHeadlessCells) {
  const auto shots = headless(profile, "2{Enter}", "headless");
  ASSERT_EQ(shots.size(), 2u);
  ASSERT_FALSE(has_picture(shots[1]));

  start(profile, {}, row_of(shots[0], 2));
  type("2");
  key("Return");
  ASSERT_TRUE(wait_for_snapshot(row_of(shots[1], 3)));
  expect_window_shows(snapshot_picture(shots[1]), "the text screen");

  e2e::run(close_window, {window_}, x_options());
  const auto r = finish();
  EXPECT_EQ(r.status, 255) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "rezalt1"));
}

// A student answering 0 to all five questions is refused: the falling tune sounds through the
// window's speaker, three quarter notes E D C in the lowest octave.
TEST_F(Window, LinklabRefusalSoundsTheFallingTune) {
  const std::string keys = "{Enter}student{Enter}x0{Enter}0{Enter}0{Enter}0{Enter}0{Enter}";
  const auto shots = headless(linklab, keys, "headless");
  ASSERT_FALSE(shots.empty());
  const fs::path verdict = shots.back();

  start(linklab, {"--keys=" + keys}, row_of(verdict, 3));
  key("x");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  const auto heard = tones::read_tones(dir_ / "audio.raw");
  ASSERT_EQ(heard.size(), 3u);
  tones::expect_tune(heard, 0, tones::verdict_tunes[0]);
}

// The right answer of each question, as typed.
const std::string right_answers[20] = {"2", "1", "3", "3",    "2", "4", "2", "1", "2", "5",
                                       "3", "1", "4", "0.16", "2", "1", "1", "3", "2", "2"};

// The question (1 to 20) the window run shows last, read from its snapshots; 0 before any.
int question_shown(const fs::path& shots) {
  const auto all = e2e::snapshots(shots);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const auto text = e2e::snapshot_text(*it);
    for (int k = 1; k <= 20; ++k)
      if (text.size() > 1 && text[1] == linklab_test::question_first_lines[k - 1]) return k;
  }
  return 0;
}

// A student answering all five questions right is admitted: the rising tune, three eighth notes
// C D E in octave 3. The window's clock runs on from --clock in real time, so the draw is not
// known beforehand: each question is read from the run's own snapshot and answered as it comes.
TEST_F(Window, LinklabAdmissionSoundsTheRisingTune) {
  start(linklab, {"--keys={Enter}student{Enter}"}, std::string(linklab_test::introduction[0]));
  key("x");
  std::set<int> answered;  // the five questions drawn are all different
  for (int n = 0; n < 5; ++n) {
    int k = 0;
    wait_for_shots([&] {
      k = question_shown(dir_ / "shots");
      return k != 0 && !answered.contains(k);
    });
    ASSERT_TRUE(k != 0 && !answered.contains(k)) << "question " << n + 1 << " did not appear";
    answered.insert(k);
    type(right_answers[k - 1]);
    key("Return");
  }
  ASSERT_TRUE(wait_for_snapshot(std::string(linklab_test::admitted_count) + " 5 "));
  key("x");
  ASSERT_TRUE(wait_for_snapshot(std::string(linklab_test::menu_items[1])));
  key("Escape");
  const auto r = finish();
  EXPECT_EQ(r.status, 0) << r.err;
  const auto heard = tones::read_tones(dir_ / "audio.raw");
  ASSERT_EQ(heard.size(), 3u);
  tones::expect_tune(heard, 0, tones::verdict_tunes[1]);
}

}  // namespace
