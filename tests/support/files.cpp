/*
 * Gives each test a scratch folder and reads, lists and encodes file contents for comparison.
 * fresh_dir registers the folders it makes during a test with a googletest listener, which deletes
 * them or prints their paths once that test ends. files_in reads through read_file, while saved_as
 * works on strings alone.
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
    // With an error_code, a failed removal doesn't throw out of the listener; the folder just
    // stays.
    std::error_code ec;
    for (const fs::path& dir : folders_) {
      if (info.result()->Passed())
        fs::remove_all(dir, ec);
      else
        std::fprintf(stderr, "kept for a look: %s\n", dir.c_str());
    }
    folders_.clear();
  }

 private:
  std::vector<fs::path> folders_;
};

FolderCleanup& folder_cleanup() {
  // Handed to googletest's listener list, which owns it from then on.
  static FolderCleanup* cleanup = [] {
    // Built on the first call, so the listener is appended once, when a test first asks for a
    // folder.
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
  // Parameterised tests have slashes in their names, which would make nested folders:
  // "All/Keys.Read/0" becomes "All_Keys.Read_0".
  std::replace(name.begin(), name.end(), '/', '_');
  // The process id keeps test processes running side by side apart. A second call with the same
  // tag in one test gives the same path and empties it, so a test needing two folders passes
  // different tags.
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

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
  return files;
}

std::string saved_as(const std::string& utf8, SavedAs form) {
  if (form == SavedAs::utf8_bom) return "\xEF\xBB\xBF" + utf8;
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Expects well-formed UTF-8, as the lead byte alone sets the length. E2 82 AC: length 3, mask
    // 0x0F leaves 2, and the two trailing bytes make it 0x20AC.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    // Code points past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, giving D83D and
    // DE00.
    if (c >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  std::string bytes;
  // The mark goes through the same byte swap as the text, so it comes out FF FE or FE FF to match.
  for (const char16_t unit : u"\uFEFF" + units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += form == SavedAs::utf16le ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

}  // namespace e2e
