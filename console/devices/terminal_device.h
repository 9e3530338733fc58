#pragma once
// The terminal front end: the screen model shown in the user's terminal (terminfo, our own cell
// diff), the graphics screen as one kitty or sixel image or as braille cells.
#include <memory>
#include <optional>

#include "../device.h"
#include "script_keys.h"
#include "terminal_graphics.h"

namespace con {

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

}  // namespace con
