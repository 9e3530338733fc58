/*
 * Computes the step, amplitude and phase responses of four dynamic links and runs the dialogue
 * that investigates one of them. An investigation reads the parameters, derives omega and phi0 for
 * the oscillating link, and then goes through step table, step plot, frequency table and amplitude
 * plot. The formulas work in double and round their results to single; tables and plots call the
 * same functions, so they agree. Each table is also collected as text in a con::DataTable, which
 * goes to the console once the last row is printed.
 */
#include "link_models.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "console/console.h"
#include "console/single.h"
#include "response_plots.h"

namespace linklab {
namespace {

using con::checked_divide;
using con::checked_sqrt;
using con::store_single;

constexpr double pi_approx = 3.14;       // the program's value of pi
constexpr double half_pi_approx = 1.57;  // and of pi / 2
// With 3.14 for pi this is about 57.325, not 57.296: 1.57 converts to exactly 90, while a true pi
// / 2 from the arctangent converts to about 90.05.
constexpr double degrees = 180 / pi_approx;

struct LinkTexts {
  std::string_view name;    // in the report's file names
  std::string_view reader;  // in the report's titles
  std::string_view title;
  std::string_view request;
  std::array<std::string_view, 3> prompts;  // k, then t, then d; unused ones empty
  // Bounds the loops over prompts, values and units; parameters past this count are not asked for
  // and stay 0.
  int prompt_count;
  bool blank_after_request;
  std::string_view step_title;
  std::string_view frequency_title;
  std::string_view amplitude_label;
  std::string_view phase_label;
};

// The links in menu order.
constexpr std::array<LinkTexts, 4> link_texts = {{
    {"inertial",
     "инерционное звено",
     "   ИССЛЕДОВАНИЕ ИНЕРЦИОННОГО ЗВЕНА.",
     "Введите расчитанные Вами параметры k и t:",
     {"k=", "t="},
     2,
     false,
     "Переходная характеристика звена:",
     "Амплитудно-частотная и фазо-частотная характеристики звена.",
     "K(",
     "f("},
    {"real-differentiating",
     "реальное дифференцирующее звено",
     "ИССЛЕДОВАНИЕ РЕАЛЬНОГО ДИФФЕРЕНЦИРУЮЩЕГО ЗВЕНА.",
     "Введите рассчитанные Вами параметры k и t:",
     {"k=", "t="},
     2,
     false,
     "Переходная характеристика звена.",
     "Амплитудно-частотная и фазо-частотная характеристики звена",
     "K(",
     "F("},
    {"integrating",
     "интегрирующее звено",
     "ИССЛЕДОВАНИЕ ИНТЕГРИРУЮЩЕГО ЗВЕНА.",
     "Введите k:",
     {"k="},
     1,
     true,
     "Переходная характеристика звена:",
     "Амплитудно-частотная и фазо-частотная характеристики звена",
     "K(",
     "F("},
    {"oscillating",
     "колебательное звено",
     "ИССЛЕДОВАНИЕ КОЛЕБАТЕЛЬНОГО ЗВЕНА",
     "Введите параметры k, t и d:",
     {"k=", "t=", "d="},
     3,
     false,
     "Переходная характеристика звена:",
     "Амплитудно-частотная и фазо-частотная характеристики звена.",
     "k(",
     "f("},
}};

// no_phase must begin with the same characters as row_equals: the frequency table cuts that many
// off to get the bare -90 for the data file.
constexpr std::string_view row_open = "H(", row_equals = ")=", no_phase = ")= -90";

constexpr int table_rows = 20;

// The enumerator is the index, so link_texts must keep the order of LinkKind.
const LinkTexts& texts(LinkKind kind) { return link_texts[static_cast<std::size_t>(kind)]; }

double square(double x) { return x * x; }

// e^(-a/t), the decay shared by the step responses.
double decay(double a, double t) { return std::exp(checked_divide(-a, t)); }

// Answers are rounded to single as they arrive, so later formulas start from the stored value and
// not from the typed one. The array starts at zero, which leaves d = 0 for links that do not ask
// for it.
LinkParameters read_parameters(con::Console& console, const LinkTexts& link) {
  std::array<float, 3> values{};
  for (int i = 0; i < link.prompt_count; ++i)
    values[i] = store_single(console.input_number(link.prompts[i], false));
  return LinkParameters{values[0], values[1], values[2]};
}

// A number of a table as the screen shows it, for the data file.
std::string shown(float value) {
  return con::spreadsheet_number(value, con::NumberFormat::seven_digits);
}

// Prints twenty rows of h(tau) and records the same pairs for the data file.
void print_step_table(con::Console& console, LinkKind kind, const LinkParameters& p) {
  console.print_text(texts(kind).step_title);
  console.print_newline();
  con::DataTable data = link_table(kind, p, "step-table", "Переходная характеристика");
  data.columns = {{"τ", "с"}, {"h(τ)", ""}};
  // Scaled by t, the rows reach 3.8 t, where an inertial link is at about 98% of k. The
  // integrating link has no t and takes a fixed step, ending near 6.33.
  const float dtau = kind == LinkKind::integrating ? store_single(0.333) : store_single(0.2 * p.t);
  float tau = 0;
  for (int n = 0; n < table_rows; ++n) {
    // The sum is rounded to single on each row, so rounding errors accumulate; computing n * dtau
    // instead could change the printed digits.
    if (n > 0) tau = store_single(tau + dtau);
    const float h = step_response(kind, p, tau);
    console.print_text(row_open);
    console.print_number(tau);
    console.print_text(row_equals);
    console.print_number(h);
    console.print_newline();
    data.rows.push_back({shown(tau), shown(h)});
  }
  console.set_screen_data(std::move(data));
}

// For links with a time constant the step follows 1 / t, so the table covers the same range of t *
// w whatever t is: the inertial link ends near f = 1.9 / t. A zero t raises a division error here,
// before the first row.
float frequency_table_step(LinkKind kind, const LinkParameters& p) {
  switch (kind) {
    case LinkKind::inertial:
    case LinkKind::real_differentiating:
      return store_single(checked_divide(0.1, p.t));
    case LinkKind::integrating:
      return store_single(0.1 * p.k);
    case LinkKind::oscillating:
      return store_single(checked_divide(0.2, p.t));
  }
  return 0;
}

void print_frequency_table(con::Console& console, LinkKind kind, const LinkParameters& p) {
  const LinkTexts& link = texts(kind);
  console.print_text(link.frequency_title);
  console.print_newline();
  con::DataTable data =
      link_table(kind, p, "frequency-table", "Амплитудно- и фазочастотная характеристики");
  data.columns = {{"f", "Гц"}, {"A(f)", ""}, {"φ(f)", "град"}};
  data.charts = {{0, 1}, {0, 2}};
  const float df = frequency_table_step(kind, p);
  // The integrating amplitude is k / w, so a first row at f = 0 would divide by zero.
  float f = kind == LinkKind::integrating ? store_single(0.1) : 0;
  for (int n = 0; n < table_rows; ++n) {
    if (n > 0) f = store_single(f + df);
    const float a = amplitude_response(kind, p, f);
    console.print_text(link.amplitude_label);
    console.print_number(f);
    console.print_text(row_equals);
    console.print_number(a);
    console.print_tab(30);
    console.print_text(link.phase_label);
    console.print_number(f);
    std::string phase;
    // phase_response returns a plain 0 for the integrating link, so the fixed text has to supply
    // the phase both on the screen and in the data.
    if (kind == LinkKind::integrating) {
      console.print_text(no_phase);
      phase = con::spreadsheet_number(no_phase.substr(row_equals.size()));
    } else {
      const float phi = phase_response(kind, p, f);
      console.print_text(row_equals);
      console.print_number(phi);
      phase = shown(phi);
    }
    console.print_newline();
    data.rows.push_back({shown(f), shown(a), phase});
  }
  console.set_screen_data(std::move(data));
}

}  // namespace

// Works on a copy, so the caller must keep the result. For d = 0.6 and t = 2, omega is 0.8 / 2 =
// 0.4 and phi0 is atan(0.8 / 0.6), about 0.927. A d beyond 1 in size puts a negative number under
// the root and raises an error. With d = 1 omega is 0, and the failure comes later, when
// step_response divides by t * omega.
LinkParameters with_oscillation(LinkParameters p) {
  const double d = p.d, t = p.t;
  const double root = checked_sqrt(1 - d * d);
  p.omega = store_single(root * checked_divide(1, t));
  // Read back after rounding, so phi0 is derived from the same omega that step_response will use.
  const double omega = p.omega;
  // For a small d, 1 - omega^2 t^2 is a difference of nearly equal numbers and may round to
  // zero or below; the arctangent's argument then grows without bound, and phi0 takes the
  // limit it reaches there, pi / 2 (the true value, not the program's 1.57).
  const double radicand = 1 - omega * omega * t * t;
  p.phi0 = radicand > 0 ? store_single(std::atan(checked_divide(t * omega, checked_sqrt(radicand))))
                        : store_single(std::numbers::pi / 2);
  return p;
}

con::DataTable link_table(LinkKind kind, const LinkParameters& p, std::string_view screen,
                          std::string_view what) {
  const LinkTexts& link = texts(kind);
  // Values, units and the link's prompts share the order k, t, d, because one index walks through
  // them together.
  const std::array<float, 3> values = {p.k, p.t, p.d};
  constexpr std::array<std::string_view, 3> units = {"", "с", ""};
  con::DataTable table;
  table.subject = std::string(link.name) + "-" + std::string(screen);
  table.title = std::string(what) + ": " + std::string(link.reader);
  table.parameters.push_back({"звено", std::string(link.reader), ""});
  for (int i = 0; i < link.prompt_count; ++i) {
    // Drops the closing equals sign: "k=" becomes the label "k".
    const std::string label(link.prompts[i].substr(0, link.prompts[i].size() - 1));
    table.title += ", " + label + " = " + shown(values[i]);
    if (!units[i].empty()) table.title += " " + std::string(units[i]);
    table.parameters.push_back({label, shown(values[i]), std::string(units[i])});
  }
  // The program's own pi, which the numbers follow.
  table.parameters.push_back({"ω", "2·3.14·f", "рад/с"});
  return table;
}
// Rounded before the responses use it; f = 1 gives 6.28.
float angular_frequency(float f) { return store_single(2 * pi_approx * f); }

// An inertial link with k = 2 and t = 0.5 gives 2 * (1 - 1/e), about 1.264, at tau = 0.5. The
// oscillating link needs omega and phi0 from with_oscillation first; left at their default 0 they
// make the division by t * omega fail.
float step_response(LinkKind kind, const LinkParameters& p, float tau) {
  const double k = p.k, t = p.t, d = p.d, omega = p.omega, phi0 = p.phi0;
  switch (kind) {
    case LinkKind::inertial:
      return store_single(k * (1 - decay(tau, t)));
    case LinkKind::real_differentiating: {
      const double e = decay(tau, t);
      return store_single(e * checked_divide(k, t));
    }
    case LinkKind::integrating:
      return store_single(tau * k);
    case LinkKind::oscillating: {
      const double e = decay(d * tau, t);
      const double amplitude = checked_divide(1, t * omega);
      // At tau = 0 the factor 1 / (t * omega) cancels sin(phi0), so the curve starts at 0 apart
      // from rounding.
      return store_single(k * (1 - e * amplitude * std::sin(omega * tau + phi0)));
    }
  }
  return 0;
}

// At f = 0 the inertial link gives k and the real differentiating link 0, while the integrating
// link raises a division error, so its callers start at 0.1.
float amplitude_response(LinkKind kind, const LinkParameters& p, float f) {
  const double k = p.k, t = p.t, d = p.d, w = angular_frequency(f);
  switch (kind) {
    case LinkKind::inertial:
      return store_single(checked_divide(k, checked_sqrt(t * t * w * w + 1)));
    case LinkKind::real_differentiating:
      return store_single(checked_divide(k * w, checked_sqrt(t * t * w * w + 1)));
    case LinkKind::integrating:
      return store_single(checked_divide(k, w));
    // At t * w = 1 the first square vanishes and the result is k / (2d): k = 2 and d = 0.25 give
    // 4. With d = 0 the divisor is zero there and the division raises an error.
    case LinkKind::oscillating:
      return store_single(
          checked_divide(k, checked_sqrt(square(1 - t * t * w * w) + square(2 * d * w * t))));
  }
  return 0;
}

float phase_response(LinkKind kind, const LinkParameters& p, float f) {
  const double t = p.t, d = p.d, w = angular_frequency(f);
  switch (kind) {
    case LinkKind::inertial:
      return store_single(-std::atan(t * w) * degrees);
    case LinkKind::real_differentiating:
      // Starts at exactly 90 for f = 0, since both constants come from 3.14, and ends slightly
      // below zero at high frequencies.
      return store_single((half_pi_approx - std::atan(t * w)) * degrees);
    case LinkKind::integrating:
      return 0;
    case LinkKind::oscillating: {
      // The angle of the whole quadrant, so the phase goes on falling past resonance towards
      // -180 instead of jumping to positive values. A zero numerator counts as +0 whatever its
      // sign; 0/0 stays a division by zero.
      double y = 2 * d * t * w;
      const double x = 1 - t * t * w * w;
      // With a negative x, atan2 of -0 is -pi, which would come out as +180 degrees instead of
      // -180.
      if (y == 0) y = 0;
      // atan2(0, 0) returns a value without complaint, so the error has to be raised by hand.
      if (y == 0 && x == 0) con::raise_error(11);
      return store_single(-std::atan2(y, x) * degrees);
    }
  }
  return 0;
}

void investigate_link(con::Console& console, LinkKind kind) {
  const LinkTexts& link = texts(kind);
  console.clear_screen();
  console.print_text(link.title);
  console.print_newline();
  console.print_newline();
  console.print_text(link.request);
  console.print_newline();
  if (link.blank_after_request) console.print_newline();
  LinkParameters p = read_parameters(console, link);
  // Has to precede the first table, whose step responses already use omega and phi0.
  if (kind == LinkKind::oscillating) p = with_oscillation(p);

  console.clear_screen();
  print_step_table(console, kind, p);
  // This key is handed on to the plot: Esc pressed at the table still draws the curve once, then
  // ends the investigation.
  std::string last_key = console.read_keys(1);
  if (show_plot(console, step_plot(kind, p), last_key) == PlotKey::esc) {
    console.set_screen_mode(0);
    return;
  }
  console.set_screen_mode(0);
  console.clear_screen();
  print_frequency_table(console, kind, p);
  last_key = console.read_keys(1);
  // The result is ignored because Enter and Esc both end the investigation here.
  show_plot(console, amplitude_plot(kind, p), last_key);
  console.set_screen_mode(0);
}

}  // namespace linklab
