/*
 * Draws a table's first chart as a standalone SVG document, returned as one string. Rows become
 * numeric points, their extremes become two axes with round bounds, and two mappings turn values
 * into figure coordinates. Grid, tick marks, labels and curve go through those same mappings, so
 * they line up. Elements are appended back to front: background, grid, ticks, frame, then the
 * curve on top.
 */
#include "report_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace con {
namespace {

// The plot area inside the figure.
constexpr double left = 100, right = figure_width - 40, top = 70, bottom = figure_height - 80;
constexpr const char* font = "DejaVu Sans, Liberation Sans, Arial, sans-serif";

// A round span of ticks covering lo..hi: about six steps of 1, 2 or 5 times a power of ten.
struct Axis {
  // Both bounds are multiples of step, and hi is above lo, so the mappings can divide by their
  // difference.
  double lo, hi, step;
  int decimals;
};

// For 0..10.5 the raw step is 1.75, which rounds to 2, and the bounds become 0 and 12.
Axis axis_for(double lo, double hi) {
  if (!(hi > lo)) {
    // A single value or no data would give a zero step, so the span is widened: 5..5 becomes
    // 4.5..5.5, and 0..0 becomes -1..1.
    const double pad = lo == 0 ? 1 : std::fabs(lo) / 10;
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / 6;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  const double n = raw / power;
  const double step = (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * power;
  // A tolerance of a millionth of a step keeps a bound that is a tick from growing a step.
  const double first = std::floor(lo / step + 1e-6) * step;
  const double last = std::ceil(hi / step - 1e-6) * step;
  // Decimals come from the step's magnitude: 0.2 needs one, 5 none. The small addend keeps a power
  // of ten whose logarithm lands just under a whole number from gaining a decimal.
  return {first, last, step, std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)))};
}

// Titles are free text, and a raw & or < would make the XML malformed.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The decimals belong to the axis, not the value, so with a step of 0.5 the tick at 1 reads 1.0.
std::string number(double value, int decimals) {
  char text[64];
  // Very small or large ticks in exponent form, the rest with the step's decimals.
  if (decimals > 6 || std::fabs(value) >= 1e7)
    std::snprintf(text, sizeof text, "%.6g", value);
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // Text made only of zeros, a point and a minus sign is a zero, so 0.00 is shortened as well.
  if (out.find_first_not_of("-0.") == std::string::npos) out = "0";  // no "-0"
  return out;
}

std::string coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

