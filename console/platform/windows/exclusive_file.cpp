// create_exclusive on Windows: the file is opened sharing reading only, so a second run that
// opens it for writing gets a sharing violation until the first one closes it.
#include <windows.h>
// io.h and fcntl.h turn the handle into a C stream.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>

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

// The handle as a C stream for writing; null (the handle closed) when that fails.
std::FILE* stream_for(HANDLE handle, int& error) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    error = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) {
    error = errno;
    _close(fd);
  }
  return file;
}

}  // namespace

ExclusiveFile create_exclusive(const char* path) {
  const HANDLE handle = CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      return ExclusiveFile::failure(EACCES, true);
    return ExclusiveFile::failure(errno_for(error));
  }
  // Only a disk file has contents to drop; a device keeps none.
  if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return ExclusiveFile::failure(errno_for(error));
  }
  int error = 0;
  std::FILE* file = stream_for(handle, error);
  ExclusiveFile created = ExclusiveFile::failure(error);
  created.file = file;
  return created;
}

void close_unwritten(std::FILE* file) {
  const int null_fd = _open("NUL", _O_WRONLY | _O_BINARY);
  if (null_fd >= 0) {
    _dup2(null_fd, _fileno(file));
    _close(null_fd);
  }
  std::fclose(file);
}

std::string this_run() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  const std::string host = GetComputerNameW(name, &size) ? utf8_from_utf16(name) : "?";
  return "process " + std::to_string(GetCurrentProcessId()) + " on " + host;
}

// The sharing mode is the lock on Windows: no lock file is ever taken.
void release_exclusive(const ExclusiveFile&) {}

std::FILE* create_new(const std::filesystem::path& path, int& error) {
  // CREATE_NEW fails on any name that exists, a link included.
  const HANDLE handle = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? EEXIST : errno_for(code);
    return nullptr;
  }
  return stream_for(handle, error);
}

}  // namespace con
