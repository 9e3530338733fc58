/*
 * Answers questions about the process from libc, the environment and /proc, with no state kept
 * between calls. The window and own-console functions are fixed answers or do nothing here.
 */
#include "console/platform/program_environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace con {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

void prepare_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open takes the lowest free descriptor and the loop climbs from 0, so with 1 closed null_fd
    // is normally 1 itself and must stay open; only a different number is moved and closed.
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

std::string program_name() {
  const char* name = program_invocation_short_name;
  return name && *name ? name : "lab";
}

bool window_program() { return false; }

void enter_documents_folder() {}

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool console_is_own() { return false; }

void leave_own_console() {}

bool is_interactive(int stream) { return isatty(stream) == 1; }

int write_access_error(const std::filesystem::path& path) {
  std::error_code ec;
  // Creating a file in a folder takes search permission as well as write.
  const int mode = std::filesystem::is_directory(path, ec) ? W_OK | X_OK : W_OK;
  // AT_EACCESS checks the effective ids, which a later open goes by, not the real ones.
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::filesystem::path executable_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe;
}

}  // namespace con
