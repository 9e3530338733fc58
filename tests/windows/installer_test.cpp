// The Windows installer, in a wine prefix of its own: it installs silently under Program Files
// with a Start-menu folder whose entries start the window forms (no console), and an Apps entry
// with publisher, icon, size and the README; profile started from its Start-menu entry opens
// its window in the user's Documents folder as the shell knows it, is answered there and writes
// rezalt1 as a native run does; the uninstaller takes away everything the installer put there
// and leaves the user's rezalt1.
#include <fstream>
#include <set>

#include "support/files.h"
#include "wine_window.h"

namespace windows_test {
namespace {

const char* const installed[] = {"linklab.exe",   "detector.exe", "profile.exe", "linklabw.exe",
                                 "detectorw.exe", "profilew.exe", "shem.dat",    "SDL2.dll",
                                 "README.txt",    "uninstall.exe"};
const char* const shortcuts[] = {"linklab.lnk", "detector.lnk", "profile.lnk", "Uninstall.lnk"};
const std::string uninstall_key =
    R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lab-suite)";
const std::vector<std::string> answers = {"1", "0.1", "-1.5", "1", "300", "0", "1000", "0"};

std::set<std::string> names_under(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
  return names;
}

// Whether a shortcut's bytes name `name`, in its ANSI or its UTF-16 strings.
bool contains_name(const std::string& link, const std::string& name) {
  std::string wide;
  for (const char c : name) wide += std::string{c, '\0'};
  return link.find(name) != std::string::npos || link.find(wide) != std::string::npos;
}

class WindowsInstaller : public WineWindow {
 protected:
  // What a program of the prefix wrote to stdout.
  std::string in_prefix(const std::vector<std::string>& args) {
    e2e::RunOptions options;
    options.env = x_env();
    options.timeout_seconds = 120;
    const std::string out =
        wine::run(prefix_, args.front(), {args.begin() + 1, args.end()}, options).out;
    wine::wait_for_all(prefix_);
    return out;
  }

  // Types each answer into the window and sends it once its echo shows: keys typed before the
  // window has taken them would be lost.
  void answer(const std::vector<std::string>& typed) {
    for (const auto& text : typed) {
      const auto before = screenshot();
      ASSERT_TRUE(before);
      xdo({"type", "--delay", "80", "--", text});
      ASSERT_TRUE(wait_for_picture([&](const e2e::Image& s) { return s.rgb != before->rgb; }, 10s))
          << "no echo of " << text;
      const auto echoed = screenshot();
      xdo({"key", "Return"});
      if (&text != &typed.back()) {
        ASSERT_TRUE(
            wait_for_picture([&](const e2e::Image& s) { return s.rgb != echoed->rgb; }, 10s))
            << "no next question after " << text;
      }
    }
  }
};

TEST_F(WindowsInstaller, InstallRunFromTheStartMenuAndUninstall) {
  std::vector<fs::path> setups;
  for (const auto& entry : fs::directory_iterator(windows_build / "package"))
    if (entry.path().filename().string().ends_with("-setup.exe")) setups.push_back(entry.path());
  ASSERT_FALSE(setups.empty()) << "no installer: build the target windows_package";
  std::sort(setups.begin(), setups.end());

  ASSERT_EQ(run_in_prefix({"cmd", "/c", "echo"}), 0);  // the prefix before the installer
  const fs::path drive = prefix_ / "drive_c";
  const std::set<std::string> before = names_under(drive);

  ASSERT_EQ(run_in_prefix({setups.back().string(), "/S"}), 0);
  const fs::path program_files = drive / "Program Files" / "Lab suite";
  const fs::path start_menu =
      drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Lab suite";
  for (const char* name : installed) EXPECT_TRUE(fs::is_regular_file(program_files / name)) << name;
  for (const char* name : shortcuts) EXPECT_TRUE(fs::is_regular_file(start_menu / name)) << name;
  // Each entry starts the window form of its program, with no flags.
  for (const std::string program : {"linklab", "detector", "profile"}) {
    const std::string link = e2e::read_file(start_menu / (program + ".lnk"));
    EXPECT_TRUE(contains_name(link, program + "w.exe")) << program;
    EXPECT_FALSE(contains_name(link, "--window")) << program;
  }
  const std::string apps = in_prefix({"reg", "query", uninstall_key});
  for (const std::string value :
       {"Publisher    REG_SZ    " LAB_PUBLISHER,
        "DisplayIcon    REG_SZ    C:\\Program Files\\Lab suite\\linklab.exe,0",
        "Readme    REG_SZ    C:\\Program Files\\Lab suite\\README.txt",
        "EstimatedSize    REG_DWORD    0x"})
    EXPECT_NE(apps.find(value), std::string::npos) << value << "\n" << apps;

  fs::path documents;
  for (const auto& user : fs::directory_iterator(drive / "users"))
    if (user.path().filename() != "Public") documents = user.path() / "Documents";
  ASSERT_FALSE(documents.empty());
  const fs::path rezalt1 = documents / "rezalt1";

  e2e::RunOptions options;
  options.env = x_env();
  options.timeout_seconds = 120;
  start("start",
        {"/wait", R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Lab suite\profile.lnk)"},
        options, "profile", true);
  ASSERT_FALSE(window_.empty());
  // The first question is on the screen once the program has written it to rezalt1 too.
  ASSERT_TRUE(
      e2e::poll_until([&] { return fs::exists(rezalt1) && fs::file_size(rezalt1) > 0; }, 30s));
  bring_to_front();
  answer(answers);
  const e2e::Run run = finish();
  EXPECT_EQ(run.status, 0) << run.err;
  wine::wait_for_all(prefix_);  // profile, started by the Start-menu entry, has ended

  e2e::RunOptions native;
  native.cwd = e2e::fresh_dir("-native");
  native.env = plain_env();
  native.native = true;
  native.stdin_file = native.cwd.string() + ".in";
  std::ofstream answers_file(native.stdin_file);
  for (const auto& a : answers) answers_file << a << "\n";
  answers_file.close();
  e2e::run(native_program("profile"), {}, native);
  EXPECT_EQ(e2e::read_file(rezalt1), e2e::read_file(native.cwd / "rezalt1"));

  EXPECT_EQ(run_in_prefix({R"(C:\Program Files\Lab suite\uninstall.exe)", "/S"}), 0);
  EXPECT_FALSE(fs::exists(program_files));
  EXPECT_FALSE(fs::exists(start_menu));
  EXPECT_NE(run_in_prefix({"reg", "query", uninstall_key}), 0);
  std::set<std::string> left;
  for (const auto& name : names_under(drive))
    if (!before.contains(name) && drive / name != rezalt1) left.insert(name);
  EXPECT_EQ(left, std::set<std::string>{});
}

}  // namespace
}  // namespace windows_test
