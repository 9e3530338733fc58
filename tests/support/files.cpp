/*
 * Gives each test an empty folder and reads files back whole. fresh_dir() registers the folders
 * made during a test with a single listener in googletest's list, which deletes or reports them
 * when that test ends.
 */
#include "files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {
namespace fs = std::filesystem;

namespace {

// The folders of the running test go when it passes; a failed test's stay for a look, and the
// test's output names them.
class FolderCleanup : public ::testing::EmptyTestEventListener {
 public:
  void add(const fs::path& dir) { folders_.push_back(dir); }

  void OnTestEnd(const ::testing::TestInfo& info) override {
    // With an error code, a folder that cannot be removed does not throw out of the listener.
    std::error_code ec;
    for (const fs::path& dir : folders_) {
      if (info.result()->Passed())
        fs::remove_all(dir, ec);
      else
        std::fprintf(stderr, "kept for a look: %s\n", dir.c_str());
    }
    // Without this the next test's result would decide about these folders again.
    folders_.clear();
  }

 private:
  std::vector<fs::path> folders_;
};

FolderCleanup& folder_cleanup() {
  // Handed to googletest's listener list, which owns it from then on.
  static FolderCleanup* cleanup = [] {
    auto* c = new FolderCleanup;
    ::testing::UnitTest::GetInstance()->listeners().Append(c);
    return c;
  }();
  return *cleanup;
}

}  // namespace

fs::path fresh_dir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  std::replace(name.begin(), name.end(), '/', '_');
  // The process id keeps apart test programs running at the same time; a second call with the same
  // tag in one test empties and returns the same folder.
  fs::path dir =
      fs::temp_directory_path() / "lab-e2e" / (name + tag + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (info) folder_cleanup().add(dir);
  return dir;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing `dir` throws from the iterator; an empty one gives an empty map.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  return files;
}

}  // namespace e2e
