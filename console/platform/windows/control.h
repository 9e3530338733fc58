#pragma once
// The console's control events on Windows (SetConsoleCtrlHandler), which end a run as the
// POSIX signals do: closing the console window as SIGHUP (129), log-off and shut-down as SIGTERM
// (143), Ctrl+C and Ctrl+Break as SIGINT (130) — or, in a front end that takes them as a key,
// as Ctrl+Break. The handler only notes the event and sets an event object a wait can include.
#include <windows.h>

namespace con {

// Manual-reset, set once the run is to end (check_termination then throws).
HANDLE end_event();
// Auto-reset, set by Ctrl+C or Ctrl+Break while interrupts are taken as keys.
HANDLE interrupt_event();
// Ctrl+C and Ctrl+Break become Ctrl+Break keys (take_interrupt) while `on`, instead of ending
// the run.
void take_interrupts_as_keys(bool on);
// Whether Ctrl+C or Ctrl+Break was pressed since the last take.
bool take_interrupt();

}  // namespace con
