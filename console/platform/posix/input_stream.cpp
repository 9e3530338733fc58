#include "console/platform/input_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "signals.h"

namespace con {

InputStream::InputStream(const std::filesystem::path& path) {
#ifdef __EMSCRIPTEN__
  // WebAssembly under Node has no named pipes and cannot poll Node's descriptors: the file is
  // read as it comes.
  constexpr int kNoWaiting = 0;
#else
  // Without O_NONBLOCK, opening a named pipe waits for a writer where no signal can be heard.
  constexpr int kNoWaiting = O_NONBLOCK;
#endif
  fd_ = ::open(path.c_str(), O_RDONLY | kNoWaiting | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) st.st_mode = 0;
  // One that can be read again from the start (a pipe can pass for a file under Node).
  regular_ = S_ISREG(st.st_mode) && ::lseek(fd_, 0, SEEK_CUR) >= 0;
  if (S_ISDIR(st.st_mode)) {  // a folder has no bytes to read
    ::close(fd_);
    fd_ = -1;
    error_ = EISDIR;
  }
}

void InputStream::close_descriptor(int fd) { ::close(fd); }

bool InputStream::rewind() { return regular_ && ::lseek(fd_, 0, SEEK_SET) == 0; }

long InputStream::read(char* into, std::size_t size) {
  for (;;) {
    check_termination();
#ifndef __EMSCRIPTEN__
    if (!regular_) {
      // A named pipe without a writer is not readable until one comes (and writes or leaves).
      pollfd fds[2] = {{fd_, POLLIN, 0}, {termination_fd(), POLLIN, 0}};
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0 && errno != EINTR) {
        error_ = errno;
        return -1;
      }
      if (ready <= 0 || fds[0].revents == 0) continue;
    }
#endif
    const ssize_t n = ::read(fd_, into, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR && errno != EAGAIN) {
      error_ = errno;
      return -1;
    }
  }
}

}  // namespace con
