#pragma once
// The front ends a run can be shown on, each made by its own folder: terminal/ (or, in the
// Windows build, windows/: the console the program was started from), window/, web/ and
// headless/. The run contract picks one; a build that lacks one refuses it when asked.
#include <memory>
#include <optional>

#include "console/device.h"
#include "console/devices/cells/graphics.h"
#include "script_keys.h"

namespace con {

// The terminal (the Windows console in the Windows build): the screen model shown in the
// user's terminal, the graphics screen as one kitty or sixel image or as braille cells.
struct TerminalOptions {
  ScriptKeys typed_ahead;                  // keys of a script, taken before the keyboard
  std::optional<double> clock_start;       // --clock: seconds since midnight at start
  std::optional<GraphicsMethod> graphics;  // --graphics; no value: ask the terminal
  // stdout goes elsewhere (a pipe, a file): the screen is shown on the terminal of stdin.
  bool on_terminal_of_stdin = false;
};

// Takes over the terminal (raw keys, alternate screen, colours). Destroying the device
// restores the terminal as it was and leaves the last screen readable as plain text.
std::unique_ptr<Device> make_terminal_device(TerminalOptions options);

// Restores the terminal from a fault handler or at exit: async-signal-safe, idempotent.
void emergency_terminal_restore();

// The window (SDL2): the PC screen filling the window with its shape kept, pixel for pixel at
// whole factors.
//
// The shape of the picture: the 640 x 350 pixels square, or the 4:3 of the screen they were
// shown on.
enum class WindowAspect { native, four_thirds };

struct WindowOptions {
  ScriptKeys typed_ahead;  // keys of a script, taken before the keyboard
  std::optional<double> clock_start;
  WindowAspect aspect = WindowAspect::native;
};

// Whether this build has the window front end.
bool window_available();

std::unique_ptr<Device> make_window_device(WindowOptions options);

// The web page (WebAssembly): the screen drawn on the page's canvas, keys from the page, delays
// and tunes on the browser's clock and WebAudio.
struct WebOptions {
  ScriptKeys typed_ahead;  // keys of a script, taken before the page's
  std::optional<double> clock_start;
};

// Whether the program runs in a page that shows it (the page's script is there).
bool web_page_available();

std::unique_ptr<Device> make_web_device(WebOptions options);

// Headless: keys from a script only, a virtual clock, nothing shown.
std::unique_ptr<Device> make_headless_device(ScriptKeys keys, std::optional<double> clock_start);

// Filter use of a line-reading program: keys come from stdin (UTF-8, a line end is Enter),
// what the program writes goes to stdout as plain UTF-8 lines, each once it is complete. End of
// stdin at a wait ends the run with status 124 and "input ran out".
std::unique_ptr<Device> make_filter_device(std::optional<double> clock_start);

}  // namespace con
