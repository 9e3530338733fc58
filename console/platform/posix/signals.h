#pragma once
// The parts of the signal handling (signals.h) that only POSIX has: the wake-up descriptor, the
// set to hold back and the fault restore.
#include <signal.h>

#include "console/platform/signals.h"

namespace con {

// A descriptor that becomes readable when a termination signal arrives (-1 before install).
int termination_fd();
// The termination signals, to hold back while something must not be cut in two.
sigset_t termination_signals();
// `restore` runs in the handler of a fault before the signal takes its former action; it must
// be async-signal-safe and may run more than once. Null: nothing to restore.
void set_fault_restore(void (*restore)());

}  // namespace con
