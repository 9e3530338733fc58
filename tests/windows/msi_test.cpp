// The MSI, as an administrator deploys it, in a wine prefix of its own: installed silently per
// machine with the same files and Start-menu entries as the NSIS installer, its profile.exe
// writing the rezalt1 of a native run; a newer build (1.1, signed with a certificate made here)
// replaces it through the fixed upgrade code; removal leaves nothing of it. The signed build's
// programs, DLL, installer and MSI pass `osslsigncode verify` against that certificate.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "build.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/wine.h"

namespace windows_test {
namespace {

const std::string uninstall_keys = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)";
const std::string answers = "1\n0.1\n-1.5\n1\n300\n0\n1000\n0\n";

std::set<std::string> names_under(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
  return names;
}

// How often `needle` stands in `text`.
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at += needle.size())
    ++n;
  return n;
}

// The download made again from the build's files into `dir`: version `version`, signed with
// `pkcs12` and `password` when given.
e2e::Run package(const fs::path& dir, const std::string& version, const fs::path& pkcs12 = {},
                 const std::string& password = {}) {
  e2e::RunOptions options;
  options.native = true;
  options.timeout_seconds = 300;
  if (!pkcs12.empty())
    options.env = {"LAB_SIGN_PKCS12=" + pkcs12.string(), "LAB_SIGN_PASSWORD=" + password};
  return e2e::run(
      CMAKE_BIN,
      {"-DSETTINGS=" +
           (windows_build / "packaging" / "windows" / "package_settings.cmake").string(),
       "-DWORK=" + dir.string(), "-DOUT=" + dir.string(), "-DVERSION=" + version, "-P",
       std::string(LAB_SOURCE_DIR) + "/packaging/windows/make_package.cmake"},
      options);
}

class WindowsMsi : public ::testing::Test {
 protected:
  void SetUp() override {
    LAB_REQUIRE(wine::available(), wine::missing);
    for (const char* tool : {"osslsigncode", "openssl"})
      LAB_REQUIRE(!e2e::find_program(tool).empty(),
                  std::string(tool) + " is not installed (osslsigncode, openssl)");
    prefix_ = e2e::fresh_dir("-prefix") / "wine";
  }
  void TearDown() override {
    wine::end_all(prefix_);
    fs::remove_all(prefix_.parent_path());
  }

  e2e::Run in_prefix(const std::vector<std::string>& args, e2e::RunOptions options = {}) {
    options.env = plain_env({"LAB_WINE_LINGER=0"});
    options.timeout_seconds = 300;
    const e2e::Run run = wine::run(prefix_, args.front(), {args.begin() + 1, args.end()}, options);
    wine::wait_for_all(prefix_);
    return run;
  }

  fs::path prefix_;
};

