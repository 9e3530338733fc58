/*
 * Finds data folders relative to the running executable: the system names the program's path, and
 * the folder to search is worked out from its parent.
 */
#include "installed_data.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace con {
namespace {

namespace fs = std::filesystem;

// The running executable's own path, links resolved; empty when the system does not say.
fs::path executable_path() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A length equal to the buffer's size means the path was cut off, so the buffer doubles and
    // the call is repeated.
    if (n < buffer.size()) return fs::path(buffer.substr(0, n));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : exe;
#endif
}

}  // namespace

std::vector<fs::path> installed_data_folders(const fs::path& from_program) {
  const fs::path exe = executable_path();
  if (exe.empty() || !exe.has_parent_path()) return {};
  const fs::path folder = exe.parent_path();
  std::vector<fs::path> folders;
#ifdef _WIN32
  folders.push_back(folder);
#endif
  // Normalised as text alone: /usr/bin with ../share/x gives /usr/share/x.
  folders.push_back((folder / from_program).lexically_normal());
  return folders;
}

}  // namespace con
