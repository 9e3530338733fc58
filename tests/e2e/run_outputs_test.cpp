// What a run writes besides the program's own files: the snapshot folder (taken only when it
// is new, empty or a former run's, and then emptied of that run's snapshots alone), the last
// screen, the transcript of filter use. A place that cannot be written is refused at the start
// (status 2); output that fails later ends the run with 74 and says what was lost; a file-size
// limit is a failed write, not a signal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/files.h"
#include "support/process.h"
#include "support/snapshots.h"

namespace {

namespace fs = std::filesystem;

const std::string demo = DEMO_BIN;
const std::string marker = ".lab-snapshots";

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The demo to its number input: two snapshots (the name input, the number input).
e2e::Run demo_run(const fs::path& shots, const std::string& keys = "Ян{Enter}") {
  return e2e::run(demo, {"--display=none", "--keys=" + keys, "--snapshots=" + shots.string()});
}

// `program` as a user without root's right to write anywhere, where the test runs as root:
// the program is copied where that user can run it.
e2e::Run run_unprivileged(const std::string& program, const std::vector<std::string>& args,
                          const fs::path& dir) {
  if (geteuid() != 0) return e2e::run(program, args);
  const fs::path copy = dir / fs::path(program).filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                  copy.string()};
  all.insert(all.end(), args.begin(), args.end());
  return e2e::run("/usr/bin/setpriv", all);
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(SnapshotFolder, AFolderHoldingOtherFilesIsRefusedAndLeftAsItWas) {
  const auto dir = e2e::fresh_dir();
  struct Case {
    const char* what;
    std::vector<std::string> files;  // in the folder before the run
    bool former_run;                 // after a snapshot run in it
    std::string said;
  };
  const Case cases[] = {
      {"a user's snapshot-like file", {"0042.txt"}, false, "is not empty (0042.txt)"},
      {"the user's own files", {"notes", "0001.png"}, false, "is not empty (0001.png, notes)"},
      {"a file added to a former run's", {"mine.txt"}, true, "holds files no snapshot run wrote"},
      {"a folder in a former run's", {"sub/"}, true, "holds files no snapshot run wrote (sub)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shots = dir / c.what;
    if (c.former_run) {
      ASSERT_EQ(demo_run(shots).status, 124);
    }
    fs::create_directories(shots);
    for (const auto& f : c.files) {
      if (f.ends_with("/"))
        fs::create_directory(shots / f.substr(0, f.size() - 1));
      else
        write(shots / f, "the user's " + f);
    }
    const auto before = names_in(shots);
    const auto r = demo_run(shots);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the snapshot folder " + shots.string() + " " + c.said), std::string::npos)
        << r.err;
    EXPECT_EQ(names_in(shots), before);
    for (const auto& f : c.files)
      if (!f.ends_with("/")) {
        EXPECT_EQ(e2e::read_file(shots / f), "the user's " + f);
      }
  }
}

TEST(SnapshotFolder, AFormerRunsFolderIsEmptiedOfItsSnapshotsAndNumberedAnew) {
  const auto dir = e2e::fresh_dir();
  const fs::path shots = dir / "shots";
  // Five snapshots, the last two with a picture.
  ASSERT_EQ(demo_run(shots, "Ян{Enter}7{Enter}g{Up}").status, 124);
  EXPECT_EQ(names_in(shots).size(), 1u + 5 * 2 + 2);
  ASSERT_EQ(demo_run(shots).status, 124);
  EXPECT_EQ(names_in(shots),
            (std::vector<std::string>{marker, "0001.attr", "0001.txt", "0002.attr", "0002.txt"}));
  EXPECT_EQ(e2e::snapshot_text(shots / "0002")[5], "Число?");
  // A command line refused after the folder was looked at leaves the snapshots there.
  const auto refused = e2e::run(demo, {"--display=terminal", "--snapshots=" + shots.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(names_in(shots).size(), 5u);
  // An empty folder and a new one are taken alike.
  fs::create_directory(dir / "empty");
  EXPECT_EQ(demo_run(dir / "empty").status, 124);
  EXPECT_EQ(demo_run(dir / "new" / "deeper").status, 124);
  EXPECT_EQ(names_in(dir / "new" / "deeper").size(), 5u);
}

TEST(SnapshotFolder, APlaceThatCannotHoldSnapshotsIsRefusedBeforeTheRun) {
  const auto dir = e2e::fresh_dir();
  fs::permissions(dir, fs::perms::all);  // for the user without rights below
  const fs::path read_only = dir / "read-only";
  fs::create_directory(read_only);
  fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
  write(dir / "a-file", "");
  const std::pair<fs::path, std::string> places[] = {
      {read_only, "cannot be written: Permission denied"},
      {dir / "a-file", "is not a folder"},
      {dir / "a-file" / "below", "cannot be made"},
  };
  for (const auto& [place, said] : places) {
    const auto r =
        run_unprivileged(demo,
                         {"--display=none", "--keys=Ян{Enter}", "--snapshots=" + place.string(),
                          "--screen=" + (dir / "screen.txt").string()},
                         dir);
    EXPECT_EQ(r.status, 2) << place;
    EXPECT_NE(r.err.find("the snapshot folder " + place.string() + " " + said), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "screen.txt")) << "the run started";
  }
}

TEST(SnapshotFolder, PastTheLastFourDigitNameTheSnapshotsStopAndTheRunEndsWith74) {
  const auto dir = e2e::fresh_dir();
  std::string keys = "{Enter}tofe{Enter}";            // to linklab's menu
  for (int i = 0; i < 10005; ++i) keys += "{Space}";  // each moves the highlight: a new screen
  e2e::RunOptions options;
  options.env = {"LINKLAB_INSTRUCTOR_NAME=tofe"};
  const auto r = e2e::run(
      LINKLAB_BIN, {"--display=none", "--keys=" + keys, "--snapshots=" + (dir / "s").string()},
      options);
  EXPECT_EQ(r.status, 74);
  EXPECT_NE(r.err.find("linklab: the snapshots stopped at 9999, the most a run writes"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(dir / "s" / "9999.attr"));
  EXPECT_EQ(names_in(dir / "s").size(), 1u + 2 * 9999);
  fs::remove_all(dir);
}

TEST(LastScreen, APlaceThatCannotHoldItIsRefusedAtStartAndAFailedWriteEndsWith74) {
  const auto dir = e2e::fresh_dir();
  struct Case {
    std::string file;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {(dir / "missing" / "s.txt").string(), 2, "no folder " + (dir / "missing").string()},
      {dir.string(), 2, "it is a folder"},
      {"/dev/full", 74, "No space left on device"},
      {(dir / "s.txt").string(), 0, ""},
  };
  for (const Case& c : cases) {
    const auto r =
        e2e::run(demo, {"--display=none", "--keys=Ян{Enter}7{Enter}zq", "--screen=" + c.file,
                        "--snapshots=" + (dir / "shots").string()});
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    if (c.status == 0) continue;
    EXPECT_NE(r.err.find("console_demo: cannot write the screen to " + c.file + ": " + c.said),
              std::string::npos)
        << r.err;
    // Refused at the start: the run did not begin.
    EXPECT_EQ(fs::exists(dir / "shots"), c.status != 2) << c.file;
    fs::remove_all(dir / "shots");
  }
}

TEST(FileSizeLimit, ProfileStopsWithError101AndSnapshotsThatCannotBeWrittenEndWith74) {
  const auto dir = e2e::fresh_dir();
  // Zero-length sections, again and again: rezalt1 grows by four lines each.
  std::string keys;
  for (int i = 0; i < 400; ++i) keys += "1{Enter}0{Enter}0{Enter}";
  // dash counts the limit in blocks of 512 bytes: 4 kB.
  const auto limited = [&](const std::string& command) {
    e2e::RunOptions options;
    options.cwd = dir;
    return e2e::run("/bin/sh", {"-c", "ulimit -f 8 && exec " + command}, options);
  };
  const auto profile = limited(std::string(PROFILE_BIN) + " --display=none --keys='" + keys + "'");
  EXPECT_EQ(profile.status, 101) << profile.err;
  EXPECT_LE(fs::file_size(dir / "rezalt1"), 4096u);
  // A snapshot's attribute file (6000 bytes) is past the limit.
  const auto snapshots = limited(demo + " --display=none --keys=Ян{Enter} --snapshots=shots");
  EXPECT_EQ(snapshots.status, 74) << snapshots.err;
  EXPECT_NE(snapshots.err.find("console_demo: cannot write the snapshot shots/0001.attr: File "
                               "too large; snapshots are missing"),
            std::string::npos)
      << snapshots.err;
}

TEST(FilterUse, AStandardOutputThatCannotBeWrittenEndsWith74AndKeepsTheResultsFile) {
  const auto dir = e2e::fresh_dir();
  e2e::RunOptions options;
  options.cwd = dir;
  options.stdin_text = "2\n1000\n";
  const auto r =
      e2e::run("/bin/sh", {"-c", std::string("exec ") + PROFILE_BIN + " > /dev/full"}, options);
  EXPECT_EQ(r.status, 74);
  EXPECT_EQ(r.err,
            "profile: input ran out\nprofile: cannot write the dialogue to standard output: No "
            "space left on device\n");
  // The results file has every line up to the end of the input all the same.
  const std::string results = e2e::read_file(dir / "rezalt1");
  EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 3) << results;
}

}  // namespace
