#pragma once
// A program the desktop started from its menu (no terminal on its standard streams) whose
// window cannot open goes on in the desktop's terminal emulator, or says why in the desktop's
// notifications, since nobody reads its stderr there. Only on POSIX desktops: never on Windows,
// whose window form has no console anyway, nor in a web page.
#include <string>
#include <vector>

namespace con {

// Whether the program runs without a terminal (stdin, and stdout and stderr, are none) on a
// desktop (a display), and is not itself a program started again in a terminal emulator.
bool started_by_desktop();
// Starts the program again (its own executable, with the arguments of `command_line`, whose
// first word is its name) in the desktop's terminal emulator: x-terminal-emulator, else the first
// well-known one on the PATH. The new program is marked so that it never does this again. True once
// one has started; one that ends at once with a failure (no display it can use) counts as not
// started.
bool restart_in_terminal_emulator(const std::vector<std::string>& command_line);
// Whether the program is one started again in a terminal emulator and runs on that terminal,
// which closes when the program ends.
bool started_again_in_terminal();
// Waits until Enter is pressed on the terminal, the terminal is gone or the run is to end (a
// termination signal).
void wait_for_enter();
// Shows `summary` and `body` as a desktop notification (notify-send); false when none could be
// shown.
bool notify_desktop(const std::string& summary, const std::string& body);

}  // namespace con
