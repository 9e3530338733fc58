// Keys files that are long, endless or slow to come (a pipe, a device, a named pipe), and a
// named pipe as detector's picture: a run reads them a piece at a time, in the memory of a
// short script, and ends with 128 + the signal when SIGTERM comes while it waits for them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string demo = DEMO_BIN;

// Whether process `pid` has `file` open, waiting up to 5 s for it.
bool has_open(pid_t pid, const fs::path& file) {
  const fs::path wanted = fs::canonical(file);
  for (int i = 0; i < 250; ++i, std::this_thread::sleep_for(20ms)) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
      std::error_code link_ec;
      if (fs::read_symlink(fd.path(), link_ec) == wanted) return true;
    }
  }
  return false;
}

// Named pipes and signals to the program are the host's business under Node.
bool no_pipes_nor_signals() { return e2e::wasm_programs(); }
constexpr const char* kNoPipesNorSignals =
    "WebAssembly under Node has no named pipes, and a signal ends Node, not the program";

// The most memory the process has held, in kB.
long peak_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A run whose keys file (or picture) `fifo` is a named pipe: once the program has it open,
// `meanwhile` runs, then SIGTERM is sent.
e2e::Run terminated_while_reading(const std::string& program, const std::vector<std::string>& args,
                                  const fs::path& fifo, const fs::path& cwd,
                                  const std::function<void(pid_t)>& meanwhile) {
  e2e::RunOptions options;
  options.cwd = cwd;
  options.timeout_seconds = 20;
  options.started = [&](pid_t pid) {
    EXPECT_TRUE(has_open(pid, fifo)) << "the program never opened " << fifo;
    if (meanwhile) meanwhile(pid);
    kill(pid, SIGTERM);
  };
  return e2e::run(program, args, options);
}

