#pragma once
// A file written by one run at a time. It is opened without emptying it, locked against other
// runs (an advisory lock; no waiting for it), and only then emptied, so that a second run can
// never cut off or overwrite what the first one is writing. Closing the file ends the lock.
// Each system supplies create_exclusive, in posix/ and windows/.
#include <cstdio>
#include <filesystem>
#include <string>

namespace con {

struct ExclusiveFile {
  std::FILE* file = nullptr;     // open for writing, empty; null when not created
  int error = 0;                 // the errno value of a failure to open
  bool locked_by_other = false;  // another run holds the lock: nothing was changed
  bool link = false;             // the name is a symbolic link, which is never written through
  std::string lock_file;         // the lock file taken where the file system keeps no locks

  static ExclusiveFile failure(int error, bool locked_by_other = false) {
    ExclusiveFile result;
    result.error = error;
    result.locked_by_other = locked_by_other;
    return result;
  }
};

// Creates or empties the file at `path` for writing, holding its lock while it stays open. Where
// the file system keeps no locks, PATH.lock is made exclusively beside it and holds the owner
// ("PID HOST"); one a dead run of this host left is taken over. A symbolic link at `path` is
// refused (`link`). A signal ending the run while the open blocks (a FIFO) ends it.
ExclusiveFile create_exclusive(const char* path);
// Closes `file` without writing what it still buffers (the file's reader stopped reading, and
// the run is to end): the rest goes to the null device.
void close_unwritten(std::FILE* file);
// This run as a holder of a file: "process PID on HOST".
std::string this_run();
// Removes the lock file, if one was taken; after the file is closed.
void release_exclusive(const ExclusiveFile& exclusive);

// Creates a new file at `path` for writing, never through a link: it fails with EEXIST in
// `error` when anything at all has that name already (a file, a folder, a link even to nothing),
// so the caller can take another name without a window in which someone else's file is opened.
std::FILE* create_new(const std::filesystem::path& path, int& error);

}  // namespace con
