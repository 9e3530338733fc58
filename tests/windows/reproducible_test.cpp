// Two builds of one commit give the same bytes: the Windows build made again from scratch in a
// folder of its own (its own SDL2 and libpng too, from the same Debian sources) ships the same
// programs, DLL, zip, installer and MSI as the build under test, so anyone can check that a
// download was built from the published source.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"
#include "support/wine.h"

namespace windows_test {
namespace {

namespace fs = std::filesystem;
const fs::path windows_build = LAB_WINDOWS_BUILD;

TEST(WindowsReproducible, ASecondBuildOfTheCommitShipsTheSameBytes) {
  LAB_REQUIRE(wine::available(), wine::missing);
  const fs::path again = fs::path(REPRODUCED_BUILD);
  fs::remove_all(again);
  const char* jobs = std::getenv("LAB_JOBS");
  e2e::RunOptions options;
  options.native = true;
  options.timeout_seconds = 1500;
  options.cwd = LAB_SOURCE_DIR;
  const e2e::Run configured =
      e2e::run(CMAKE_BIN,
               {"--preset", "windows", "-B", again.string(), "-DLAB_TESTS=OFF",
                "-DLAB_DEBIAN_SOURCES=" + (windows_build / "debian-sources").string()},
               options);
  ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
  for (const std::vector<std::string>& build :
       {std::vector<std::string>{"--build", again.string(), "-j", jobs ? jobs : "2"},
        std::vector<std::string>{"--build", again.string(), "--target", "windows_package"}}) {
    const e2e::Run built = e2e::run(CMAKE_BIN, build, options);
    ASSERT_EQ(built.status, 0) << built.out.substr(built.out.size() > 4000 ? built.out.size() - 4000
                                                                           : 0)
                               << built.err;
  }
  for (const fs::path& folder : {fs::path("package"), fs::path("packaging") / "windows" /
                                                          ("lab-suite-" LAB_VERSION "-windows")}) {
    const auto first = e2e::files_in(windows_build / folder),
               second = e2e::files_in(again / folder);
    ASSERT_FALSE(first.empty()) << folder;
    std::vector<std::string> first_names, second_names;
    for (const auto& [name, data] : first) first_names.push_back(name);
    for (const auto& [name, data] : second) second_names.push_back(name);
    EXPECT_EQ(second_names, first_names) << folder;
    for (const auto& [name, data] : first) {
      const auto found = second.find(name);
      if (found != second.end()) {
        EXPECT_TRUE(found->second == data) << folder / name << " differs";
      }
    }
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(again);
}

}  // namespace
}  // namespace windows_test
