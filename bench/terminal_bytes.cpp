// Bytes per frame the terminal front end sends for a plot screen, by graphics method: linklab
// runs on a pty (80 x 25 cells of 10 x 20 pixels) to the step plot of the inertial link with
// --graphics=kitty, sixel and braille, and everything it writes is counted. The plot's key loop
// cycles the hint colours, so a frame goes out at every poll; "+" then redraws the curve.
// usage: terminal_bytes [SECONDS]   (how long to count the cycling frames, default 2)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Method {
  const char* name;
  std::string plot_shown;  // in the output once the plot is on the screen
  std::string frame;       // once in every frame of the plot
};

const Method kMethods[] = {
    {"kitty", "\x1b_Ga=T", "\x1b_Ga=T"},
    {"sixel", "\x1bPq", "\x1bPq"},
    // A frame rewrites the hints, starting at row 22, column 40.
    {"braille", "T0", "\x1b[22;40H"},
};

const char* const kKeys = "--keys=101{Enter}tofe{Enter}{Space}{Enter}1{Enter}1{Enter}x";

class Run {
 public:
  explicit Run(const Method& m) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      if (!s.starts_with("TMUX=") && !s.starts_with("TERM=") && !s.starts_with("COLORTERM="))
        env.push_back(s);
    }
    for (const char* s : {"TERM=xterm-256color", "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy"})
      env.emplace_back(s);
    std::vector<std::string> argv = {LINKLAB_BIN, "--terminal", std::string("--graphics=") + m.name,
                                     kKeys};
    std::vector<char*> argv_p, env_p;
    for (auto& s : argv) argv_p.push_back(s.data());
    for (auto& s : env) env_p.push_back(s.data());
    argv_p.push_back(nullptr);
    env_p.push_back(nullptr);
    winsize ws{25, 80, 800, 500};
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      execve(argv_p[0], argv_p.data(), env_p.data());
      _exit(127);
    }
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
  }
  ~Run() {
    type("\x03");  // Ctrl+C ends linklab
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until && !ended_) pump(std::chrono::milliseconds(50));
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    close(master_);
  }

  void type(const char* bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes, std::char_traits<char>::length(bytes));
  }

  // Reads what the program writes for `how_long`.
  void pump(Clock::duration how_long) {
    const auto until = Clock::now() + how_long;
    while (!ended_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return;
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0)
        ended_ = true;
      else
        out_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Reads until `needle` has come (up to 10 s); false when it did not.
  bool pump_until(const std::string& needle) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (out_.find(needle) == std::string::npos) {
      if (ended_ || Clock::now() > until) return false;
      pump(std::chrono::milliseconds(20));
    }
    return true;
  }

  const std::string& output() const { return out_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string out_;
};

// Where `marker` starts in `text` from `from` on.
std::vector<std::size_t> positions(const std::string& text, const std::string& marker,
                                   std::size_t from) {
  std::vector<std::size_t> at;
  for (std::size_t p = text.find(marker, from); p != std::string::npos;
       p = text.find(marker, p + marker.size()))
    at.push_back(p);
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: terminal_bytes [SECONDS]\n");
    return 2;
  }
  std::printf("linklab step plot, 80x25 cells of 10x20 pixels; cycling hints for %.1f s\n",
              seconds);
  std::printf("%-8s %10s %14s %14s %12s\n", "method", "frames/s", "bytes/frame", "'+' redraw",
              "bytes/s");
  for (const Method& m : kMethods) {
    Run run(m);
    if (!run.pump_until(m.plot_shown)) {
      std::fprintf(stderr, "%s: the plot never showed\n", m.name);
      return 1;
    }
    run.pump(std::chrono::milliseconds(300));
    const std::size_t start = run.output().size();
    const auto t0 = Clock::now();
    run.pump(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    const std::size_t cycled = run.output().size();
    run.type("+");
    run.pump(std::chrono::milliseconds(500));

    const auto frames = positions(run.output(), m.frame, start);
    const auto cycling_end = std::lower_bound(frames.begin(), frames.end(), cycled);
    const auto cycling = static_cast<std::size_t>(cycling_end - frames.begin());
    // Between the first and the last marker of the cycling lie whole frames.
    const double per_frame =
        cycling > 1 ? double(frames[cycling - 1] - frames[0]) / double(cycling - 1) : 0;
    // The redraw is the largest frame from the last one before "+" on.
    std::size_t redraw = 0;
    for (std::size_t i = std::max<std::size_t>(cycling, 1); i < frames.size(); ++i)
      redraw = std::max(redraw, frames[i] - frames[i - 1]);

    std::printf("%-8s %10.1f %14.0f %14zu %12.0f\n", m.name, double(cycling) / elapsed, per_frame,
                redraw, double(cycled - start) / elapsed);
  }
  return 0;
}
