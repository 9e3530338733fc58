// Loaded into a program (LD_PRELOAD), makes every fcntl lock fail with ENOLCK, as on a network
// file system mounted without locks; every other fcntl goes on to the system.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int without_locks(int fd, int cmd, va_list args) {
  void* arg = va_arg(args, void*);
  switch (cmd) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
      errno = ENOLCK;
      return -1;
    default:
      return static_cast<int>(syscall(SYS_fcntl, fd, cmd, arg));
  }
}

}  // namespace

extern "C" {

int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  const int result = without_locks(fd, cmd, args);
  va_end(args);
  return result;
}

int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));

}  // extern "C"
