// The link formulas: the oscillating link's phase on both sides of resonance, and the inputs
// that fail.
#include "linklab/link_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "console/errors.h"

namespace {

using linklab::LinkKind;
using linklab::LinkParameters;

constexpr double degrees = 180 / 3.14;
const double pi = std::acos(-1.0);

LinkParameters oscillating(float k, float t, float d) {
  return linklab::with_oscillation(LinkParameters{k, t, d});
}

float phase(const LinkParameters& p, float f) {
  return linklab::phase_response(LinkKind::oscillating, p, f);
}

// The phase as the principal value of the arctangent (valid while T w < 1).
float principal_phase(const LinkParameters& p, float f) {
  const double w = static_cast<float>(2 * 3.14 * f);
  return static_cast<float>(-std::atan((2.0 * p.d * p.t * w) / (1 - double(p.t) * p.t * w * w)) *
                            degrees);
}

// A frequency whose stored angular frequency is exactly `w`.
float frequency_for(float w) {
  float f = static_cast<float>(w / (2 * 3.14));
  while (static_cast<float>(2 * 3.14 * f) < w) f = std::nextafter(f, 1e30f);
  while (static_cast<float>(2 * 3.14 * f) > w) f = std::nextafter(f, 0.0f);
  EXPECT_EQ(static_cast<float>(2 * 3.14 * f), w);
  return f;
}

TEST(LinklabOscillatingPhase, BelowResonanceIsThePrincipalValue) {
  const auto p = oscillating(1, 1, 0.5f);
  for (float f : {0.0f, 0.01f, 0.05f, 0.1f, 0.15f}) {
    ASSERT_LT(p.t * 2 * 3.14 * f, 1);
    EXPECT_FLOAT_EQ(phase(p, f), principal_phase(p, f)) << f;
  }
  EXPECT_EQ(phase(p, 0), 0.0f);
}

TEST(LinklabOscillatingPhase, FallsOnPastResonanceTowardsMinus180) {
  const auto p = oscillating(1, 1, 0.5f);
  float previous = 0;
  for (float f = 0.01f; f < 40; f *= 1.3f) {
    const float phi = phase(p, f);
    EXPECT_LT(phi, previous) << f;
    EXPECT_GT(phi, -180 * pi / 3.14) << f;
    previous = phi;
  }
  EXPECT_NEAR(phase(p, 1e6f), -180 * pi / 3.14, 1e-3);
  // Past resonance it is the principal value moved by half a turn: f = 0.2 gives 65.34 - 180.09.
  EXPECT_NEAR(phase(p, 0.2f), principal_phase(p, 0.2f) - 180 * pi / 3.14, 1e-4);
  EXPECT_NEAR(principal_phase(p, 0.2f), 65.34, 0.005);
}

TEST(LinklabOscillatingPhase, ExactlyAtResonanceIsMinus90) {
  const float f = frequency_for(0.5f);  // T = 2: T*T*w*w == 1 exactly
  EXPECT_EQ(phase(oscillating(1, 2, 0.5f), f), static_cast<float>(-90 * pi / 3.14));
  EXPECT_EQ(phase(oscillating(1, 2, 0.1f), f), static_cast<float>(-90 * pi / 3.14));
}

TEST(LinklabOscillatingPhase, UndampedIsZeroThenMinus180AndNegativeZeroCountsAsZero) {
  // t = 1.1 leaves 1 - (T Omega)^2 just above zero, so phi0 exists with d = 0.
  for (float d : {0.0f, -0.0f}) {
    const auto p = oscillating(1, 1.1f, d);
    EXPECT_EQ(phase(p, 0), 0.0f);
    EXPECT_EQ(phase(p, 0.1f), 0.0f);
    EXPECT_EQ(phase(p, 0.2f), static_cast<float>(-180 * pi / 3.14));
    EXPECT_EQ(phase(p, 3.0f), static_cast<float>(-180 * pi / 3.14));
  }
  // A negative time constant makes the numerator -0 as well.
  const auto q = LinkParameters{1, -1.1f, 0, 1, 1};
  EXPECT_EQ(phase(q, 0.2f), static_cast<float>(-180 * pi / 3.14));
}

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const con::RuntimeError& e) {
    return e.number;
  }
  return 0;
}

TEST(LinklabLinkFailures, EachBadInputFailsWithItsError) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int error;
  };
  const Case cases[] = {
      {"|d| > 1", [] { oscillating(1, 1, 1.5f); }, 5},
      {"T = 0 in Omega", [] { oscillating(1, 0, 0.5f); }, 11},
      {"d = 1: 1 / (T Omega)",
       [] { linklab::step_response(LinkKind::oscillating, oscillating(1, 1, 1), 0); }, 11},
      {"d = 0 at resonance: 0/0", [] { phase(oscillating(1, 2, 0), frequency_for(0.5f)); }, 11},
      {"inertial T = 0",
       [] {
         linklab::step_response(LinkKind::inertial, {1, 0}, 0);
       },
       11},
      {"real differentiating T = 0",
       [] {
         linklab::step_response(LinkKind::real_differentiating, {1, 0}, 0);
       },
       11},
      {"integrating f = 0", [] { linklab::amplitude_response(LinkKind::integrating, {-1}, 0); },
       11},
      {"inertial T < 0 grows beyond single precision",
       [] {
         linklab::step_response(LinkKind::inertial, {1, -0.01f}, 1);
       },
       6},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.run), c.error) << c.what;
  EXPECT_EQ(error_of([] { oscillating(1, 1.1f, 0); }), 0);
  // Where 1 - (T Omega)^2 rounds to zero (T = 1) or below (T = 0.3, and d = 1e-4 with T = 0.25)
  // phi0 is the limit pi / 2 its arctangent reaches there.
  for (const auto& [t, d] : {std::pair{1.0f, 0.0f}, {0.3f, 0.0f}, {0.25f, 1e-4f}})
    EXPECT_EQ(oscillating(1, t, d).phi0, static_cast<float>(pi / 2)) << t << " " << d;
  EXPECT_EQ(error_of([] { linklab::step_response(LinkKind::inertial, {1, -0.01f}, 0.8f); }), 0);
}

}  // namespace
