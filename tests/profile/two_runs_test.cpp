// Two runs of profile in one folder at the same time: the one that comes second stops with a
// message and leaves the first run's results file alone. Real processes: the first in filter
// use on a pipe, held at a prompt; the second headless or in filter use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "console/cp866.h"
#include "profile_oracle.h"
#include "support/process.h"
#include "support/requirements.h"

namespace {

namespace fs = std::filesystem;

const std::string profile_bin = PROFILE_BIN;

// profile in filter use with its stdin on a pipe this test writes as it likes.
class HeldRun {
 public:
  explicit HeldRun(const fs::path& dir, const std::vector<std::string>& env = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 2);
      for (int fd : {in[0], in[1], out[0], out[1], null_fd}) close(fd);
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const std::string& entry : env) putenv(strdup(entry.c_str()));
      execl(profile_bin.c_str(), profile_bin.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~HeldRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_})
      if (fd >= 0) close(fd);
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  void type(const std::string& lines) {
    ASSERT_EQ(write(in_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  // Reads stdout until it holds `text`; false after 30 s or at its end.
  bool shows(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out_text_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      char buf[512];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      out_text_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Ends its input and waits for the exit status (killed after 30 s).
  int finish() {
    close(in_);
    in_ = -1;
    int status = 0;
    for (int tries = 0; waitpid(pid_, &status, WNOHANG) == 0; ++tries) {
      if (tries == 3000) kill(pid_, SIGKILL);
      usleep(10000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string out_text_;
};

std::string lines(const std::vector<std::string>& typed) {
  std::string s;
  for (const auto& line : typed) s += line + "\n";
  return s;
}

// The results file converted to UTF-8 (it is CP866).
std::string results(const fs::path& dir) {
  return con::cp866_to_utf8(e2e::read_file(dir / "rezalt1"));
}

// The environment of a run on a file system that takes no fcntl locks (ENOLCK).
std::vector<std::string> without_locks() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + NO_LOCKS_SHIM, std::string("ASAN_OPTIONS=") +
                                                          (asan ? std::string(asan) + ":" : "") +
                                                          "verify_asan_link_order=0"};
}

std::string this_host() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

void two_runs(const std::vector<std::string>& env);

TEST(ProfileTwoRuns, TheSecondRunInAFolderStopsAndTheFirstRunsResultsStayWhole) {
  if (e2e::wasm_programs())
    LAB_SKIP_BECAUSE(
        "WebAssembly under Node takes no file locks, so a second run cannot see the "
        "first run's (a page runs one program in a file system of its own)");
  {
    SCOPED_TRACE("fcntl locks");
    two_runs({});
  }
  {
    SCOPED_TRACE("no fcntl locks: the lock file beside rezalt1");
    two_runs(without_locks());
  }
}

// A lock file a killed run of this host left is taken over; one of a live run is respected.
TEST(ProfileTwoRuns, WithoutLocksAStaleLockFileIsTakenOverAndALiveOnesIsNot) {
  if (e2e::wasm_programs()) LAB_SKIP_BECAUSE("WebAssembly under Node takes no file locks");
  const std::vector<std::string> answers = {"1", "700", "1.25", "1", "10", "500", "1"};
  struct Case {
    std::string owner;
    int status;
  };
  const Case cases[] = {
      {"999999999 " + this_host() + "\n", 0},  // no such process
      {std::to_string(getpid()) + " " + this_host() + "\n", 5},
      {"1 some-other-host\n", 5},  // cannot be told from here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    const auto dir = e2e::fresh_dir();
    { std::ofstream(dir / "rezalt1.lock") << c.owner; }
    e2e::RunOptions o;
    o.cwd = dir;
    o.stdin_text = lines(answers);
    o.env = without_locks();
    const auto r = e2e::run(profile_bin, {}, o);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_FALSE(fs::exists(dir / "rezalt1.lock"));
      EXPECT_EQ(results(dir), oracle::file_text(oracle::straightening_run(answers).file));
    } else {
      EXPECT_EQ(e2e::read_file(dir / "rezalt1.lock"), c.owner);
      EXPECT_EQ(e2e::read_file(dir / "rezalt1"), "");  // nothing written
    }
  }
}

void two_runs(const std::vector<std::string>& env) {
  const std::vector<std::string> first = {"2", "1000", "2", "500", "3.5", "1", "300", "600", "1"};
  const std::vector<std::string> second = {"1", "700", "1.25", "1", "10", "500", "1"};
  const std::string first_file = oracle::file_text(oracle::straightening_run(first).file);
  struct Second {
    const char* front_end;
    std::vector<std::string> args;
    e2e::RunOptions options;
  };
  const auto dir = e2e::fresh_dir();
  e2e::RunOptions piped;
  piped.cwd = dir;
  piped.env = env;
  piped.stdin_text = lines(second);
  e2e::RunOptions scripted;
  scripted.cwd = dir;
  scripted.env = env;
  const Second seconds[] = {
      {"filter", {}, piped},
      {"headless",
       {"--display=none",
        "--keys=1{Enter}700{Enter}1.25{Enter}1{Enter}10{Enter}500{Enter}1{Enter}"},
       scripted},
  };

  // The first run has written its first three lines and waits for i[1]. Its stdout shows the
  // answer before the line goes into the file, so the file itself is watched.
  HeldRun held(dir, env);
  held.type("2\n1000\n");
  ASSERT_TRUE(held.shows("S[1]=1000\n"));
  std::string written;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(written = e2e::read_file(dir / "rezalt1")).ends_with("S[1]=1000.00\r\n") &&
         std::chrono::steady_clock::now() < deadline)
    usleep(10000);
  ASSERT_TRUE(written.ends_with("S[1]=1000.00\r\n")) << written;

  for (const auto& s : seconds) {
    const auto r = e2e::run(profile_bin, s.args, s.options);
    EXPECT_EQ(r.status, 5) << s.front_end << r.err;
    EXPECT_EQ(r.err.rfind("profile: Runtime error 005", 0), 0u) << s.front_end << r.err;
    EXPECT_NE(r.err.find("\nprofile: другой запуск программы пишет rezalt1"), std::string::npos)
        << s.front_end << r.err;
    EXPECT_NE(r.err.find("another run is writing rezalt1"), std::string::npos)
        << s.front_end << r.err;
    EXPECT_EQ(e2e::read_file(dir / "rezalt1"), written) << s.front_end;
  }

  // The first run goes on to its end: its file is whole, as if it had run alone.
  held.type(lines({first.begin() + 2, first.end()}));
  EXPECT_EQ(held.finish(), 0);
  EXPECT_EQ(results(dir), first_file);
  EXPECT_FALSE(fs::exists(dir / "rezalt1.lock"));

  // Once it has ended, the next run starts the file anew.
  const auto after = e2e::run(profile_bin, {}, piped);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(results(dir), oracle::file_text(oracle::straightening_run(second).file));
}

}  // namespace