std::string figure_svg(const DataTable& table) {
  const Chart chart = table.charts.empty() ? Chart{} : table.charts.front();
  std::vector<std::pair<double, double>> points;
  for (const auto& row : table.rows) {
    // Rows too short for either column, or without two finite numbers, are dropped; the curve then
    // joins their neighbours directly.
    if (static_cast<int>(row.size()) <= std::max(chart.x, chart.y)) continue;
    const auto x = field_number(row[chart.x]), y = field_number(row[chart.y]);
    if (x && y && std::isfinite(*x) && std::isfinite(*y)) points.emplace_back(*x, *y);
  }
  // Starting from inverted extremes lets the first point set both x bounds; with no points they
  // must be reset below.
  double x_lo = std::numeric_limits<double>::max(), x_hi = -x_lo;
  double y_lo = 0, y_hi = 0;  // the value axis always shows 0
  for (const auto& [x, y] : points) {
    x_lo = std::min(x_lo, x);
    x_hi = std::max(x_hi, x);
    y_lo = std::min(y_lo, y);
    y_hi = std::max(y_hi, y);
  }
  if (points.empty()) x_lo = x_hi = 0;
  const Axis ax = axis_for(x_lo, x_hi), ay = axis_for(y_lo, y_hi);
  auto px = [&](double x) { return left + (x - ax.lo) / (ax.hi - ax.lo) * (right - left); };
  // SVG's y grows downwards, so larger values are subtracted from the bottom edge.
  auto py = [&](double y) { return bottom - (y - ay.lo) / (ay.hi - ay.lo) * (bottom - top); };

  auto column = [&](int i) {
    return i < static_cast<int>(table.columns.size()) ? column_title(table.columns[i])
                                                      : std::string();
  };
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(figure_width) +
         "\" height=\"" + std::to_string(figure_height) + "\" viewBox=\"0 0 " +
         std::to_string(figure_width) + " " + std::to_string(figure_height) + "\" font-family=\"" +
         font + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"" + coordinate(figure_width / 2.0) +
         "\" y=\"36\" font-size=\"17\" text-anchor=\"middle\">" + escaped(table.title) +
         "</text>\n";

  // Grid, ticks and their numbers.
  svg += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
  // The span is a whole number of steps apart from floating-point error; rounding, unlike
  // truncation, cannot lose the last tick.
  const int x_ticks = static_cast<int>(std::lround((ax.hi - ax.lo) / ax.step));
  const int y_ticks = static_cast<int>(std::lround((ay.hi - ay.lo) / ay.step));
  for (int i = 0; i <= x_ticks; ++i) {
    // Multiplying by the index avoids the error that repeated addition of the step would build up.
    const std::string x = coordinate(px(ax.lo + i * ax.step));
    svg += "<line x1=\"" + x + "\" y1=\"" + coordinate(top) + "\" x2=\"" + x + "\" y2=\"" +
           coordinate(bottom) + "\"/>\n";
  }
  for (int i = 0; i <= y_ticks; ++i) {
    const std::string y = coordinate(py(ay.lo + i * ay.step));
    svg += "<line x1=\"" + coordinate(left) + "\" y1=\"" + y + "\" x2=\"" + coordinate(right) +
           "\" y2=\"" + y + "\"/>\n";
  }
  svg += "</g>\n<g font-size=\"13\" fill=\"#000000\">\n";
  for (int i = 0; i <= x_ticks; ++i) {
    const double value = ax.lo + i * ax.step;
    const std::string x = coordinate(px(value));
    svg += "<line x1=\"" + x + "\" y1=\"" + coordinate(bottom) + "\" x2=\"" + x + "\" y2=\"" +
           coordinate(bottom + 6) + "\" stroke=\"#000000\"/>\n";
    svg += "<text class=\"x-tick\" x=\"" + x + "\" y=\"" + coordinate(bottom + 22) +
           "\" text-anchor=\"middle\">" + number(value, ax.decimals) + "</text>\n";
  }
  for (int i = 0; i <= y_ticks; ++i) {
    const double value = ay.lo + i * ay.step;
    const std::string y = coordinate(py(value));
    svg += "<line x1=\"" + coordinate(left - 6) + "\" y1=\"" + y + "\" x2=\"" + coordinate(left) +
           "\" y2=\"" + y + "\" stroke=\"#000000\"/>\n";
    svg += "<text class=\"y-tick\" x=\"" + coordinate(left - 10) + "\" y=\"" + y +
           "\" dy=\"0.35em\" text-anchor=\"end\">" + number(value, ay.decimals) + "</text>\n";
  }
  svg += "</g>\n";
  svg += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
         coordinate(right - left) + "\" height=\"" + coordinate(bottom - top) +
         "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
  svg += "<text x=\"" + coordinate((left + right) / 2) + "\" y=\"" +
         coordinate(figure_height - 28) + "\" font-size=\"15\" text-anchor=\"middle\">" +
         escaped(column(chart.x)) + "</text>\n";
  svg += "<text x=\"0\" y=\"0\" font-size=\"15\" text-anchor=\"middle\" transform=\"translate(30 " +
         coordinate((top + bottom) / 2) + ") rotate(-90)\">" + escaped(column(chart.y)) +
         "</text>\n";

  // The curve, from the same samples as the screen.
  svg +=
      "<polyline class=\"curve\" fill=\"none\" stroke=\"#1f4fa0\" stroke-width=\"2\" "
      "stroke-linejoin=\"round\" points=\"";
  // Points stay in row order, unsorted; with none, the list is empty and only the axes show.
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) svg += ' ';
    svg += coordinate(px(points[i].first)) + "," + coordinate(py(points[i].second));
  }
  svg += "\"/>\n</svg>\n";
  return svg;
}

}  // namespace con
