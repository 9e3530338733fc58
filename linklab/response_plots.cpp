/*
 * Draws a link's step or amplitude curve in graphics mode and lets the user rescale it. step_plot
 * and amplitude_plot pack the response function, sampling and table header into a PlotSpec, and
 * show_plot draws that with axes and captions, then waits for a key. Plus and minus redraw at a
 * new scale; Enter and Esc return to the caller. The last key lives in the caller's string, so a
 * key read before the plot can already decide its outcome.
 */
#include "response_plots.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/single.h"

namespace linklab {
namespace {

// Sampling and vertical factor of each link's two plots, in menu order.
struct PlotRow {
  float step_first, step_step;
  // The integrating link starts at 0.1 because its amplitude divides by the frequency.
  float amplitude_first, amplitude_step;
  // Pixels per unit of response at scale 1.
  float factor;
};
constexpr std::array<PlotRow, 4> plot_rows = {{
    {0, 0.01f, 0, 0.009f, 100},   // inertial
    {0, 0.01f, 0, 0.01f, 100},    // real differentiating
    {0, 0.01f, 0.1f, 0.01f, 10},  // integrating
    {0, 0.01f, 0, 0.01f, 70},     // oscillating
}};

constexpr std::string_view hint_continue = "'Enter' - продолжить",
                           hint_scale = "'+','-' - изменение масштаба по Y";

// The keys that leave the key loop (Esc aside, which is taken at the top of a pass).
struct KeyName {
  std::string_view text;
  PlotKey key;
};
constexpr std::array<KeyName, 3> plot_keys = {{
    {"\r", PlotKey::enter},
    {"+", PlotKey::plus},
    {"-", PlotKey::minus},
}};

// Indexed by the enumerator, so plot_rows must keep the order of LinkKind.
const PlotRow& row(LinkKind kind) { return plot_rows[static_cast<std::size_t>(kind)]; }

// Draws the curve; returns its samples, each as computed (before rounding to a pixel).
con::DataTable draw_curve(con::Console& console, const PlotSpec& plot, float y_scale) {
  con::DataTable samples = plot.table;
  samples.parameters.push_back({"множитель по Y", con::sample_number(plot.factor), "пикс"});
  samples.parameters.push_back({"масштаб по Y", con::sample_number(y_scale), ""});
  // The argument is accumulated in single precision, so the samples carry its rounding. The step
  // must be positive, or the loop would not reach plot.last.
  for (float u = plot.first; u <= plot.last; u = con::store_single(u + plot.step)) {
    const float v = plot.curve(u);
    // The origin is pixel (20, 200) and y grows downwards: u = 1 and v = 0.5 with factor 100 land
    // on (120, 150), or on (120, 145) at scale 1.1.
    console.plot_point(100.0 * u + 20, 200 - (static_cast<double>(plot.factor) * v) * y_scale);
    samples.rows.push_back({con::sample_number(u), con::sample_number(v)});
  }
  return samples;
}

}  // namespace

PlotSpec step_plot(LinkKind kind, const LinkParameters& p) {
  const PlotRow& r = row(kind);
  con::DataTable table = link_table(kind, p, "step-plot", "Переходная характеристика");
  table.columns = {{"τ", "с"}, {"h(τ)", ""}};
  table.charts = {{0, 1}};
  table.plotted = true;
  // The lambda holds copies of kind and p, so the spec stays usable after the caller's parameters
  // are gone.
  return {.curve = [kind, p](float tau) { return step_response(kind, p, tau); },
          .table = std::move(table),
          .first = r.step_first,
          .step = r.step_step,
          .factor = r.factor,
          .captions = CaptionSet::step};
}

PlotSpec amplitude_plot(LinkKind kind, const LinkParameters& p) {
  const PlotRow& r = row(kind);
  con::DataTable table =
      link_table(kind, p, "amplitude-plot", "Амплитудно-частотная характеристика");
  table.columns = {{"f", "Гц"}, {"A(f)", ""}};
  table.charts = {{0, 1}};
  table.plotted = true;
  return {.curve = [kind, p](float f) { return amplitude_response(kind, p, f); },
          .table = std::move(table),
          .first = r.amplitude_first,
          .step = r.amplitude_step,
          .factor = r.factor,
          .captions = CaptionSet::frequency};
}

PlotKey show_plot(con::Console& console, const PlotSpec& plot, std::string& last_key) {
  console.set_screen_mode(9);
  float y_scale = 1;
  for (;;) {
    con::DataTable samples = draw_curve(console, plot, y_scale);
    draw_axes(console);
    draw_captions(console, plot.captions);
    // Handed over before the wait, so the data set while a plot is showing carries the scale it
    // was drawn with.
    console.set_screen_data(std::move(samples));
    switch (const PlotKey key = await_plot_key(console, last_key)) {
      case PlotKey::plus:
      case PlotKey::minus:
        // Redrawn in the colour the key loop leaves in force.
        y_scale = con::store_single(y_scale + (key == PlotKey::plus ? 0.1 : -0.1));
        console.clear_screen();
        break;
      case PlotKey::enter:
      case PlotKey::esc:
        return key;
    }
  }
}

void draw_axes(con::Console& console) {
  console.draw_line(20, 200, 20, 50);
  console.draw_line(20, 200, 420, 200);
  // Continues from the end of the previous line, the tip of the horizontal axis, so it must
  // directly follow it to form the arrowhead.
  console.draw_line_to(415, 197);
  console.draw_line(420, 200, 415, 203);
  console.draw_line(20, 50, 17, 53);
  console.draw_line(20, 50, 23, 53);
  // Ticks at x = 120, 220 and 320 mark the arguments 1, 2 and 3 on draw_curve's scale.
  for (int i = 1; i <= 3; ++i) console.draw_line(100 * i + 20, 199, 100 * i + 20, 203);
}

void draw_captions(con::Console& console, CaptionSet captions) {
  console.locate(3, 2);
  console.print_text(captions == CaptionSet::step ? "H(T0)" : "K(F0)");
  console.print_newline();
  console.locate(15, 54);
  console.print_text("T0");
  console.print_newline();
}

// Repaints the hints in colours 1, 2, 3 in turn until a known key arrives; other input just starts
// another pass.
PlotKey await_plot_key(con::Console& console, std::string& last_key) {
  int hint_color = 1;
  for (;;) {
    console.set_color(hint_color);
    // Tested before polling, so an Esc left over from the caller returns without painting the
    // hints.
    if (last_key == "\x1b") return PlotKey::esc;
    console.locate(22, 40);
    console.print_text(hint_continue);
    console.print_newline();
    console.locate(23, 40);
    console.print_text(hint_scale);
    console.print_newline();
    hint_color = hint_color % 3 + 1;
    last_key = console.poll_key();
    for (const auto& [text, key] : plot_keys) {
      if (last_key == text) {
        // Ends the colour cycle, so a redraw after plus or minus uses colour 7 and not the last
        // hint's.
        console.set_color(7);
        return key;
      }
    }
  }
}

}  // namespace linklab
