#pragma once
// SIGTERM and SIGHUP end a run at its next wait: the handler only records the signal and
// writes a byte to a self-pipe that a waiting front end can poll.
namespace con {

// Installs the handlers once (idempotent).
void install_termination_handlers();
// The termination signal received, or 0.
int termination_signal();
// A descriptor that becomes readable when a termination signal arrives (-1 before install).
int termination_fd();
// Throws ProgramExit(128 + signal) when a termination signal has arrived.
void check_termination();

}  // namespace con
