#pragma once
// Putting the terminal back as it was when the run ends in a way no destructor sees: a fault
// signal or exit(). The bytes and the terminal settings are prepared while the terminal is
// taken, so the restore itself only writes and calls tcsetattr (async-signal-safe).
#include <termios.h>

#include <string_view>

namespace con {

// From now on emergency_terminal_restore() writes `restore` to `out_fd` and puts `saved` back
// on `in_fd`. Makes it the fault restore (signals.h) and an exit hook on first use.
void arm_terminal_restore(int in_fd, int out_fd, const termios& saved, std::string_view restore);
// The terminal has been restored by the normal path: nothing left to do.
void disarm_terminal_restore();

// Text written to stderr while the terminal is taken would land in the middle of the picture
// (a library's warning, say): when stderr is a terminal it goes to a temporary file instead,
// and comes out on the real stderr once the terminal is restored (also after a crash).
void hold_stderr();
// Puts stderr back and writes what it got meanwhile. Async-signal-safe, idempotent.
void release_stderr();
// Whether stderr (the real one while it is held) writes to the terminal that `fd` writes to.
bool stderr_writes_to(int fd);

}  // namespace con
