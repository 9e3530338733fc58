// Signals through a self-pipe: what the terminal and a filter's input wait on.
#include "console/platform/posix/signal_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace con {
namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

int usr1_count = 0;
void count_usr1(int) { ++usr1_count; }

TEST(SignalPipe, ASignalWakesThePipeIsTakenOnceAndTheFormerActionComesBack) {
  struct sigaction counting {
  }, before{};
  counting.sa_handler = count_usr1;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGUSR1, &counting, &before);
  {
    const SignalPipe pipe({SIGUSR1, SIGUSR2}, true);
    EXPECT_FALSE(readable(pipe.fd()));
    EXPECT_EQ(pipe.arrived(), 0);
    raise(SIGUSR2);
    raise(SIGUSR1);
    EXPECT_TRUE(readable(pipe.fd()));
    EXPECT_EQ(pipe.arrived(), SIGUSR1);  // the first of them in the order given
    EXPECT_TRUE(pipe.take(SIGUSR2));
    EXPECT_FALSE(pipe.take(SIGUSR2));
    pipe.drain();
    EXPECT_FALSE(readable(pipe.fd()));
    EXPECT_EQ(usr1_count, 0);
  }
  raise(SIGUSR1);
  EXPECT_EQ(usr1_count, 1);
  sigaction(SIGUSR1, &before, nullptr);
}

TEST(SignalPipe, RaiseDefaultLetsTheSignalTakeItsOwnActionThenHandlesItAgain) {
  const SignalPipe pipe({SIGWINCH}, true);
  pipe.raise_default(SIGWINCH);  // ignored by default
  EXPECT_FALSE(pipe.take(SIGWINCH));
  raise(SIGWINCH);
  EXPECT_TRUE(pipe.take(SIGWINCH));
}

}  // namespace
}  // namespace con
