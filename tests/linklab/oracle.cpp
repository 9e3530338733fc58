/*
 * Computes the step, amplitude and phase responses of four links and turns them into the table
 * rows and plot pixels that linklab should show. Formulas run in double and are narrowed to float
 * on return, while the loop arguments are themselves kept in float, so rounding builds up from
 * sample to sample and is part of the expected result. The row builders pass the values through
 * seven_digits; plot_points takes them straight to pixel positions.
 */
#include "oracle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace linklab_test {
namespace {

// Used both for omega and for degrees, so 180 / 3.14 gives 57.3248 degrees a radian instead of
// 57.2958. Putting the exact pi here would change printed digits.
constexpr double pi_in_program = 3.14;

float omega_of(float f) { return static_cast<float>(2.0 * pi_in_program * f); }

// Damped frequency and initial phase of the oscillating link.
void oscillation(const LinkCase& c, float& omega, float& phi0) {
  // d must stay below 1: at 1 omega is 0 and step_value divides by it, above 1 the root is NaN.
  omega = static_cast<float>(std::sqrt(1.0 - double(c.d) * c.d) * (1.0 / c.t));
  const double tw = double(c.t) * omega;
  const double radicand = 1.0 - tw * tw;
  // This is the arcsine of tw written with atan: d = 0.5 and T = 1 give omega 0.866, radicand 0.25
  // and phi0 = atan(1.732) = 1.047. With d = 0, tw is 1 or a rounding error away from it, so a
  // radicand of 0 or less takes the limit pi / 2.
  phi0 = static_cast<float>(radicand > 0 ? std::atan(tw / std::sqrt(radicand)) : std::acos(0.0));
}

}  // namespace

std::string seven_digits(float value) {
  if (value == 0) return " 0 ";
  std::string out = value < 0 ? "-" : " ";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(double(value)));
  // The buffer reads like 3.330000e-01: one digit, the point, six decimals, then the exponent from
  // position 9. For 0.333 the digits become 333 and the exponent -1.
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 6);
  const int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int before_point = exponent + 1;
  // Whole numbers of up to seven places: 20 has the digit 2 and two places before the point, so
  // one zero is added. 1e7 needs eight places and goes to the E form.
  if (n <= before_point && before_point <= 7) {
    out += digits + std::string(before_point - n, '0');
  } else if (n > before_point && n - before_point <= 7) {
    // At most seven decimals, without a zero before the point: 0.0125 prints as .0125, while
    // 0.000012345 would need nine and prints as 1.2345E-05.
    if (before_point > 0)
      out += digits.substr(0, before_point) + "." + digits.substr(before_point);
    else
      out += "." + std::string(-before_point, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += buf;
  }
  return out + " ";
}

float step_value(const LinkCase& c, float tau) {
  const double k = c.k, t = c.t;
  switch (c.link) {
    case inertial:
      return static_cast<float>(k * (1 - std::exp(-tau / t)));
    case real_differentiating:
      return static_cast<float>(std::exp(-tau / t) * (k / t));
    case integrating:
      return static_cast<float>(tau * k);
    case oscillating: {
      float omega, phi0;
      oscillation(c, omega, phi0);
      // At tau = 0 the sine of phi0 equals t * omega, so the curve starts at 0.
      return static_cast<float>(k * (1 - std::exp(-c.d * double(tau) / t) * (1 / (t * omega)) *
                                             std::sin(omega * double(tau) + phi0)));
    }
  }
  return 0;
}

float amplitude_value(const LinkCase& c, float f) {
  const double k = c.k, t = c.t, w = omega_of(f);
  const double tw2 = t * t * w * w;
  switch (c.link) {
    case inertial:
      return static_cast<float>(k / std::sqrt(tw2 + 1));
    case real_differentiating:
      return static_cast<float>(k * w / std::sqrt(tw2 + 1));
    case integrating:
      // Infinite at f = 0, which is why the table and the plot of this link start at 0.1.
      return static_cast<float>(k / w);
    case oscillating:
      return static_cast<float>(
          k / std::sqrt((1 - tw2) * (1 - tw2) + (2 * c.d * w * t) * (2 * c.d * w * t)));
  }
  return 0;
}

