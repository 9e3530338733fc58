// Whole runs of the Windows programs under wine give what the native programs give for the same
// keys: every snapshot file (.txt, .attr, .png), the last screen, rezalt1, stdout, stderr and the
// exit status, byte for byte. Headless runs, refused command lines, profile in filter use from a
// file, a pipe and the null device, detector from the zip, and a second run's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>

#include "build.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/wine.h"

namespace windows_test {
namespace {

using namespace std::chrono_literals;

const std::string to_menu = "{Enter}tofe{Enter}";
const std::string teacher = "LINKLAB_INSTRUCTOR_NAME=tofe";

std::string lines(const std::vector<std::string>& values) {
  std::string keys;
  for (const auto& v : values) keys += v + "{Enter}";
  return keys;
}

// From the menu to one link's tables and plots and back.
std::string investigation(int item, const std::vector<std::string>& typed) {
  std::string keys;
  for (int i = 0; i < item; ++i) keys += "{Space}";
  return keys + "{Enter}" + lines(typed) + "x{Enter}x{Enter}";
}

const std::string profile_road =
    lines({"1",      "987.654", "-1.5", "2",   "300", "600", "150", "0.996", "3", "2",
           "1000",   "0",       "1000", "4",   "0",   "300", "600", "2",     "3", "100",
           "9.9996", "200",     "1",    "250", "2.5", "1",   "400", "1000",  "0"});
const std::string detector_road =
    "{Enter}{Enter}{Enter}{Enter}" + lines({"0.8", "465000", "5000"}) + "{Enter}{Enter}" +
    lines({"15000", "10000"}) + "{Enter}" + lines({"10", "8", "100"}) + "{Enter}" +
    lines({"25", "2e-3"}) + "{Enter}{Enter}";

// What one program left: its status, output and every file of its folder.
struct Side {
  e2e::Run run;
  fs::path dir;
};

// Runs `program` natively and under wine, each in a fresh folder (with detector's picture there
// when `picture`), with `input` in a file on stdin when given; expects the same of both and
// returns the native side.
Side expect_same(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {},
                 const std::optional<std::string>& input = std::nullopt, bool picture = false) {
  Side sides[2];
  for (int windows = 0; windows < 2; ++windows) {
    Side& side = sides[windows];
    side.dir = e2e::fresh_dir(windows ? "-windows" : "-native");
    if (picture) fs::copy_file(detector_picture, side.dir / "shem.dat");
    e2e::RunOptions options;
    options.cwd = side.dir;
    options.env = plain_env(env);
    options.timeout_seconds = 120;
    if (input) {
      options.stdin_file = side.dir.string() + ".in";  // beside the folder, not in it
      std::ofstream(options.stdin_file, std::ios::binary) << *input;
    }
    if (windows) {
      side.run = wine::run(prefix, windows_program(program), args, options);
    } else {
      options.native = true;
      side.run = e2e::run(native_program(program), args, options);
    }
  }
  const Side &native = sides[0], &windows = sides[1];
  EXPECT_EQ(windows.run.status, native.run.status) << windows.run.err;
  EXPECT_EQ(windows.run.err, native.run.err);
  EXPECT_EQ(windows.run.out, native.run.out);
  const auto native_files = e2e::files_in(native.dir), windows_files = e2e::files_in(windows.dir);
  std::vector<std::string> native_names, windows_names;
  for (const auto& [name, data] : native_files) native_names.push_back(name);
  for (const auto& [name, data] : windows_files) windows_names.push_back(name);
  EXPECT_EQ(windows_names, native_names);
  for (const auto& [name, data] : native_files) {
    const auto found = windows_files.find(name);
    if (found != windows_files.end()) {
      EXPECT_TRUE(found->second == data) << name << " differs";
    }
  }
  return native;
}

class WindowsHeadless : public ::testing::Test {
 protected:
  void SetUp() override { LAB_REQUIRE(wine::available(), wine::missing); }
};

struct HeadlessCase {
  std::string name, program, keys;
  std::vector<std::string> flags, env;
};

void PrintTo(const HeadlessCase& c, std::ostream* os) { *os << c.name; }

std::string case_name(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

const HeadlessCase headless_cases[] = {
    {"readme road", "linklab", "101{Enter}teacher{Enter}{Space}{Enter}1{Enter}1{Enter}x", {}, {}},
    {"every link",
     "linklab",
     to_menu + investigation(0, {"1", "1"}) + investigation(1, {"1", "1"}) +
         investigation(2, {"2"}) + investigation(3, {"1", "1", "0.5"}) + "{Esc}",
     {},
     {teacher}},
    {"rescaled plot",
     "linklab",
     to_menu + "{Enter}1{Enter}1{Enter}x+++--{Enter}x-{Enter}{Esc}",
     {},
     {teacher}},
    {"error screen",
     "linklab",
     to_menu + "{Space}{Enter}0{Enter}0{Enter}{Enter}{Esc}",
     {},
     {teacher}},
    {"admission with a Cyrillic name",
     "linklab",
     "{Enter}Иванов,И.И.{Enter}1{Enter}2{Enter}3{Enter}4{Enter}1{Enter}",
     {},
     {}},
    {"instructor name in Cyrillic",
     "linklab",
     "{Enter}Учитель{Enter}{Esc}",
     {},
     {"LINKLAB_INSTRUCTOR_NAME=Учитель"}},
    {"Cyrillic snapshot and screen paths",
     "linklab",
     to_menu + "{Esc}",
     {"--snapshots=снимки", "--screen=экран.txt"},
     {teacher}},
    {"keys ran out", "linklab", to_menu + "{Enter}1", {}, {teacher}},
    {"Ctrl+Break", "linklab", to_menu + "{Ctrl+Break}", {}, {teacher}},
    {"detector road", "detector", detector_road, {}, {}},
    {"detector comma",
     "detector",
     "{Enter}{Enter}{Enter}{Enter}" + lines({"0,8", "465000"}),
     {},
     {}},
    {"profile road", "profile", profile_road, {}, {}},
    {"profile halfway value",
     "profile",
     lines({"1", "549755813888.4999847412109375", "0.1", "1", "300", "0", "1000", "0"}),
     {},
     {}},
    {"profile comma", "profile", lines({"1", "2,5"}), {}, {}},
    {"profile count out of range", "profile", lines({"11"}), {}, {}},
    {"profile Ctrl+Break", "profile", lines({"1", "100"}) + "{Ctrl+Break}", {}, {}},
};

class WindowsHeadlessRun : public WindowsHeadless,
                           public ::testing::WithParamInterface<HeadlessCase> {};

TEST_P(WindowsHeadlessRun, IsTheNativeRun) {
  const HeadlessCase& c = GetParam();
  std::vector<std::string> args = {"--display=none", "--clock=36000", "--keys=" + c.keys};
  if (c.flags.empty()) args.insert(args.end(), {"--snapshots=shots", "--screen=screen.txt"});
  args.insert(args.end(), c.flags.begin(), c.flags.end());
  expect_same(c.program, args, c.env, std::nullopt, c.program == "detector");
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowsHeadlessRun, ::testing::ValuesIn(headless_cases),
                         [](const auto& info) { return case_name(info.param.name); });

// Refused command lines: the same message, output and status.
class WindowsHeadlessCommandLine : public WindowsHeadless,
                                   public ::testing::WithParamInterface<std::vector<std::string>> {
};

TEST_P(WindowsHeadlessCommandLine, IsTheNativeOne) { expect_same("linklab", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Refused, WindowsHeadlessCommandLine,
    ::testing::Values(std::vector<std::string>{"--bogus"},
                      std::vector<std::string>{"--keys=x", "--keys-file=y"},
                      std::vector<std::string>{"--display=none", "--keys={Nope}"},
                      std::vector<std::string>{"--display=none", "--keys=ё№{Esc}", "--clock=-1"}));

// The text after `marker` up to the next `until` (or the end), or empty without the marker.
std::string section(const std::string& text, const std::string& marker,
                    const std::string& until = "") {
  const auto start = text.find(marker);
  if (start == std::string::npos) return {};
  const auto end = until.empty() ? std::string::npos : text.find(until, start + marker.size());
  return text.substr(start + marker.size(),
                     end == std::string::npos ? std::string::npos : end - start - marker.size());
}

// --help on Windows is the native text but for what Windows has instead of signals and
// displays: no environment (profile's only one is the display's) and the statuses the console's
// control events end a run with.
TEST_F(WindowsHeadless, HelpNamesWhatWindowsHasInsteadOfSignalsAndDisplays) {
  e2e::RunOptions options;
  options.cwd = e2e::fresh_dir();
  options.env = plain_env();
  const std::string windows =
      wine::run(prefix, windows_program("profile"), {"--help"}, options).out;
  options.native = true;
  std::string native = e2e::run(native_program("profile"), {"--help"}, options).out;
  const auto start = native.find("\nEnvironment:"), end = native.find("\nFiles:");
  ASSERT_NE(start, std::string::npos) << native;
  ASSERT_NE(end, std::string::npos) << native;
  native.erase(start, end - start);
  EXPECT_EQ(windows.substr(0, windows.find("Exit status:")),
            native.substr(0, native.find("Exit status:")));
  EXPECT_EQ(windows.find("DISPLAY"), std::string::npos) << windows;
  EXPECT_NE(windows.find("129, 130, 143"), std::string::npos) << windows;
  const std::string after_255 = section(windows, "\n  255", "\n  255");
  EXPECT_FALSE(after_255.empty()) << windows;
  EXPECT_EQ(after_255, section(native, "\n  255", "\n  255"));
}

// profile in filter use, its answers in a file: with LF or CR LF lines, or none at all; saved by
// Notepad with a byte order mark, or by PowerShell 5 in UTF-16.
struct FilterCase {
  std::string name, input;
  int status;
};

const std::string filter_answers = "1\n0.1\n-1.5\n1\n300\n0\n1000\n0\n";

std::string with_cr_lf(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.replace(at, 1, "\r\n");
  return text;
}

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class WindowsHeadlessFilter : public WindowsHeadless,
                              public ::testing::WithParamInterface<FilterCase> {};

TEST_P(WindowsHeadlessFilter, IsTheNativeRun) {
  const FilterCase& c = GetParam();
  const Side native = expect_same("profile", {}, {}, c.input);
  EXPECT_EQ(native.run.status, c.status) << native.run.err;
  // rezalt1 has DOS lines, whatever the answers' lines were.
  const std::string rezalt1 = e2e::read_file(native.dir / "rezalt1");
  EXPECT_TRUE(rezalt1.ends_with("\r\n")) << rezalt1;
  EXPECT_EQ(rezalt1.find("\r\r\n"), std::string::npos) << rezalt1;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WindowsHeadlessFilter,
    ::testing::Values(
        FilterCase{"lf", filter_answers, 0}, FilterCase{"cr_lf", with_cr_lf(filter_answers), 0},
        FilterCase{"utf8_bom", e2e::saved_as(with_cr_lf(filter_answers), e2e::SavedAs::utf8_bom),
                   0},
        FilterCase{"utf16le", e2e::saved_as(with_cr_lf(filter_answers), e2e::SavedAs::utf16le), 0},
        FilterCase{"empty", "", 124}),
    [](const auto& info) { return info.param.name; });

// From the null device of Windows (cmd's NUL): the input runs out at the first question.
TEST_F(WindowsHeadless, ProfileFromTheNullDeviceRunsOutOfInput) {
  const fs::path dir = e2e::fresh_dir();
  std::string exe = windows_program("profile");
  std::replace(exe.begin(), exe.end(), '/', '\\');
  e2e::RunOptions options;
  options.cwd = dir;
  options.env = plain_env();
  const e2e::Run r = wine::run(prefix, "cmd", {"/c", "Z:" + exe + " < NUL"}, options);
  EXPECT_EQ(r.status, 124) << r.err;
  EXPECT_NE(r.err.find("input ran out"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "rezalt1"));
}

// detector unpacked from the zip and started from another folder finds shem.dat beside itself.
TEST_F(WindowsHeadless, DetectorFromTheZipFindsItsPictureBesideIt) {
  std::vector<fs::path> zips;
  for (const auto& entry : fs::directory_iterator(windows_build / "package"))
    if (entry.path().string().ends_with("-windows.zip")) zips.push_back(entry.path());
  ASSERT_FALSE(zips.empty()) << "no zip: build the target windows_package";
  std::sort(zips.begin(), zips.end());
  const fs::path unpacked = e2e::fresh_dir("-zip"), elsewhere = e2e::fresh_dir("-elsewhere"),
                 native_dir = e2e::fresh_dir("-native");
  e2e::RunOptions unpack;
  unpack.cwd = unpacked;
  unpack.native = true;
  ASSERT_EQ(e2e::run(CMAKE_BIN, {"-E", "tar", "xf", zips.back().string()}, unpack).status, 0);
  const fs::path folder = fs::directory_iterator(unpacked)->path();

  const std::vector<std::string> args = {"--display=none", "--keys={Enter}", "--snapshots=shots"};
  e2e::RunOptions options;
  options.env = plain_env();
  options.cwd = elsewhere;
  const e2e::Run windows = wine::run(prefix, (folder / "detector.exe").string(), args, options);
  fs::copy_file(detector_picture, native_dir / "shem.dat");
  options.cwd = native_dir;
  options.native = true;
  const e2e::Run native = e2e::run(native_program("detector"), args, options);
  EXPECT_EQ(windows.status, native.status) << windows.err;
  const std::string shown = e2e::read_file(elsewhere / "shots" / "0002.png");
  EXPECT_FALSE(shown.empty());
  EXPECT_TRUE(shown == e2e::read_file(native_dir / "shots" / "0002.png"));
}

// A second profile in a folder where one is writing rezalt1 stops with a message and leaves the
// file alone. The first is in filter use on a pipe (a FIFO) held at its second question.
TEST_F(WindowsHeadless, ASecondProfileInTheSameFolderLeavesRezalt1Alone) {
  const fs::path dir = e2e::fresh_dir(), fifo = dir.string() + ".fifo",
                 empty = dir.string() + ".in";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(empty).close();
  e2e::RunOptions options;
  options.cwd = dir;
  options.env = plain_env();
  options.timeout_seconds = 120;
  e2e::RunOptions first_options = options;
  first_options.stdin_file = fifo;
  auto first = std::async(std::launch::async, [&] {
    return wine::run(prefix, windows_program("profile"), {}, first_options);
  });
  const int answers = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // once the first has it open
  ASSERT_GE(answers, 0);
  ASSERT_EQ(write(answers, "1\n", 2), 2);
  const bool asked = e2e::poll_until(
      [&] { return fs::exists(dir / "rezalt1") && fs::file_size(dir / "rezalt1") > 0; }, 60s);
  const std::string written = e2e::read_file(dir / "rezalt1");
  options.stdin_file = empty;
  const e2e::Run second =
      asked ? wine::run(prefix, windows_program("profile"), {}, options) : e2e::Run{};
  close(answers);  // the first one's input ends
  const e2e::Run first_run = first.get();
  ASSERT_TRUE(asked) << "the first run wrote no rezalt1: " << first_run.err;
  EXPECT_EQ(second.status, 5) << second.err;
  EXPECT_NE(second.err.find("another run is writing rezalt1"), std::string::npos) << second.err;
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"), written);
  EXPECT_EQ(first_run.status, 124) << first_run.err;
}

}  // namespace
}  // namespace windows_test
