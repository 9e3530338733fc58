// Library chatter on Windows: stderr goes to the null device while a library starts; there is
// no ALSA to silence.
#include "console/platform/library_chatter.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace con {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  const int null_fd = ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
  if (null_fd < 0) return;
  saved_ = ::_dup(2);
  if (saved_ >= 0 && ::_dup2(null_fd, 2) < 0) {
    ::_close(saved_);
    saved_ = -1;
  }
  ::_close(null_fd);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  ::_dup2(saved_, 2);
  ::_close(saved_);
}

void silence_alsa() {}

}  // namespace con
