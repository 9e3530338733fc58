#pragma once
// linklab's numbers computed afresh in the tests: the four links in single precision, the
// seven-digit print format, the table rows and the plot pixels.
#include <string>
#include <vector>

namespace linklab_test {

enum Link { inertial, real_differentiating, integrating, oscillating };

struct LinkCase {
  Link link;
  float k = 0, t = 0, d = 0;
};

// The number as linklab prints it: sign position, up to seven significant digits, a blank.
std::string seven_digits(float value);

float step_value(const LinkCase& c, float tau);
float amplitude_value(const LinkCase& c, float f);
float phase_value(const LinkCase& c, float f);  // degrees; not for the integrating link

// The screen rows of the two tables, title excluded, trailing blanks dropped.
std::vector<std::string> step_rows(const LinkCase& c);
std::vector<std::string> frequency_rows(const LinkCase& c);

struct Pixel {
  int x, y;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};
// The curve's points, one a sample (off-screen ones included), of the step or amplitude plot.
std::vector<Pixel> plot_points(const LinkCase& c, bool amplitude, float y_scale = 1);

}  // namespace linklab_test