TEST(KeyStreams, SigtermWhileANamedPipeHasNoWriterEndsWith143) {
  if (no_pipes_nor_signals()) LAB_SKIP_BECAUSE(kNoPipesNorSignals);
  const auto dir = e2e::fresh_dir();
  const fs::path keys = dir / "keys";
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  const auto r = terminated_while_reading(demo, {"--display=none", "--keys-file=" + keys.string()},
                                          keys, dir, nullptr);
  EXPECT_EQ(r.status, 143) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(KeyStreams, ADetectorPictureThatIsANamedPipeWaitsForItsBytesAndGivesWayToSigterm) {
  if (no_pipes_nor_signals()) LAB_SKIP_BECAUSE(kNoPipesNorSignals);
  const auto dir = e2e::fresh_dir();
  const fs::path picture = dir / "shem.dat";
  ASSERT_EQ(mkfifo(picture.c_str(), 0600), 0);
  const auto r = terminated_while_reading(DETECTOR_BIN, {"--display=none", "--keys={Enter}"},
                                          picture, dir, nullptr);
  EXPECT_EQ(r.status, 143) << r.err;

  // With a writer, the picture comes through the pipe as from the file itself.
  const auto fed = e2e::fresh_dir("-fed");
  ASSERT_EQ(mkfifo((fed / "shem.dat").c_str(), 0600), 0);
  std::thread writer([&] {
    const std::string bytes = e2e::read_file(DETECTOR_PICTURE);
    const int fd = open((fed / "shem.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  });
  e2e::RunOptions in_fed;
  in_fed.cwd = fed;
  const auto from_pipe =
      e2e::run(DETECTOR_BIN, {"--display=none", "--keys={Enter}", "--snapshots=shots"}, in_fed);
  writer.join();
  EXPECT_EQ(from_pipe.status, 124) << from_pipe.err;
  const auto plain = e2e::fresh_dir("-file");
  fs::copy_file(DETECTOR_PICTURE, plain / "shem.dat");
  e2e::RunOptions in_plain;
  in_plain.cwd = plain;
  e2e::run(DETECTOR_BIN, {"--display=none", "--keys={Enter}", "--snapshots=shots"}, in_plain);
  const std::string shown = e2e::read_file(plain / "shots" / "0002.png");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(e2e::read_file(fed / "shots" / "0002.png"), shown);
}

TEST(KeyStreams, AnEndlessStreamOfKeysIsReadInTheMemoryOfAShortScript) {
  if (no_pipes_nor_signals()) LAB_SKIP_BECAUSE(kNoPipesNorSignals);
  const auto dir = e2e::fresh_dir();
  const fs::path keys = dir / "keys";
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  // `yes` into the keys file: "y" and a line break, without end, as fast as it is taken.
  std::atomic<long long> written = 0;
  std::thread writer([&] {
    const int fd = open(keys.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string lines;
    for (int i = 0; i < 4096; ++i) lines += "y\n";
    for (ssize_t n; (n = write(fd, lines.data(), lines.size())) > 0;) written += n;
    close(fd);
  });
  long peak = -1;
  const auto r = terminated_while_reading(
      LINKLAB_BIN, {"--display=none", "--keys-file=" + keys.string()}, keys, dir, [&](pid_t pid) {
        // A while, and until the keys taken are well past what the pipe holds.
        std::this_thread::sleep_for(1500ms);
        for (int i = 0; i < 1000 && written < (256 << 10); ++i) std::this_thread::sleep_for(20ms);
        peak = peak_kb(pid);
      });
  writer.join();
  EXPECT_EQ(r.status, 143) << r.err;
  EXPECT_GE(written, 256 << 10);
  // A short run takes about 3 MB (about 32 MB with the sanitizer's shadow memory); reading the
  // stream whole would take hundreds.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long most_kb = 64 * 1024;
#else
  constexpr long most_kb = 32 * 1024;
#endif
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, most_kb) << "kB after " << written << " bytes of keys";
}

TEST(KeyStreams, AFaultInAPipeEndsTheRunWhereItIsReachedWithItsPosition) {
  if (e2e::wasm_programs())
    LAB_SKIP_BECAUSE(
        "WebAssembly under Node reads a pipe opened by its name at a position, which Node "
        "refuses (Invalid seek)");
  const auto dir = e2e::fresh_dir();
  e2e::RunOptions piped;
  piped.stdin_text = "Ян{Enter}\n7{Nope}";
  const auto r = e2e::run(
      demo,
      {"--display=none", "--keys-file=/dev/stdin", "--screen=" + (dir / "screen.txt").string()},
      piped);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("console_demo: bad key script: unknown key {Nope} at position 12"),
            std::string::npos)
      << r.err;
  EXPECT_NE(e2e::read_file(dir / "screen.txt").find("Число? 7"), std::string::npos);
}

TEST(KeyStreams, ADeviceOfZeroBytesIsRefusedAtItsFirst) {
  const auto zero = e2e::run(demo, {"--display=none", "--keys-file=/dev/zero"});
  EXPECT_EQ(zero.status, 2);
  EXPECT_NE(zero.err.find("at position 1 has no key"), std::string::npos) << zero.err;
}

TEST(KeyStreams, APlainFileIsCheckedWholeBeforeTheRunAndReadInPieces) {
  const auto dir = e2e::fresh_dir();
  // A fault past many pieces is still refused before the program starts.
  {
    std::ofstream(dir / "long") << std::string(20000, 'a') << "{Nope}";
    const auto r = e2e::run(demo, {"--display=none", "--keys-file=" + (dir / "long").string(),
                                   "--snapshots=" + (dir / "shots").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown key {Nope} at position 20001"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "shots"));  // nothing of the run happened
  }
  // Characters and key names cut by the pieces the file is read in (at 4096 and 8192 bytes)
  // come out whole.
  const std::string script = "Ян{Enter}7{Enter}zq";
  {
    std::ofstream file(dir / "cut");
    file << std::string(4095, '\n') << "Ян" << std::string(4096 - 4, '\n') << "{Enter}7"
         << std::string(8192 - 3, '\n') << "{Enter}zq";
  }
  const auto from_file = e2e::run(demo, {"--display=none", "--keys-file=" + (dir / "cut").string(),
                                         "--screen=" + (dir / "file.txt").string()});
  const auto from_flag = e2e::run(
      demo, {"--display=none", "--keys=" + script, "--screen=" + (dir / "flag.txt").string()});
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_flag.status, 0) << from_flag.err;
  EXPECT_EQ(e2e::read_file(dir / "file.txt"), e2e::read_file(dir / "flag.txt"));
  EXPECT_NE(e2e::read_file(dir / "file.txt").find("Привет, Ян\nЧисло? 7\n 7\n"), std::string::npos);
}

}  // namespace
