#pragma once
// A program run on a pseudo-terminal that the test plays the terminal of: it reads everything
// the program writes, answers the graphics probes as told, and types bytes.
#include <sys/types.h>
#include <termios.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pty {

struct Options {
  std::vector<std::string> env;  // "NAME=value" to set, "-NAME" to remove
  int rows = 25, cols = 80;
  int cell_width = 10, cell_height = 20;  // the pixel size the pty reports; 0: none
  std::string probe_answer;   // sent when the probe (which ends with DA1) has come; "": nothing
  std::filesystem::path cwd;  // the program's folder (empty: the test's)
};

class Terminal {
 public:
  Terminal(const std::string& program, const std::vector<std::string>& args,
           const Options& options);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void type(std::string_view bytes);
  // Stops reading what the program writes (a frozen terminal), or reads on.
  void stop_reading(bool stopped);
  // The bytes the program wrote that wait to be read.
  int unread() const;
  // Gives the terminal a new size (the program gets SIGWINCH).
  void resize(int rows, int cols, int cell_width, int cell_height);
  pid_t pid() const { return pid_; }
  // Waits (up to 10 s) until what the program wrote after offset `from` holds `needle`; the
  // offset just past it, or npos when it never came.
  std::size_t wait_for(std::string_view needle, std::size_t from = 0);
  std::string output();
  // Waits (up to 15 s) for the program to end: its exit status, 128 + signal, or -1.
  int exit_status();
  // The terminal settings before the run and now.
  const termios& settings_before() const { return before_; }
  termios settings_now() const;

 private:
  void read_output();

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  Options options_;
  termios before_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  bool ended_ = false, stop_ = false, paused_ = false;
  std::thread reader_;
};

// Whether two sets of terminal settings are the same (flags, control characters, speeds).
bool same_settings(const termios& a, const termios& b);

}  // namespace pty
