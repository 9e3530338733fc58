/*
 * Creates rezalt1 under a lock, writes it line by line in CP866 and turns failures into a program
 * error number with a bilingual explanation. The constructor fills file_ and lock_, write_line
 * sends data through file_, and close or fail gives both up before any error is reported. A null
 * file_ means that the file is finished: later writes and closes do nothing, and the destructor
 * has no stream left to close.
 */
#include "results_file.h"

#include <cerrno>
#include <string>

#include "console/cp866.h"
#include "console/platform/exclusive_file.h"
#include "console/platform/signals.h"
#include "console/system_reason.h"

namespace profile {
namespace {

// Used for the two refusals that carry no errno, a symbolic link and a file locked by another run;
// the same number that EACCES maps to.
constexpr int access_denied = 5;

// The line after the report of a failed create or write: the file, the system's reason, and
// what the student can do.
std::string file_explanation(const std::string& path, int err, bool writing) {
  const con::SystemReason why = con::system_reason(err);
  // The advice follows the mapped code, not errno itself: ENOSPC, EFBIG and EDQUOT all give 101
  // and so ask for disk space.
  const bool full = file_error_code(err, writing) == 101;
  return con::bilingual(
      (writing ? "не удалось записать файл " : "не удалось создать файл ") + path + " (" +
          why.russian + ")" +
          (full ? ": освободите место на диске"
                : ": запустите программу в папке, где можно писать"),
      (writing ? "cannot write " : "cannot create ") + path + " (" + why.english + ")" +
          (full ? ": free some disk space" : ": start the program in a folder you may write in"));
}

}  // namespace

// Only unlisted values depend on writing: EIO gives 101 during a write and 5 during creation,
// while ENOENT gives 2 in both.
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
    // Not every platform defines EDQUOT, hence the guard.
    case EDQUOT:
#endif
      return 101;
    default:
      return writing ? 101 : 5;
  }
}

ResultsFile::ResultsFile(con::LineBufferConsole& console, const char* path)
    : console_(console), path_(path) {
  const con::ExclusiveFile created = con::create_exclusive(path);
  if (created.link)
    console_.error_stop(
        access_denied,
        con::bilingual(path_ + " — символическая ссылка; результаты через ссылку не пишутся, "
                               "ничего не изменено",
                       path_ + " is a symbolic link; results are never written through one, so "
                               "nothing was changed"));
  if (created.locked_by_other)
    console_.error_stop(access_denied,
                        con::bilingual("другой запуск программы пишет " + path_ +
                                           " в этой папке; этот запуск остановлен, файл не тронут",
                                       "another run is writing " + path_ +
                                           " in this folder; this run stops without touching it"));
  if (!created.file)
    console_.error_stop(file_error_code(created.error, false),
                        file_explanation(path_, created.error, false));
  // Both members are set only after the three checks, so a refused start leaves them empty.
  file_ = created.file;
  lock_ = created;
}

ResultsFile::~ResultsFile() {
  // After close or fail, file_ is null and lock_ is empty, so the stream is not closed twice.
  if (file_) std::fclose(file_);
  con::release_exclusive(lock_);
}

void ResultsFile::write_line(std::string_view utf8) {
  if (!file_) return;
  std::string bytes = con::to_cp866(utf8);
  bytes += "\r\n";
  // A short write need not set errno. Clearing it keeps an older error out of the report; a
  // remaining 0 maps to 101.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0)
    fail(errno);
}

void ResultsFile::close() {
  if (!file_) return;
  std::FILE* file = file_;
  // Cleared before anything can end the run, since a stream must not be used again after fclose,
  // even one that failed.
  file_ = nullptr;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  // Saved at once, because fclose and the release of the lock may overwrite errno. If both steps
  // fail, the flush error is the one reported.
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  const int close_errno = errno;
  con::release_exclusive(lock_);
  lock_ = {};
  if (!flushed)
    console_.error_stop(file_error_code(flush_errno, true),
                        file_explanation(path_, flush_errno, true));
  if (!closed)
    console_.error_stop(file_error_code(close_errno, true),
                        file_explanation(path_, close_errno, true));
}

// Takes the error by value, so closing the stream cannot change what is reported.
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
  // If this call returns, the error_stop below still ends the run.
  if (ending) con::check_termination();
  console_.error_stop(file_error_code(err, true), file_explanation(path_, err, true));
}

}  // namespace profile
