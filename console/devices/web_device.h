#pragma once
// The web page's front end (WebAssembly): the screen drawn on the page's canvas, keys from the
// page, delays and tunes on the browser's clock and WebAudio.
#include <memory>
#include <optional>

#include "../device.h"
#include "script_keys.h"

namespace con {

struct WebOptions {
  ScriptKeys typed_ahead;  // keys of a script, taken before the page's
  std::optional<double> clock_start;
};

// Whether the program runs in a page that shows it (the page's script is there).
bool web_page_available();
std::unique_ptr<Device> make_web_device(WebOptions options);

}  // namespace con
