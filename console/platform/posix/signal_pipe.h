#pragma once
// Signals as something a wait can poll: the handler only notes the signal and writes a byte to a
// pipe (the self-pipe), so that a poll() on the pipe wakes; the work is done after the wait.
#include <signal.h>

#include <initializer_list>
#include <vector>

namespace con {

class SignalPipe {
 public:
  // Handles `signals` until destroyed, when their former actions come back. With `restart`,
  // system calls a signal interrupts go on (SA_RESTART); without it they fail with EINTR. A
  // pipe made while another handles one of the signals takes that signal over for its lifetime
  // (the other one no longer sees it arrive) and gives it back when destroyed.
  SignalPipe(std::initializer_list<int> signals, bool restart);
  SignalPipe(const std::vector<int>& signals, bool restart);
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable once one of the signals arrived, until drained (-1 when no pipe could be made).
  int fd() const { return fds_[0]; }
  // The first of the signals, in the order given, that arrived; 0 when none did.
  int arrived() const;
  // Whether `sig` arrived since the last take.
  bool take(int sig) const;
  // Empties the pipe (no system call when no signal wrote to it).
  void drain() const;
  // Lets `sig` take its default action now (stop or end the process), then handles it again.
  void raise_default(int sig) const;

 private:
  struct Watched {
    int sig;
    struct sigaction previous;
    int previous_owner, previous_wake;
  };
  bool owns(int sig) const;
  void handle(int sig, struct sigaction* previous) const;

  std::vector<Watched> watched_;
  bool restart_;
  int id_;
  int fds_[2] = {-1, -1};
};

}  // namespace con
