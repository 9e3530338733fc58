// InputStream on Windows: the file opened by its wide name and read in binary mode. A pipe or
// a device is read as it comes; the end of the run (a console control event) is seen between
// reads.
#include "console/platform/input_stream.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/platform/signals.h"

namespace con {

InputStream::InputStream(const std::filesystem::path& path) {
  fd_ = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct _stat64 st {};
  if (::_fstat64(fd_, &st) != 0) st.st_mode = 0;
  regular_ = (st.st_mode & _S_IFMT) == _S_IFREG;
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
    ::_close(fd_);
    fd_ = -1;
    error_ = EISDIR;
  }
}

void InputStream::close_descriptor(int fd) { ::_close(fd); }

bool InputStream::rewind() { return regular_ && ::_lseeki64(fd_, 0, SEEK_SET) == 0; }

long InputStream::read(char* into, std::size_t size) {
  check_termination();
  constexpr std::size_t kMost = 1 << 20;  // _read takes an unsigned int
  const int n = ::_read(fd_, into, static_cast<unsigned>(size < kMost ? size : kMost));
  if (n >= 0) return n;
  error_ = errno;
  return -1;
}

}  // namespace con
