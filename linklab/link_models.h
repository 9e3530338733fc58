#pragma once
// The four typical dynamic links: their parameters, response formulas, value tables and the
// investigation that ties them to the plots.
#include <string>
#include <string_view>

#include "console/data_table.h"

namespace con {
class Console;
}

namespace linklab {

// The links of the menu's items 1 to 4.
enum class LinkKind { inertial, real_differentiating, integrating, oscillating };

// What an investigation works with, every value stored in single precision: the typed gain k,
// time constant t and damping d, and for the oscillating link the damped frequency omega (rad/s)
// and initial phase phi0 (rad), derived once after the input.
struct LinkParameters {
  float k = 0;
  float t = 0;
  float d = 0;
  float omega = 0;
  float phi0 = 0;
};

// Omega and phi0 of the oscillating link from k, t and d (run-time errors 5, 11 or 6).
LinkParameters with_oscillation(LinkParameters p);

// The numbers behind one of a link's screens, without columns and rows yet: named for the link
// and the screen ("inertial-step-plot"), titled `what` with the link and its typed parameters,
// which it also holds as parameters, with the program's angular frequency 2·3.14·f.
con::DataTable link_table(LinkKind kind, const LinkParameters& p, std::string_view screen,
                          std::string_view what);

// The angular frequency 2 * 3.14 * f, stored.
float angular_frequency(float f);

// The responses, each stored in single precision; arithmetic failures throw con::RuntimeError.
float step_response(LinkKind kind, const LinkParameters& p, float tau);
float amplitude_response(LinkKind kind, const LinkParameters& p, float f);
// In degrees; the integrating link has none (its table shows a fixed text).
float phase_response(LinkKind kind, const LinkParameters& p, float f);

// One whole investigation: parameters, step table and plot, frequency table and amplitude
// plot. Returns in text mode; a run-time failure propagates to the menu's trap.
void investigate_link(con::Console& console, LinkKind kind);

}  // namespace linklab
