#include <windows.h>
// shellapi.h builds on windows.h.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdlib>

#include "console/platform/program_environment.h"
#include "console/utf8_path.h"
#include "text.h"

namespace con {
namespace {

constexpr DWORD standard_handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// The console's output code page before the run: the run's messages are UTF-8, and the code page
// is the console's, so it goes back at the end (a crash included) for the programs after it.
std::atomic<UINT> former_output_code_page{0};
LPTOP_LEVEL_EXCEPTION_FILTER former_crash_filter = nullptr;

void restore_output_code_page() {
  if (const UINT page = former_output_code_page.exchange(0)) SetConsoleOutputCP(page);
}

LONG WINAPI restore_on_crash(EXCEPTION_POINTERS* crash) {
  restore_output_code_page();
  return former_crash_filter ? former_crash_filter(crash) : EXCEPTION_CONTINUE_SEARCH;
}

void use_utf8_output_code_page() {
  const UINT page = GetConsoleOutputCP();
  if (page == 0 || page == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  former_output_code_page = page;
  std::atexit(restore_output_code_page);
  former_crash_filter = SetUnhandledExceptionFilter(restore_on_crash);
}

}  // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_utf16(wide[i]));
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
      SetStdHandle(standard_handles[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    }
    _setmode(fd, _O_BINARY);
  }
  if (is_interactive(1) || is_interactive(2)) use_utf8_output_code_page();
  // Unbuffered, a stream on the console reaches it a byte at a time, and the console decodes
  // each write alone: a UTF-8 character cut in two would show as two wrong ones. Messages and
  // a filter's lines are flushed as they are written.
  if (is_interactive(1)) std::setvbuf(stdout, nullptr, _IOFBF, 4096);
  if (is_interactive(2)) std::setvbuf(stderr, nullptr, _IOFBF, 4096);
}

std::string program_name() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n == MAX_PATH) return "lab";
  std::string name = utf8_from_path(std::filesystem::path(path).stem());
  if (window_program() && name.size() > 1 && (name.back() == 'w' || name.back() == 'W'))
    name.pop_back();
  return name.empty() ? "lab" : name;
}

void enter_documents_folder() {
  PWSTR folder = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &folder)))
    SetCurrentDirectoryW(folder);
  CoTaskMemFree(folder);
}

bool window_program() {
  // The subsystem the program was linked for, from its own image's headers.
  const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

bool display_available() { return true; }

bool console_is_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void leave_own_console() {
  if (console_is_own()) FreeConsole();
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

std::filesystem::path executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(buffer.substr(0, n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace con
