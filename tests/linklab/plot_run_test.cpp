// The plot screens: the curve's pixels against samples computed here, axes, captions, the
// cycling key hints, "+" and "-" redrawing in light grey, and Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "linklab_run.h"
#include "oracle.h"
#include "screen_texts.h"
#include "support/image.h"

namespace {

using namespace linklab_test;
using e2e::Image;

struct Region {
  int x0, y0, x1, y1;  // inclusive
  bool holds(Pixel p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Where the axes, their arrows and ticks, the captions and the hint rows stand: a curve pixel
// there may be covered.
const Region covered[] = {
    {20, 50, 20, 200},    {20, 200, 420, 200},  {414, 196, 420, 204},
    {16, 50, 24, 54},     {120, 199, 120, 203}, {220, 199, 220, 203},
    {320, 199, 320, 203}, {8, 28, 47, 41},  // "H(T0)" / "K(F0)", row 3 from column 2
    {424, 196, 439, 209},                   // "T0", row 15 column 54
    {0, 294, 639, 321},                     // the hints on rows 22 and 23
};

// Axes and captions can share the curve's colour, so expect_curve leaves these places out of both
// the expected and the found pixels.
bool is_covered(Pixel p) {
  for (const auto& r : covered)
    if (r.holds(p)) return true;
  return false;
}

// plot_points does not clip, so the points outside the 640 x 350 picture are dropped here.
bool on_screen(Pixel p) { return p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 350; }

// The picture shows exactly these curve points in `colour`, apart from the covered places.
void expect_curve(const Image& image, const std::vector<Pixel>& points, std::uint32_t colour,
                  const std::string& what) {
  // The size has to hold before the loops below read every pixel up to 639, 349.
  ASSERT_EQ(image.width, 640) << what;
  ASSERT_EQ(image.height, 350) << what;
  // Sets, because samples can share a pixel: the inertial amplitude plot advances 0.9 pixel a
  // sample.
  std::set<std::pair<int, int>> expected, found;
  for (Pixel p : points)
    if (on_screen(p) && !is_covered(p)) expected.insert({p.x, p.y});
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (image.at(x, y) == colour && !is_covered({x, y})) found.insert({x, y});
  EXPECT_EQ(found.size(), expected.size()) << what;
  // Equality works both ways: a missing point fails, and so does a stray pixel of this colour.
  EXPECT_TRUE(found == expected) << what;
  // The first and last points are checked even in covered places: a curve starting at (20, 200)
  // lies on the axes, which have the same colour. Rows from 294 on belong to the hints. `points`
  // must not be empty.
  for (Pixel p : {points.front(), points.back()}) {
    if (on_screen(p) && p.y < 294) {
      EXPECT_EQ(image.at(p.x, p.y), colour) << what << " " << p.x << "," << p.y;
    }
  }
}

void expect_axes(const Image& image, std::uint32_t colour, const std::string& what) {
  const Pixel axis_pixels[] = {{20, 50},   {20, 120},  {20, 200}, {200, 200}, {420, 200},
                               {415, 197}, {415, 203}, {17, 53},  {23, 53},   {120, 199},
                               {120, 203}, {220, 201}, {320, 203}};
  for (Pixel p : axis_pixels)
    EXPECT_EQ(image.at(p.x, p.y), colour) << what << " " << p.x << "," << p.y;
  // Black neighbours show that the axes are one pixel thick here and that the x axis stops at 420.
  EXPECT_EQ(image.at(19, 120), black) << what;
  EXPECT_EQ(image.at(200, 201), black) << what;
  EXPECT_EQ(image.at(421, 200), black) << what;
}

// Text cells are 8 x 14 pixels: row 15, column 54 starts at x = 53 * 8 = 424 and y = 14 * 14 =
// 196, which is where `covered` has its "T0" region. A caption moved in one place must move in the
// other.
void expect_captions(const std::vector<std::string>& text, bool amplitude,
                     const std::string& what) {
  EXPECT_EQ(row(text, 3), amplitude ? " K(F0)" : " H(T0)") << what;
  EXPECT_EQ(row(text, 15), std::string(53, ' ') + "T0") << what;
  EXPECT_EQ(row(text, 22), std::string(39, ' ') + trimmed(plot_hint_top)) << what;
  EXPECT_EQ(row(text, 23), std::string(39, ' ') + trimmed(plot_hint_bottom)) << what;
}

// The snapshots with a picture, in order.
std::vector<std::size_t> pictures(const LabRun& run) {
  // A shot counts as a picture when a .png lies beside it. The results are indexes into run.shots,
  // so the same number also serves text() and attr().
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < run.shots.size(); ++i)
    if (std::filesystem::exists(run.shots[i].string() + ".png")) found.push_back(i);
  return found;
}

std::string keys_to_link(const LinkCase& c, const std::vector<std::string>& typed) {
  std::string keys = to_menu;
  // Link values start at 0 and menu items at 1, so the loop presses Space link + 1 times: inertial
  // takes one, oscillating four.
  for (int i = 0; i <= c.link; ++i) keys += "{Space}";
  keys += "{Enter}";
  for (const auto& v : typed) keys += v + "{Enter}";
  return keys;
}

TEST(LinklabPlots, EachCurveMatchesItsSamples) {
  struct Case {
    LinkCase link;
    std::vector<std::string> typed;
    std::size_t step_points, amplitude_points;
    Pixel step_first, step_last;
    int amplitude_first_x;
  };
  // The counts follow from the sampling: 0 to 4 by 0.01 is 401 points, by 0.009 it is 445, and 0.1
  // to 4 by 0.01 is 391, starting at x = 100 * 0.1 + 20 = 30. The integrating link with k = 2 ends
  // at 8, ten pixels a unit, hence y = 200 - 80 = 120.
  const Case cases[] = {
      {{inertial, 1, 1}, {"1", "1"}, 401, 445, {20, 200}, {420, 102}, 20},
      {{real_differentiating, 1, 1}, {"1", "1"}, 401, 401, {20, 100}, {420, 198}, 20},
      {{integrating, 2}, {"2"}, 401, 391, {20, 200}, {420, 120}, 30},
      {{oscillating, 1, 1, 0.5f}, {"1", "1", "0.5"}, 401, 401, {20, 200}, {420, 119}, 20},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(link_titles[c.link.link]);
    // "x" closes the step table, Enter leaves the step plot for the frequency table, "x" closes
    // that, Enter leaves the amplitude plot for the menu and Esc ends the program.
    const LabRun run = run_linklab(keys_to_link(c.link, c.typed) + "x{Enter}x{Enter}{Esc}");
    EXPECT_EQ(run.result.status, 0) << what << run.result.err;
    const auto shots = pictures(run);
    ASSERT_EQ(shots.size(), 2u) << what;
    for (int plot = 0; plot < 2; ++plot) {
      const bool amplitude = plot == 1;
      const std::string name = what + (amplitude ? " amplitude" : " step");
      const auto points = plot_points(c.link, amplitude);
      EXPECT_EQ(points.size(), amplitude ? c.amplitude_points : c.step_points) << name;
      const Image image = e2e::snapshot_png(run.shots[shots[plot]]);
      expect_curve(image, points, white, name);
      expect_axes(image, white, name);
      expect_captions(run.text(shots[plot]), amplitude, name);
      // The first pass writes the hints in blue.
      EXPECT_EQ(run.attr(shots[plot])[21][39], 0x01) << name;
      // attr[21][39] is the first hint character on row 22; attr[2][1] is the caption's first
      // letter on row 3, in bright white.
      EXPECT_EQ(run.attr(shots[plot])[2][1], 0x0F) << name;
    }
    // These checks hold plot_points itself to the literal pixels in the table, so a mistake in the
    // oracle shows up even if the picture agrees with it.
    const auto step = plot_points(c.link, false), amplitude = plot_points(c.link, true);
    EXPECT_TRUE(step.front() == c.step_first)
        << what << " " << step.front().x << "," << step.front().y;
    EXPECT_TRUE(step.back() == c.step_last) << what << " " << step.back().x << "," << step.back().y;
    EXPECT_EQ(amplitude.front().x, c.amplitude_first_x) << what;
    EXPECT_EQ(amplitude.back().x, 420) << what;
  }
}

// y_scale after `presses` of "+" (positive) or "-" (negative), stored each time.
float scale_after(int presses) {
  // Each press rounds to float again, so the presses have to be replayed one by one; 1 + presses *
  // 0.1 could differ in the last bit.
  float scale = 1;
  for (int i = 0; i < std::abs(presses); ++i)
    scale = static_cast<float>(scale + (presses > 0 ? 0.1 : -0.1));
  return scale;
}

bool any_pixel(const Image& image, std::uint32_t colour) {
  for (std::uint32_t c : image.rgb)
    if (c == colour) return true;
  return false;
}

TEST(LinklabPlots, OtherKeysLeaveThePlotWhileTheHintsCycle) {
  const LinkCase c{inertial, 1, 1};
  const LabRun run = run_linklab(keys_to_link(c, {"1", "1"}) + "xab7{Up}{Enter}x{Enter}{Esc}");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  const auto shots = pictures(run);
  ASSERT_EQ(shots.size(), 6u);  // five polls on the step plot, one on the amplitude plot
  // The first poll and the four keys a, b, 7 and Up give five snapshots; the hint colour goes 1,
  // 2, 3 and starts over.
  const int colours[] = {1, 2, 3, 1, 2};
  const Image first = e2e::snapshot_png(run.shots[shots[0]]);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(run.attr(shots[i])[21][39], colours[i]) << i;
    EXPECT_EQ(run.attr(shots[i])[22][39], colours[i]) << i;
    const Image image = e2e::snapshot_png(run.shots[shots[i]]);
    // The first 294 * 640 pixels are the rows above the hints, which these keys must leave
    // untouched.
    EXPECT_TRUE(std::equal(image.rgb.begin(), image.rgb.begin() + 294 * 640, first.rgb.begin()))
        << i;
  }
}

TEST(LinklabPlots, PlusAndMinusRedrawInLightGreyAndEachPlotStartsAtScaleOne) {
  struct Case {
    LinkCase link;
    std::vector<std::string> typed;
    std::string keys;         // on the step plot
    std::vector<int> scales;  // presses so far, at each snapshot of the step plot
  };
  const Case cases[] = {
      {{inertial, 1, 1}, {"1", "1"}, "++", {0, 1, 2}},
      {{real_differentiating, 1, 1}, {"1", "1"}, "-+-", {0, -1, 0, -1}},
      {{oscillating, 1, 1, 0.5f},
       {"1", "1", "0.5"},
       "----------",
       {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10}},
      {{integrating, 2}, {"2"}, "-----------", {0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11}},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(link_titles[c.link.link]) + " " + c.keys;
    const LabRun run =
        run_linklab(keys_to_link(c.link, c.typed) + "x" + c.keys + "{Enter}x{Enter}{Esc}");
    EXPECT_EQ(run.result.status, 0) << what << run.result.err;
    const auto shots = pictures(run);
    // One picture for the first drawing, one for each "+" or "-", and one for the amplitude plot.
    ASSERT_EQ(shots.size(), c.scales.size() + 1) << what;
    for (std::size_t i = 0; i < c.scales.size(); ++i) {
      const Image image = e2e::snapshot_png(run.shots[shots[i]]);
      const std::uint32_t colour = i == 0 ? white : light_grey;
      const std::string name = what + " snapshot " + std::to_string(i);
      expect_curve(image, plot_points(c.link, false, scale_after(c.scales[i])), colour, name);
      expect_axes(image, colour, name);
      expect_captions(run.text(shots[i]), false, name);
      if (i > 0) {
        // expect_curve looks for a single colour, so remains of the first white drawing would slip
        // past it; this catches a redraw without clearing.
        EXPECT_FALSE(any_pixel(image, white)) << name;
      }
    }
    // Ten "-" from 1 lay the curve on the x axis; one more mirrors it below.
    if (c.scales.back() == -10) {
      for (Pixel p : plot_points(c.link, false, scale_after(-10))) EXPECT_EQ(p.y, 200) << what;
    }
    if (c.scales.back() == -11) {
      // At u = 4 the value is 8; with the scale near -0.1 and ten pixels a unit the last point
      // lands at 200 + 8 = 208.
      EXPECT_EQ(plot_points(c.link, false, scale_after(-11)).back().y, 208) << what;
    }
    const Image amplitude = e2e::snapshot_png(run.shots[shots.back()]);
    // plot_points uses its default scale of 1 here, so the presses made on the step plot must not
    // carry over, nor the grey.
    expect_curve(amplitude, plot_points(c.link, true), white, what + " amplitude");
  }
}

TEST(LinklabPlots, EscLeavesTheInvestigationForTheMenu) {
  const LinkCase c{real_differentiating, 1, 1};
  const std::string start = keys_to_link(c, {"1", "1"});
  struct Case {
    const char* what;
    std::string keys;
    std::size_t pictures;
    bool frequency_table;
  };
  const Case cases[] = {
      {"Esc on the step plot", "x{Esc}", 1, false},
      {"Esc on the amplitude plot", "x{Enter}x{Esc}", 2, true},
      {"Esc closing the step table", "{Esc}", 0, false},
      {"Esc closing the frequency table", "x{Enter}{Esc}", 1, true},
      {"Esc after other keys and a redraw", "x+a{Esc}", 3, false},
  };
  for (const auto& k : cases) {
    // The added Space proves that the menu still takes keys. Nothing ends the program after it,
    // hence the status 124 below.
    const LabRun run = run_linklab(start + k.keys + "{Space}");
    EXPECT_EQ(run.result.status, 124) << k.what << run.result.err;
    EXPECT_EQ(pictures(run).size(), k.pictures) << k.what;
    // The frequency table's title appears in a snapshot just when the run got past the step plot,
    // which separates the two halves of the investigation.
    EXPECT_EQ(e2e::find_snapshot(run.shots, trimmed(frequency_titles[1])).has_value(),
              k.frequency_table)
        << k.what;
    // The menu is back with the same item highlighted, and takes keys again.
    const std::size_t menu = run.shots.size() - 2;
    // The last shot follows the Space, so the one before it is the restored menu: item 2 on row 9,
    // attr[8]. The Space then moves the highlight to item 3, attr[10].
    EXPECT_EQ(row(run.text(menu), 9), std::string(14, ' ') + trimmed(menu_items[1])) << k.what;
    EXPECT_EQ(run.attr(menu)[8][14], 0x01) << k.what;
    EXPECT_EQ(run.attr(run.shots.size() - 1)[10][14], 0x01) << k.what;
  }
}

}  // namespace
