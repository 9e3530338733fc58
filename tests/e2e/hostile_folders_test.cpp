// A run's folder as a careless or hostile environment leaves it: rezalt1 a link to someone's
// file, rezalt1 or the --screen file a FIFO nobody reads (and a signal meant to end the run),
// two snapshot runs given one folder. Each ends as the README says, with its status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string profile_bin = PROFILE_BIN;
const std::string keys = "--keys=1{Enter}700{Enter}1.25{Enter}1{Enter}10{Enter}500{Enter}1{Enter}";

// Sends `sig` to the run a moment after it started.
std::function<void(pid_t)> signal_later(int sig) {
  return [sig](pid_t pid) {
    std::thread([pid, sig] {
      std::this_thread::sleep_for(500ms);
      kill(pid, sig);
    }).detach();
  };
}

TEST(HostileFolders, ALinkedRezalt1IsNeverWrittenThrough) {
  const fs::path dir = e2e::fresh_dir();
  fs::create_directory(dir / "work");
  std::ofstream(dir / "thesis.txt") << "my thesis";
  fs::create_symlink("../thesis.txt", dir / "work" / "rezalt1");
  e2e::RunOptions o;
  o.cwd = dir / "work";
  const auto r = e2e::run(profile_bin, {"--display=none", keys}, o);
  EXPECT_EQ(r.status, 5) << r.err;
  // After the error stop's report, the line saying why, in Russian and English.
  EXPECT_NE(r.err.find("rezalt1 — символическая ссылка; результаты через ссылку не пишутся, "
                       "ничего не изменено / rezalt1 is a symbolic link; results are never "
                       "written through one, so nothing was changed\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(e2e::read_file(dir / "thesis.txt"), "my thesis");
  EXPECT_TRUE(fs::is_symlink(dir / "work" / "rezalt1"));
}

TEST(HostileFolders, ASignalDuringABlockingOpenEndsTheRunWithItsOwnStatus) {
  struct Case {
    const char* name;
    const char* fifo;
    std::vector<std::string> args;
    int sig;
  };
  const Case cases[] = {
      {"rezalt1 a FIFO, SIGTERM", "rezalt1", {"--display=none", keys}, SIGTERM},
      {"rezalt1 a FIFO, SIGINT", "rezalt1", {"--display=none", keys}, SIGINT},
      {"rezalt1 a FIFO, SIGHUP", "rezalt1", {"--display=none", keys}, SIGHUP},
      {"--screen a FIFO, SIGTERM", "screen", {"--display=none", keys, "--screen=screen"}, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = e2e::fresh_dir();
    ASSERT_EQ(mkfifo((dir / c.fifo).c_str(), 0600), 0);
    e2e::RunOptions o;
    o.cwd = dir;
    o.timeout_seconds = 20;
    o.started = signal_later(c.sig);
    const auto r = e2e::run(profile_bin, c.args, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 128 + c.sig) << r.err;
    EXPECT_EQ(r.err.find("Runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Interrupted system call"), std::string::npos) << r.err;
  }
}

// rezalt1 a FIFO whose reader stops reading: the run's writes wait, and SIGTERM ends it with
// 143, not as a failed write.
TEST(HostileFolders, ASignalDuringAWriteNobodyTakesEndsTheRunWithItsOwnStatus) {
  const fs::path dir = e2e::fresh_dir();
  ASSERT_EQ(mkfifo((dir / "rezalt1").c_str(), 0600), 0);
  const int reader = open((dir / "rezalt1").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // a page: the sections below fill it
  std::string many =
      "--keys=2{Enter}1000{Enter}2{Enter}500{Enter}3.5{Enter}1{Enter}300{Enter}600{Enter}";
  for (int i = 0; i < 60; ++i)
    many += "2{Enter}2{Enter}500{Enter}3.5{Enter}1{Enter}300{Enter}600{Enter}";
  e2e::RunOptions o;
  o.cwd = dir;
  o.timeout_seconds = 20;
  o.started = signal_later(SIGTERM);
  const auto r = e2e::run(profile_bin, {"--display=none", many}, o);
  close(reader);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 143) << r.err;
  EXPECT_EQ(r.err.find("Runtime error"), std::string::npos) << r.err;
}

TEST(HostileFolders, ASnapshotFolderIsTakenByOneRunAtATime) {
  const fs::path dir = e2e::fresh_dir();
  // The first run waits for its keys on a FIFO this test holds open.
  ASSERT_EQ(mkfifo((dir / "keys").c_str(), 0600), 0);
  pid_t first_pid = -1;
  std::thread first([&] {
    e2e::RunOptions o;
    o.cwd = dir;
    o.started = [&](pid_t pid) { first_pid = pid; };
    e2e::run(profile_bin, {"--display=none", "--keys-file=keys", "--snapshots=shots"}, o);
  });
  std::ofstream keys_in(dir / "keys");  // opens once the first run reads it
  ASSERT_TRUE(e2e::poll_until([&] { return fs::exists(dir / "shots" / "0001.txt"); }, 20s));
  e2e::RunOptions o;
  o.cwd = dir;
  const auto second = e2e::run(profile_bin, {"--display=none", keys, "--snapshots=shots"}, o);
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(
      second.err, "profile: the snapshot folder shots is in use by process " +
                      std::to_string(first_pid) + " on " +
                      [] {
                        char host[256] = {};
                        gethostname(host, sizeof host - 1);
                        return std::string(host);
                      }() +
                      ": give each run a folder of its own\n");
  // The first run's snapshots are its own.
  EXPECT_TRUE(fs::exists(dir / "shots" / "0001.txt"));
  EXPECT_FALSE(fs::exists(dir / "shots" / "0002.txt"));
  keys_in << "{Esc}";
  keys_in.close();
  first.join();
}

}  // namespace
