#include "results_file.h"

#include <cerrno>
#include <string>

#include "console/cp866.h"
#include "console/platform/exclusive_file.h"
#include "console/platform/signals.h"

namespace profile {
namespace {

constexpr int access_denied = 5;

}  // namespace

int file_error_code(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return 101;
    default:
      return writing ? 101 : 5;
  }
}

ResultsFile::ResultsFile(con::LineBufferConsole& console, const char* path) : console_(console) {
  const con::ExclusiveFile created = con::create_exclusive(path);
  if (created.link)
    console_.error_stop(access_denied, std::string(path) +
                                           " is a symbolic link; results are never written "
                                           "through one, so nothing was changed");
  if (created.locked_by_other)
    console_.error_stop(access_denied, std::string("another run is writing ") + path +
                                           " in this folder; this run stops without touching it");
  if (!created.file) console_.error_stop(file_error_code(created.error, false));
  file_ = created.file;
  lock_ = created;
}

ResultsFile::~ResultsFile() {
  if (file_) std::fclose(file_);
  con::release_exclusive(lock_);
}

void ResultsFile::write_line(std::string_view utf8) {
  if (!file_) return;
  std::string bytes = con::to_cp866(utf8);
  bytes += "\r\n";
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
    fail(errno);
}

void ResultsFile::close() {
  if (!file_) return;
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  const int close_errno = errno;
  con::release_exclusive(lock_);
  lock_ = {};
  errno = close_errno;
  if (!flushed) console_.error_stop(file_error_code(flush_errno, true));
  if (!closed) console_.error_stop(file_error_code(errno, true));
}

void ResultsFile::fail(int err) {
  // A signal that interrupted a write its reader does not take (a FIFO) ends the run as that
  // signal, the rest unwritten.
  const bool ending = err == EINTR && con::termination_status() != 0;
  // The file is given up first, so that ending the run does not try to write it again.
  if (ending)
    con::close_unwritten(file_);
  else
    std::fclose(file_);
  file_ = nullptr;
  con::release_exclusive(lock_);
  lock_ = {};
  if (ending) con::check_termination();
  console_.error_stop(file_error_code(err, true));
}

}  // namespace profile
