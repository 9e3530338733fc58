// Frames per second of a full redraw of the graphics screen in the window: every frame changes
// all 640 x 350 pixels, so each present renders, uploads and shows the whole picture.
// Needs a display; bench/window_fps.sh runs it under a private Xvfb.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/devices/front_ends.h"
#include "console/screen.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames <= 0 || !con::window_available()) {
    std::fprintf(stderr, "usage: window_fps [FRAMES] (in a build with the window, on a display)\n");
    return 2;
  }
  auto device = con::make_window_device(con::WindowOptions{});
  // Two full pictures of diagonal colour bands, shown in turn.
  con::Screen screens[2];
  for (int s = 0; s < 2; ++s) {
    screens[s].mode = 9;
    screens[s].pixels.resize(con::Screen::width * con::Screen::height);
    for (int y = 0; y < con::Screen::height; ++y)
      for (int x = 0; x < con::Screen::width; ++x)
        screens[s].pixel(x, y) = static_cast<std::uint8_t>(((x + y) / 8 + s) % 16);
  }
  device->present(screens[1], false);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) device->present(screens[i % 2], false);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("window full mode-9 redraw: %d frames in %.3f s, %.1f frames per second\n", frames,
              took.count(), frames / took.count());
  return 0;
}
