#include "signals.h"

#include <poll.h>

#include <memory>
#include <vector>

#include "console/errors.h"
#include "signal_pipe.h"

namespace con {
namespace {

// Signals the process itself causes by a fault (or sends itself, as abort() does).
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The other signals whose default action ends the process; the real-time ones are added.
constexpr int kEndings[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGUSR1,
    SIGUSR2,   SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

bool ignored_at_start(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_IGN;
}

std::vector<int> ending_signals() {
  std::vector<int> signals(std::begin(kEndings), std::end(kEndings));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  std::erase_if(signals, ignored_at_start);
  return signals;
}

// The handlers stay for the whole process: a signal may come at any moment of a run.
std::unique_ptr<SignalPipe>& termination() {
  static std::unique_ptr<SignalPipe> pipe;
  return pipe;
}
sigset_t ending_set;

// What a fault handler needs, fixed before any fault can come.
constexpr int kFaultCount = sizeof kFaults / sizeof kFaults[0];
struct sigaction fault_previous[kFaultCount];
void (*volatile fault_restore)() = nullptr;
// A stack of its own, so that a stack overflow can still be handled.
alignas(16) char fault_stack[64 * 1024];

void on_fault(int sig, siginfo_t* info, void*) {
  if (void (*restore)() = fault_restore) restore();
  for (int i = 0; i < kFaultCount; ++i)
    if (kFaults[i] == sig) sigaction(sig, &fault_previous[i], nullptr);
  // A signal that was sent is sent again; after a fault, returning runs the faulting
  // instruction again, now under the previous action (the default, or a sanitizer's).
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void install_fault_handlers() {
#ifdef __EMSCRIPTEN__
  // A fault in WebAssembly is a trap of the host, never a signal.
  return;
#endif
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t alt{};
    alt.ss_sp = fault_stack;
    alt.ss_size = sizeof fault_stack;
    sigaltstack(&alt, nullptr);
  }
  struct sigaction sa {};
  sa.sa_sigaction = on_fault;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  for (int i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &sa, &fault_previous[i]);
}

}  // namespace

void install_termination_handlers() {
  if (termination()) return;
  install_fault_handlers();
  signal(SIGXFSZ, SIG_IGN);
  const std::vector<int> signals = ending_signals();
  sigemptyset(&ending_set);
  for (int sig : signals) sigaddset(&ending_set, sig);
  termination() = std::make_unique<SignalPipe>(signals, false);
}

int termination_fd() { return termination() ? termination()->fd() : -1; }

void check_termination() {
  if (!termination()) return;
  // Emptied first, so that a wait on the pipe never wakes again for a signal seen here.
  termination()->drain();
  if (const int sig = termination()->arrived()) throw ProgramExit(128 + sig, "");
}

int termination_status() {
  const int sig = termination() ? termination()->arrived() : 0;
  return sig ? 128 + sig : 0;
}

sigset_t termination_signals() { return ending_set; }

void set_fault_restore(void (*restore)()) { fault_restore = restore; }
void wait_unless_ended(std::chrono::milliseconds time) {
  pollfd wake{termination_fd(), POLLIN, 0};
  ::poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(time.count()));
}

}  // namespace con
