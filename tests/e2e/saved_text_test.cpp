// Answer files and keys files as the editors of Windows save them — with a UTF-8 byte order mark,
// or in UTF-16 with its mark — are read as their text: each run is the run of the plain UTF-8
// file, rezalt1, the last screen and the status byte for byte.
#include <gtest/gtest.h>

#include <fstream>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

constexpr e2e::SavedAs kForms[] = {e2e::SavedAs::utf8_bom, e2e::SavedAs::utf16le,
                                   e2e::SavedAs::utf16be};

struct Result {
  e2e::Run run;
  std::string file;  // what the run left: rezalt1, or the last screen
};

// A run with `text` written to the file `name` in a fresh folder.
Result run_with(const std::string& text, const std::string& tag,
                const std::function<Result(const fs::path& dir, const fs::path& file)>& run) {
  const fs::path dir = e2e::fresh_dir(tag);
  std::ofstream(dir / "text.in", std::ios::binary) << text;
  return run(dir, dir / "text.in");
}

void expect_as_plain(const std::string& utf8,
                     const std::function<Result(const fs::path&, const fs::path&)>& run) {
  const Result plain = run_with(utf8, "-plain", run);
  ASSERT_FALSE(plain.file.empty()) << plain.run.err;
  for (const e2e::SavedAs form : kForms) {
    SCOPED_TRACE(static_cast<int>(form));
    const Result saved = run_with(e2e::saved_as(utf8, form), "-saved", run);
    EXPECT_EQ(saved.run.status, plain.run.status) << saved.run.err;
    EXPECT_EQ(saved.run.err, plain.run.err);
    EXPECT_EQ(saved.run.out, plain.run.out);
    EXPECT_TRUE(saved.file == plain.file) << saved.file;
  }
}

TEST(SavedText, AnAnswerFileGivesTheRezalt1OfPlainUtf8) {
  // As Notepad writes lines: CR LF.
  expect_as_plain("1\r\n0.1\r\n-1.5\r\n1\r\n300\r\n0\r\n1000\r\n0\r\n",
                  [](const fs::path& dir, const fs::path& file) {
                    e2e::RunOptions options;
                    options.cwd = dir;
                    options.stdin_file = file;
                    Result r{e2e::run(PROFILE_BIN, {}, options), {}};
                    r.file = e2e::read_file(dir / "rezalt1");
                    return r;
                  });
}

TEST(SavedText, AKeysFileGivesTheRunOfPlainUtf8) {
  // A Cyrillic name with a sign of the PC's own characters.
  expect_as_plain("{Enter}Иванов,И.И.№1{Enter}1{Enter}2{Enter}3{Enter}4{Enter}1{Enter}",
                  [](const fs::path& dir, const fs::path& file) {
                    e2e::RunOptions options;
                    options.cwd = dir;
                    options.env = {"LINKLAB_INSTRUCTOR_NAME"};
                    Result r{
                        e2e::run(LINKLAB_BIN,
                                 {"--display=none", "--clock=36000", "--keys-file=" + file.string(),
                                  "--screen=" + (dir / "screen.txt").string()},
                                 options),
                        {}};
                    r.file = e2e::read_file(dir / "screen.txt");
                    return r;
                  });
}

}  // namespace
