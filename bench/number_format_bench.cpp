// The console's hot functions, timed: the number formats (every table row prints several) and
// the snapshot files of a wait (text and attributes, the PNG of a graphics screen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "console/fixed_format.h"
#include "console/number_format.h"
#include "console/run/snapshot_files.h"
#include "console/screen.h"

namespace {

constexpr double samples[] = {0, 0.1812692, 3.200001, -114.7, 1e-30, 123456.8, 3.405277e-08, 1e38};

void SevenDigits(benchmark::State& state) {
  for (auto _ : state)
    for (double v : samples)
      benchmark::DoNotOptimize(con::format_seven_digits(static_cast<float>(v)));
  state.SetItemsProcessed(state.iterations() * std::size(samples));
}
BENCHMARK(SevenDigits);

void SixteenDigits(benchmark::State& state) {
  for (auto _ : state)
    for (double v : samples) benchmark::DoNotOptimize(con::format_sixteen_digits(v));
  state.SetItemsProcessed(state.iterations() * std::size(samples));
}
BENCHMARK(SixteenDigits);

void FixedText(benchmark::State& state) {
  for (auto _ : state)
    for (double v : samples) benchmark::DoNotOptimize(con::fixed_text(con::Extended(v), 8, 3));
  state.SetItemsProcessed(state.iterations() * std::size(samples));
}
BENCHMARK(FixedText);

// A text screen full of characters in several colours.
con::Screen text_screen() {
  con::Screen s;
  for (int i = 0; i < con::Screen::rows * con::Screen::cols; ++i)
    s.cells[i] =
        con::Cell{static_cast<std::uint8_t>(0x80 + i % 64), static_cast<std::uint8_t>(i % 16)};
  return s;
}

// A graphics screen with a curve-like drawing.
con::Screen graphics_screen() {
  con::Screen s;
  s.mode = 9;
  s.pixels.assign(con::Screen::width * con::Screen::height, 0);
  for (int x = 0; x < con::Screen::width; ++x) s.pixel(x, 200 - (x * x) % 150) = 15;
  return s;
}

void SnapshotText(benchmark::State& state) {
  const con::Screen s = text_screen();
  for (auto _ : state) {
    benchmark::DoNotOptimize(con::screen_text(s));
    benchmark::DoNotOptimize(con::screen_attributes(s));
  }
}
BENCHMARK(SnapshotText);

void SnapshotPng(benchmark::State& state) {
  const con::Screen s = graphics_screen();
  const auto file = std::filesystem::temp_directory_path() / "lab-bench-snapshot.png";
  for (auto _ : state) benchmark::DoNotOptimize(con::write_png(file, s));
  std::filesystem::remove(file);
}
BENCHMARK(SnapshotPng)->Unit(benchmark::kMicrosecond);

}  // namespace
