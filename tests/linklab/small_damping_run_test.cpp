// The oscillating link with no or very little damping: whole investigations headless, each step
// table checked against the link's exact response, never the error screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "linklab_run.h"
#include "oracle.h"
#include "screen_texts.h"

namespace {

using namespace linklab_test;

struct Damping {
  std::string t, d;  // as typed
};

// The exact step response of the link with k = 1: for d = 0 it is 1 - cos(tau / T).
double exact_step(double t, double d, double tau) {
  const double root = std::sqrt(1 - d * d);
  return 1 - std::exp(-d * tau / t) * std::sin(root / t * tau + std::atan2(root, d)) / root;
}

// The numbers behind "H(" and ")=" of a step table row.
std::pair<double, double> row_values(const std::string& text) {
  const double tau = std::strtod(text.c_str() + text.find("H(") + 2, nullptr);
  const double h = std::strtod(text.c_str() + text.find(")=") + 2, nullptr);
  return {tau, h};
}

TEST(OscillatingLinkRuns, UndampedAndBarelyDampedLinksShowTheirCurvesNotTheErrorScreen) {
  std::vector<Damping> cases;
  for (int i = 0; i <= 198; ++i) {  // T = 0.1, 0.15, ..., 10
    char t[16];
    std::snprintf(t, sizeof t, "%.2f", 0.1 + 0.05 * i);
    cases.push_back({t, "0"});
  }
  for (const char* t : {"0.25", "0.1", "1"}) cases.push_back({t, "1e-4"});

  // Item 4 for every case: the menu keeps its highlight after an investigation. "x" closes the
  // step table, Esc leaves the step plot.
  std::string keys = to_menu + "{Space}{Space}{Space}{Space}";
  for (const auto& c : cases) keys += "{Enter}1{Enter}" + c.t + "{Enter}" + c.d + "{Enter}x{Esc}";
  const LabRun run = run_linklab(keys + "{Esc}");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_FALSE(e2e::find_snapshot(run.shots, std::string(error_top)));

  std::size_t at = 0;
  for (const auto& c : cases) {
    const std::string what = "t=" + c.t + " d=" + c.d;
    const std::size_t step = run.find(trimmed(step_titles[oscillating]), at);
    ASSERT_LT(step, run.shots.size()) << what;
    const auto text = run.text(step);
    const double t = std::strtod(c.t.c_str(), nullptr), d = std::strtod(c.d.c_str(), nullptr);
    // Where 1/T is exact (T a power of two) omega T is 1 and phi0 its limit pi / 2: the curve
    // is right to single precision, plus for d > 0 about d for the phase taken at the limit.
    // Elsewhere 1 - omega^2 T^2 may keep a rounding-size positive remainder up to 2^-23, and
    // phi0 from it falls short of pi / 2 by up to its root, 3.5e-4.
    const bool exact_inverse = std::exp2(std::round(std::log2(t))) == t;
    const double tolerance = (exact_inverse ? 2e-6 : 3.5e-4) + 1.5 * d;
    for (int r = 2; r <= 21; ++r) {
      const auto [tau, h] = row_values(row(text, r));
      EXPECT_NEAR(h, exact_step(t, d, tau), tolerance) << what << ": " << row(text, r);
    }
    // The step plot follows.
    ASSERT_LT(step + 1, run.shots.size()) << what;
    EXPECT_TRUE(std::filesystem::exists(run.shots[step + 1].string() + ".png")) << what;
    EXPECT_EQ(row(run.text(step + 1), 3), " H(T0)") << what;
    at = step + 1;
  }
}

}  // namespace