TEST_F(WindowsMsi, InstallRunUpgradeSignedAndRemoveWithNothingLeft) {
  const fs::path msi = windows_build / "package" / ("lab-suite-" LAB_VERSION ".msi");
  ASSERT_TRUE(fs::is_regular_file(msi)) << msi << ": build the target windows_package";
  ASSERT_EQ(in_prefix({"cmd", "/c", "echo"}).status, 0);  // the prefix before the MSI
  const fs::path drive = prefix_ / "drive_c";
  const std::set<std::string> before = names_under(drive);

  ASSERT_EQ(in_prefix({"msiexec", "/i", msi.string(), "/qn"}).status, 0);
  const fs::path program_files = drive / "Program Files" / "Lab suite";
  // The all-users Start menu on Windows; wine's msi resolves ProgramMenuFolder to the user's
  // own whatever ALLUSERS says (the product is registered per machine, under HKLM, all the same).
  fs::path start_menu =
      drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Lab suite";
  for (const auto& user : fs::directory_iterator(drive / "users")) {
    const fs::path own = user.path() / "AppData" / "Roaming" / "Microsoft" / "Windows" /
                         "Start Menu" / "Programs" / "Lab suite";
    if (!fs::exists(start_menu) && fs::exists(own)) start_menu = own;
  }
  ASSERT_TRUE(fs::is_directory(start_menu)) << "no Start-menu folder";
  std::set<std::string> shipped;
  for (const auto& [name, data] : e2e::files_in(windows_build / "packaging" / "windows" /
                                                ("lab-suite-" LAB_VERSION "-windows"))) {
    shipped.insert(name);
    EXPECT_TRUE(e2e::read_file(program_files / name) == data) << name;
  }
  EXPECT_EQ(names_under(program_files), shipped);
  EXPECT_EQ(names_under(start_menu),
            (std::set<std::string>{"detector.lnk", "linklab.lnk", "profile.lnk"}));
  const std::string apps = in_prefix({"reg", "query", uninstall_keys, "/s"}).out;
  EXPECT_EQ(count(apps, "Lab suite maintainers"), 1u) << apps;
  EXPECT_EQ(count(apps, "DisplayVersion    REG_SZ    " LAB_VERSION ".0"), 1u) << apps;

  // profile as installed, answered from a file: the rezalt1 of the native program.
  e2e::RunOptions run;
  run.cwd = e2e::fresh_dir("-run");
  run.stdin_file = run.cwd.string() + ".in";
  std::ofstream(run.stdin_file, std::ios::binary) << answers;
  EXPECT_EQ(in_prefix({R"(C:\Program Files\Lab suite\profile.exe)"}, run).status, 0);
  e2e::RunOptions native = run;
  native.cwd = e2e::fresh_dir("-native");
  native.native = true;
  native.env = plain_env();
  e2e::run(native_program("profile"), {}, native);
  EXPECT_EQ(e2e::read_file(run.cwd / "rezalt1"), e2e::read_file(native.cwd / "rezalt1"));

  // Version 1.1, signed with a certificate of the test's own.
  const fs::path newer = e2e::fresh_dir("-newer");
  const fs::path key = newer / "school.key", cert = newer / "school.pem",
                 pkcs12 = newer / "school.p12";
  e2e::RunOptions quiet;
  quiet.native = true;
  ASSERT_EQ(e2e::run(e2e::find_program("openssl"),
                     {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(),
                      "-out", cert.string(), "-days", "30", "-subj", "/CN=Test school"},
                     quiet)
                .status,
            0);
  ASSERT_EQ(e2e::run(e2e::find_program("openssl"),
                     {"pkcs12", "-export", "-inkey", key.string(), "-in", cert.string(), "-out",
                      pkcs12.string(), "-passout", "pass:секрет 1"},
                     quiet)
                .status,
            0);
  const e2e::Run made = package(newer, "1.1", pkcs12, "секрет 1");
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  EXPECT_NE(made.out.find("signing with"), std::string::npos) << made.out;
  for (const char* secret : {"sign-password", "sign-certificate.p12"})
    EXPECT_FALSE(fs::exists(newer / secret)) << secret << " was left behind";
  const fs::path stage = newer / ("lab-suite-" LAB_VERSION "-windows");
  std::vector<fs::path> signed_files = {newer / "lab-suite-1.1-setup.exe",
                                        newer / "lab-suite-1.1.msi"};
  for (const auto& [name, data] : e2e::files_in(stage))
    if (name.ends_with(".exe") || name.ends_with(".dll")) signed_files.push_back(stage / name);
  ASSERT_EQ(signed_files.size(), 9u);
  for (const fs::path& file : signed_files) {
    const e2e::Run verified =
        e2e::run(e2e::find_program("osslsigncode"),
                 {"verify", "-CAfile", cert.string(), "-in", file.string()}, quiet);
    EXPECT_EQ(verified.status, 0) << file << "\n" << verified.out << verified.err;
    EXPECT_NE(verified.out.find("Signature verification: ok"), std::string::npos) << file << "\n"
                                                                                  << verified.out;
  }

  ASSERT_EQ(in_prefix({"msiexec", "/i", (newer / "lab-suite-1.1.msi").string(), "/qn"}).status, 0);
  const std::string upgraded = in_prefix({"reg", "query", uninstall_keys, "/s"}).out;
  EXPECT_EQ(count(upgraded, "Lab suite maintainers"), 1u) << upgraded;
  EXPECT_EQ(count(upgraded, "DisplayVersion    REG_SZ    1.1.0"), 1u) << upgraded;
  EXPECT_EQ(names_under(program_files), shipped);

  ASSERT_EQ(in_prefix({"msiexec", "/x", (newer / "lab-suite-1.1.msi").string(), "/qn"}).status, 0);
  EXPECT_FALSE(fs::exists(program_files));
  EXPECT_FALSE(fs::exists(start_menu));
  EXPECT_EQ(count(in_prefix({"reg", "query", uninstall_keys, "/s"}).out, "Lab suite"), 0u);
  std::set<std::string> left;
  for (const auto& name : names_under(drive))
    if (!before.contains(name)) left.insert(name);
  EXPECT_EQ(left, std::set<std::string>{});
}

// Without a certificate the download is made unsigned, and says so.
TEST(WindowsPackage, WithoutACertificateTheDownloadIsUnsignedAndSaysSo) {
  LAB_REQUIRE(!e2e::find_program("osslsigncode").empty(), "osslsigncode is not installed");
  const fs::path dir = e2e::fresh_dir();
  const e2e::Run made = package(dir, LAB_VERSION);
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  EXPECT_NE(made.out.find("unsigned: set LAB_SIGN_PKCS12"), std::string::npos) << made.out;
  e2e::RunOptions quiet;
  quiet.native = true;
  EXPECT_NE(e2e::run(e2e::find_program("osslsigncode"),
                     {"verify", "-in", (dir / ("lab-suite-" LAB_VERSION ".msi")).string()}, quiet)
                .status,
            0);
}

}  // namespace
}  // namespace windows_test
