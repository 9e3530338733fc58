// The end of a run on Windows: console control events instead of signals (control.h).
#include "console/platform/signals.h"

#include <windows.h>

#include <atomic>

#include "console/errors.h"
#include "control.h"

namespace con {
namespace {

std::atomic<int> end_status{0};
std::atomic<bool> interrupts_as_keys{false};
std::atomic<bool> interrupted{false};
HANDLE end_handle = nullptr;
HANDLE interrupt_handle = nullptr;

// The exit status each control event ends a run with: the status of its POSIX counterpart.
int status_for(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return 128 + 2;  // SIGINT
    case CTRL_CLOSE_EVENT:
      return 128 + 1;  // SIGHUP: the console went away
    default:
      return 128 + 15;  // SIGTERM: log-off, shut-down
  }
}

BOOL WINAPI on_control(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (interrupt && interrupts_as_keys) {
    interrupted = true;
    SetEvent(interrupt_handle);
    return TRUE;
  }
  int none = 0;
  end_status.compare_exchange_strong(none, status_for(event));
  SetEvent(end_handle);
  if (interrupt) return TRUE;
  // The system ends the process as soon as this handler returns from a close, log-off or
  // shut-down event: it waits while the run closes its files and restores the console, and
  // the run's own exit ends the process with its status (the system allows about 5 seconds).
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void install_termination_handlers() {
  if (end_handle) return;
  end_handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  interrupt_handle = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(on_control, TRUE);
}

void check_termination() {
  if (const int status = end_status.load()) throw ProgramExit(status, "");
}

int termination_status() { return end_status.load(); }

void wait_unless_ended(std::chrono::milliseconds time) {
  if (time.count() <= 0) return;
  if (end_handle)
    WaitForSingleObject(end_handle, static_cast<DWORD>(time.count()));
  else
    Sleep(static_cast<DWORD>(time.count()));
}

HANDLE end_event() { return end_handle; }
HANDLE interrupt_event() { return interrupt_handle; }
void take_interrupts_as_keys(bool on) { interrupts_as_keys = on; }
bool take_interrupt() { return interrupted.exchange(false); }

}  // namespace con
