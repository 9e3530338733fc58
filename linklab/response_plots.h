#pragma once
// The plot screens of the step and amplitude responses on the 640 x 350 graphics screen.
#include <functional>
#include <string>

#include "link_models.h"

namespace con {
class Console;
}

namespace linklab {

enum class CaptionSet { step, frequency };
enum class PlotKey { enter, plus, minus, esc };

// One of the eight plots: the curve v(u), sampled from `first` while u <= `last`, u advancing by
// `step` (stored in single precision); `factor` pixels per unit of v at scale 1. `link` names
// the link and its parameters in the data file of the plot.
struct PlotSpec {
  std::function<float(float)> curve;
  con::DataTable table;  // the plot's numbers without the samples
  float first = 0;
  float step = 0;
  float last = 4;
  float factor = 0;
  CaptionSet captions = CaptionSet::step;
};

PlotSpec step_plot(LinkKind kind, const LinkParameters& p);
PlotSpec amplitude_plot(LinkKind kind, const LinkParameters& p);

// Shows the plot screen until Enter or Esc, redrawing it for "+" and "-". `last_key` is the
// investigation's last key: on entry the key that closed the preceding table.
PlotKey show_plot(con::Console& console, const PlotSpec& plot, std::string& last_key);

void draw_axes(con::Console& console);
void draw_captions(con::Console& console, CaptionSet captions);
// Cycles the key hints until Enter, "+" or "-" arrives; Esc (also in `last_key` on entry)
// returns at once.
PlotKey await_plot_key(con::Console& console, std::string& last_key);

}  // namespace linklab
