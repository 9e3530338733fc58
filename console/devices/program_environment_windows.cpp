/*
 * Gives the program its arguments, environment, standard streams and files on Windows. It uses the
 * wide-character calls and converts at the border, so the rest of the program sees UTF-8.
 */
#include <windows.h>
// shellapi.h builds on windows.h.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>

#include "../utf8_path.h"
#include "program_environment.h"
#include "windows_text.h"

namespace con {
namespace {

constexpr DWORD standard_handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  // The wide command line is split anew, as argv has passed through the ANSI code page; argv
  // serves if the split fails.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_utf16(wide[i]));
  // The pointers and their strings are one block, released by one call.
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> environment_text(const char* name) {
  const wchar_t* value = _wgetenv(utf16_from_utf8(name).c_str());
  if (!value) return std::nullopt;
  return utf8_from_utf16(value);
}

void prepare_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) == -1 || _get_osfhandle(fd) == -2) {
      // No stream there (a program started without one): the null device takes its place.
      std::FILE* stream = fd == 0 ? stdin : fd == 1 ? stdout : stderr;
      if (!_wfreopen(L"NUL", fd == 0 ? L"rb" : L"wb", stream)) continue;
      // Win32 calls that ask for the standard handle now find the null device too.
      SetStdHandle(standard_handles[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    }
    // Text mode would write '\n' as "\r\n" and take Ctrl+Z as the end of input.
    _setmode(fd, _O_BINARY);
  }
}

std::string program_name() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short.
  if (n == 0 || n == MAX_PATH) return "lab";
  const std::string name = utf8_from_path(std::filesystem::path(path).stem());
  return name.empty() ? "lab" : name;
}

bool display_available() { return true; }

void leave_own_console() {
  DWORD processes[2];
  // A count of 1 means no other process, such as a shell, shares the console.
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

bool is_interactive(int stream) {
  // _isatty is true for any character device, the null device among them: only a console has
  // a console mode.
  DWORD mode = 0;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(stream));
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

int write_access_error(const std::filesystem::path& path) {
  return _waccess(path.c_str(), 2) == 0 ? 0 : errno;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return _wfopen(path.c_str(), utf16_from_utf8(mode).c_str());
}

}  // namespace con
