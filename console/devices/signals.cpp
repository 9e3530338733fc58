#include "signals.h"

#include <memory>

#include "../errors.h"
#include "signal_pipe.h"

namespace con {
namespace {

// The handlers stay for the whole process: a signal may come at any moment of a run.
std::unique_ptr<SignalPipe>& termination() {
  static std::unique_ptr<SignalPipe> pipe;
  return pipe;
}

}  // namespace

void install_termination_handlers() {
  if (!termination()) termination().reset(new SignalPipe({SIGTERM, SIGHUP}, false));
}

int termination_fd() { return termination() ? termination()->fd() : -1; }

void check_termination() {
  if (const int sig = termination() ? termination()->arrived() : 0)
    throw ProgramExit(128 + sig, "");
}

}  // namespace con
