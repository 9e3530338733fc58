#include "xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"

namespace e2e {

std::string Xserver::start(const std::string& screen) {
  const std::string xvfb = find_program("Xvfb");
  if (xvfb.empty()) return "Xvfb is not installed (xvfb)";
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "no pipe for Xvfb";
  pid_ = fork();
  if (pid_ == 0) {
    const int fd = dup(fds[1]);  // without close-on-exec
    const std::string number = std::to_string(fd);
    // -noreset: by default the server resets when its last client leaves (each xdotool call
    // between two programs), and a program connecting meanwhile finds no display.
    execl(xvfb.c_str(), "Xvfb", "-displayfd", number.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    stop();
    return "Xvfb ended without a display";
  }
  display_ = ":" + number;
  return {};
}

void Xserver::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace e2e
