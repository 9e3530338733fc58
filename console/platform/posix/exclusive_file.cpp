// create_exclusive on POSIX: an fcntl write lock on the whole file, which network file systems
// honour too; where the file system takes no locks, a lock file made exclusively beside it.
#include "console/platform/exclusive_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/platform/signals.h"

namespace con {
namespace {

// open() that a signal ending the run interrupts (a FIFO nobody reads blocks it): the run then
// ends with that signal's status, not as a failed open.
int open_ending_on_signal(const char* path, int flags) {
  int fd;
  while ((fd = ::open(path, flags, 0666)) < 0 && errno == EINTR) check_termination();
  return fd;
}

std::string this_host() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

// The lock file's owner as "PID HOST"; a lock of this host whose process is gone is stale.
bool stale(const std::string& lock) {
  const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char text[300] = {};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;  // being written this moment, or not ours to judge
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (pid <= 0 || *end != ' ') return false;
  std::string host(end + 1);
  if (!host.empty() && host.back() == '\n') host.pop_back();
  return host == this_host() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Takes the lock file `lock`: 0, EAGAIN when a live run holds it, else why it could not be made.
int take_lock_file(const std::string& lock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = open_ending_on_signal(
        lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      const std::string owner = std::to_string(::getpid()) + " " + this_host() + "\n";
      const bool written =
          ::write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size());
      ::close(fd);
      if (written) return 0;
      ::unlink(lock.c_str());
      return EIO;
    }
    if (errno != EEXIST) return errno;
    if (!stale(lock)) return EAGAIN;
    ::unlink(lock.c_str());  // left by a run that was killed: taken over
  }
  return EAGAIN;
}

}  // namespace

ExclusiveFile create_exclusive(const char* path) {
  // O_NOFOLLOW: a link at the name is refused, so no file elsewhere is emptied through it.
  const int fd =
      open_ending_on_signal(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    const int error = errno;
    struct stat st {};
    ExclusiveFile result = ExclusiveFile::failure(error);
    result.link = error == ELOOP && ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
    return result;
  }
  std::string lock_file;
  auto give_up = [&](ExclusiveFile result) {
    ::close(fd);
    if (!lock_file.empty()) ::unlink(lock_file.c_str());
    return result;
  };
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from the start, l_len 0: to any end
  int locked;
  while ((locked = ::fcntl(fd, F_SETLK, &whole)) != 0 && errno == EINTR) check_termination();
  if (locked != 0 && (errno == EAGAIN || errno == EACCES))
    return give_up(ExclusiveFile::failure(errno, true));
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (locked != 0 && regular) {
    // No locks here (ENOLCK: a network file system mounted without them).
    const std::string lock = std::string(path) + ".lock";
    const int taken = take_lock_file(lock);
    if (taken == EAGAIN) return give_up(ExclusiveFile::failure(EAGAIN, true));
    if (taken != 0) return give_up(ExclusiveFile::failure(taken));
    lock_file = lock;
  }
  // Only a regular file has contents to drop; a device or pipe keeps none.
  if (regular && ::ftruncate(fd, 0) != 0) return give_up(ExclusiveFile::failure(errno));
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) return give_up(ExclusiveFile::failure(errno));
  ExclusiveFile created;
  created.file = file;
  created.lock_file = lock_file;
  return created;
}

void close_unwritten(std::FILE* file) {
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    ::dup2(null_fd, ::fileno(file));
    ::close(null_fd);
  }
  std::fclose(file);
}

std::string this_run() { return "process " + std::to_string(::getpid()) + " on " + this_host(); }

void release_exclusive(const ExclusiveFile& exclusive) {
  if (!exclusive.lock_file.empty()) ::unlink(exclusive.lock_file.c_str());
}

std::FILE* create_new(const std::filesystem::path& path, int& error) {
  // A new file never blocks its open (it is no FIFO): an interrupted one is only tried again.
  int fd;
  while ((fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666)) <
             0 &&
         errno == EINTR) {
  }
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = errno;
    ::close(fd);
  }
  return file;
}

}  // namespace con
