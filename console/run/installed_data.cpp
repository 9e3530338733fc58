/*
 * Turns the running executable's own location into data folders, giving an empty list when that
 * location is unknown.
 */
#include "installed_data.h"

#include "console/platform/program_environment.h"

namespace con {

namespace fs = std::filesystem;

std::vector<fs::path> installed_data_folders(const fs::path& from_program) {
  const fs::path exe = executable_path();
  if (exe.empty() || !exe.has_parent_path()) return {};
  const fs::path folder = exe.parent_path();
  std::vector<fs::path> folders;
#ifdef _WIN32
  folders.push_back(folder);
#endif
  // Purely textual: /opt/bin with ../share becomes /opt/share, whether or not it exists.
  folders.push_back((folder / from_program).lexically_normal());
  return folders;
}

}  // namespace con
