// create_exclusive on Windows: the file is opened sharing reading only, so a second run that
// opens it for writing gets a sharing violation until the first one closes it.
#include <windows.h>
// io.h and fcntl.h turn the handle into a C stream.
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "console/platform/exclusive_file.h"
#include "text.h"

namespace con {
namespace {

// The errno value the callers know for a Windows error (file_error_code reads them as DOS did:
// a missing folder is "path not found", 3).
int errno_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EACCES;
  }
}

}  // namespace

ExclusiveFile create_exclusive(const char* path) {
  const HANDLE handle = CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      return {.file = nullptr, .error = EACCES, .locked_by_other = true};
    return {.file = nullptr, .error = errno_for(error)};
  }
  // Only a disk file has contents to drop; a device keeps none.
  if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return {.file = nullptr, .error = errno_for(error)};
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return {.file = nullptr, .error = EMFILE};
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    _close(fd);
    return {.file = nullptr, .error = error};
  }
  return {.file = file};
}

}  // namespace con
