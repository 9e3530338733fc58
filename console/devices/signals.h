#pragma once
// SIGTERM and SIGHUP end a run at its next wait: their handler only notes the signal and wakes a
// waiting front end through a self-pipe (signal_pipe.h).
namespace con {

// Installs the handlers once (idempotent).
void install_termination_handlers();
// A descriptor that becomes readable when a termination signal arrives (-1 before install).
int termination_fd();
// Throws ProgramExit(128 + signal) when a termination signal has arrived.
void check_termination();

}  // namespace con
