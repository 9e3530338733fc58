#pragma once
// How a run meets signals, for every front end. Each signal whose default action ends the
// process is handled:
// - a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS): the process cannot go
//   on; the fault restore (the terminal put back) runs in the handler, then the signal takes
//   its former action;
// - every other one (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU, the
//   real-time signals, ...) ends the run at its next wait with status 128 + signal, files
//   closed and the terminal restored on the way: the handler only notes it and wakes a waiting
//   front end through a self-pipe (signal_pipe.h);
// - SIGXFSZ is ignored, so a file-size limit is a failed write like a full disk.
// A signal that was ignored when the program started (nohup, a background job) stays ignored.
// On Windows the console's control events take the signals' place (windows/signals.cpp,
// windows/control.h); what only POSIX has is in posix/signals.h.
#include <chrono>

namespace con {

// Installs the handlers once (idempotent).
void install_termination_handlers();
// Throws ProgramExit(128 + signal) when a termination signal has arrived.
void check_termination();
// 128 + the termination signal that has arrived, 0 when none has (for the end of a run, where
// nothing may throw).
int termination_status();
// Sleeps for `time`, or less when the run is to end meanwhile.
void wait_unless_ended(std::chrono::milliseconds time);

}  // namespace con
