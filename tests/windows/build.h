#pragma once
// What the Windows tests share: the programs of the native build and of the Windows build (run
// under wine in the build's own prefix) and the environment of their runs.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace windows_test {

namespace fs = std::filesystem;

inline const fs::path windows_build = LAB_WINDOWS_BUILD;
inline const fs::path prefix = windows_build / "wine";
inline const fs::path detector_picture = DETECTOR_PICTURE;

inline std::string native_program(const std::string& name) {
  static const std::map<std::string, std::string> programs = {
      {"linklab", LINKLAB_BIN}, {"detector", DETECTOR_BIN}, {"profile", PROFILE_BIN}};
  return programs.at(name);
}

inline std::string windows_program(const std::string& name) {
  return (windows_build / name / (name + ".exe")).string();
}

// The environment of a run, as e2e::RunOptions::env: no display, no terminal, no instructor
// named, the locale of a lab machine; then `extra`.
inline std::vector<std::string> plain_env(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "TMUX", "LINKLAB_INSTRUCTOR_NAME",
                                  "LANG=C.UTF-8"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace windows_test
