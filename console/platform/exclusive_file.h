#pragma once
// A file written by one run at a time. It is opened without emptying it, locked against other
// runs (an advisory lock; no waiting for it), and only then emptied, so that a second run can
// never cut off or overwrite what the first one is writing. Closing the file ends the lock.
// Each system supplies create_exclusive, in posix/ and windows/.
#include <cstdio>

namespace con {

struct ExclusiveFile {
  std::FILE* file = nullptr;     // open for writing, empty; null when not created
  int error = 0;                 // the errno value of a failure to open
  bool locked_by_other = false;  // another run holds the lock: nothing was changed
};

// Creates or empties the file at `path` for writing, holding its lock while it stays open. Where
// the file system keeps no locks, the file is created unlocked as before.
ExclusiveFile create_exclusive(const char* path);

}  // namespace con