float phase_value(const LinkCase& c, float f) {
  const double t = c.t, w = omega_of(f), to_degrees = 180 / pi_in_program;
  switch (c.link) {
    case inertial:
      return static_cast<float>(-std::atan(t * w) * to_degrees);
    case real_differentiating:
      // 1.57 is half of 3.14, so the phase at f = 0 comes out as 90 degrees.
      return static_cast<float>((1.57 - std::atan(t * w)) * to_degrees);
    case oscillating: {
      // The angle of (1 - (T w)^2, 2 d T w) by quadrant, phase = minus that angle.
      const double y = 2 * c.d * t * w, x = 1 - t * t * w * w;
      const double pi = std::acos(-1.0);
      double angle = 0;
      if (x > 0)
        angle = std::atan(y / x);
      else if (x < 0)
        angle = std::atan(y / x) + (y < 0 ? -pi : pi);
      else
        angle = y > 0 ? pi / 2 : -pi / 2;
      return static_cast<float>(-angle * to_degrees);
    }
    case integrating:
      break;
  }
  return 0;
}

std::vector<std::string> step_rows(const LinkCase& c) {
  const float step = c.link == integrating ? 0.333f : static_cast<float>(0.2 * c.t);
  std::vector<std::string> rows;
  float tau = 0;
  // The float sum must be stepped like this; n * step could differ in the last printed digit.
  for (int n = 0; n < 20; ++n, tau = static_cast<float>(tau + double(step)))
    rows.push_back("H(" + seven_digits(tau) + ")=" + seven_digits(step_value(c, tau)));
  for (auto& r : rows) r.erase(r.find_last_not_of(' ') + 1);
  return rows;
}

std::vector<std::string> frequency_rows(const LinkCase& c) {
  const char* amplitude_label = c.link == oscillating ? "k(" : "K(";
  const char* phase_label = c.link == inertial || c.link == oscillating ? "f(" : "F(";
  const double df = c.link == inertial || c.link == real_differentiating ? 0.1 / c.t
                    : c.link == integrating                              ? 0.1 * c.k
                                                                         : 0.2 / c.t;
  const float step = static_cast<float>(df);
  std::vector<std::string> rows;
  float f = c.link == integrating ? 0.1f : 0.0f;
  for (int n = 0; n < 20; ++n, f = static_cast<float>(f + double(step))) {
    std::string left =
        amplitude_label + seven_digits(f) + ")=" + seven_digits(amplitude_value(c, f));
    // Two E-form numbers with seven digits each make 2 + 14 + 2 + 14 = 32 characters, so such a
    // sample takes two rows and the table can exceed 20.
    if (left.size() > 29) {  // past column 30: the tab goes on on the next row
      rows.push_back(left);
      left.clear();
    }
    left.resize(29, ' ');
    left += phase_label + seven_digits(f);
    left += c.link == integrating ? ")= -90" : ")=" + seven_digits(phase_value(c, f));
    rows.push_back(left);
  }
  for (auto& r : rows) r.erase(r.find_last_not_of(' ') + 1);
  return rows;
}

std::vector<Pixel> plot_points(const LinkCase& c, bool amplitude, float y_scale) {
  const float factor = c.link == integrating ? 10.0f : c.link == oscillating ? 70.0f : 100.0f;
  const float first = amplitude && c.link == integrating ? 0.1f : 0.0f;
  const float step = amplitude && c.link == inertial ? 0.009f : 0.01f;
  std::vector<Pixel> points;
  // The accumulated float error decides whether the sample nearest 4 is still drawn.
  for (float u = first; u <= 4; u = static_cast<float>(u + double(step))) {
    const float v = amplitude ? amplitude_value(c, u) : step_value(c, u);
    // The origin is pixel (20, 200) with y growing downwards. The inertial link with k = T = 1 at
    // u = 4 is 0.982, which gives (420, 102).
    points.push_back({static_cast<int>(std::nearbyint(100.0 * u + 20)),
                      static_cast<int>(std::nearbyint(200 - double(factor) * v * y_scale))});
  }
  return points;
}

}  // namespace linklab_test
