#pragma once
// A program run in a detached 80 x 25 tmux session on a tmux server of its own (its own -L
// socket), killed with its server at the end: keys go in with send-keys, the screen comes back
// with capture-pane.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tmux {

// Whether tmux is installed.
bool available();
// The reason a test that needs tmux gives when it is not.
inline constexpr const char* missing = "tmux is not installed";

class Session {
 public:
  // Runs `command` with sh in `dir`, wrapped so that `stty -g` is written to dir/before and
  // dir/after around it and its exit status to dir/status.
  Session(const std::string& command, const std::filesystem::path& dir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void keys(const std::vector<std::string>& names);  // tmux key names: Up, F1, C-c, Enter
  void text(const std::string& utf8);                // typed literally
  std::string screen(bool with_attributes = false);  // what the pane shows, as UTF-8 lines
  std::string screen_and_history();                  // and the lines scrolled off above it
  // Waits (up to 10 s) until the pane shows `needle`; false when it never did.
  bool wait_for(const std::string& needle, bool with_attributes = false);
  std::string query(const std::string& format);  // display-message -p
  bool wait_for_file(const std::string& name);   // in the session's directory, not empty
  void resize(int cols, int rows);
  pid_t program_pid();  // the wrapped command's process

  // After the command has ended (waits up to 15 s): its exit status, or -1.
  int exit_status();
  std::string stty_before() const;
  std::string stty_after() const;

 private:
  std::string tmux(const std::vector<std::string>& args);

  std::string socket_;
  std::filesystem::path dir_;
};

}  // namespace tmux
