// create_exclusive on POSIX: an fcntl write lock on the whole file, which network file systems
// honour too.
#include "console/platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace con {

ExclusiveFile create_exclusive(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return {.file = nullptr, .error = errno};
  auto give_up = [fd](ExclusiveFile result) {
    ::close(fd);
    return result;
  };
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from the start, l_len 0: to any end
  if (::fcntl(fd, F_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES))
    return give_up({.file = nullptr, .error = errno, .locked_by_other = true});
  // Only a regular file has contents to drop; a device or pipe keeps none.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
    return give_up({.file = nullptr, .error = errno});
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) return give_up({.file = nullptr, .error = errno});
  return {.file = file};
}

}  // namespace con
