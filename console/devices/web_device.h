#pragma once
// The web page's front end (WebAssembly): the screen drawn on the page's canvas, keys from the
// page, delays and tunes on the browser's clock and WebAudio.
#include <deque>
#include <memory>
#include <optional>

#include "../device.h"

namespace con {

struct WebOptions {
  std::deque<Key> typed_ahead;
  std::optional<double> clock_start;
};

// Whether the program runs in a page that shows it (the page's script is there).
bool web_page_available();
std::unique_ptr<Device> make_web_device(const WebOptions& options);

}  // namespace con
