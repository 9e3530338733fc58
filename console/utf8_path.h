#pragma once
// File names as the program's UTF-8 text. A std::filesystem::path built from a plain string
// reads it in the system's narrow encoding, which on Windows is a legacy code page: these go
// through UTF-8 on every system (on POSIX the bytes pass unchanged).
#include <filesystem>
#include <string>
#include <string_view>

namespace con {

inline std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace con
