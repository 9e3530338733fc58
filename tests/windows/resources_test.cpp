// What each program of the Windows download carries, read back from the files as shipped (the
// zip's folder): the suite's icon, version information in Russian and English from the desktop
// files, a manifest (Windows 10/11, per-monitor DPI awareness, long paths); and the subsystem
// each form is linked for — the console programs for the console, the window forms that the
// Start menu starts for no console at all.
#include <gtest/gtest.h>

#include <cstdint>

#include "build.h"
#include "support/files.h"
#include "support/process.h"
#include "support/requirements.h"

namespace windows_test {
namespace {

const fs::path shipped =
    windows_build / "packaging" / "windows" / ("lab-suite-" LAB_VERSION "-windows");
const std::string programs[] = {"linklab", "detector", "profile"};

// A value of a desktop file ("Comment[ru]").
std::string desktop_value(const std::string& program, const std::string& key) {
  const std::string text = e2e::read_file(fs::path(LAB_SOURCE_DIR) / "packaging" / "applications" /
                                          (program + ".desktop"));
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "(no " + key + ")";
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

// UTF-16LE bytes as UTF-8 (the version strings hold no surrogates).
std::string utf8_of_utf16(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned c =
        static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A resource of `file` as wrestool extracts it.
std::string resource(const fs::path& file, const std::string& type, bool raw) {
  std::vector<std::string> args = {"-x", "--type=" + type};
  if (raw) args.push_back("--raw");
  args.push_back(file.string());
  e2e::RunOptions options;
  options.native = true;
  const e2e::Run r = e2e::run(e2e::find_program("wrestool"), args, options);
  EXPECT_EQ(r.status, 0) << file << " " << type << ": " << r.err;
  return r.out;
}

// The subsystem in the PE header: 2 the window subsystem, 3 the console.
int subsystem(const fs::path& file) {
  const std::string image = e2e::read_file(file);
  if (image.size() < 0x40) return -1;
  auto word = [&](std::size_t at) {
    return at + 1 < image.size() ? static_cast<unsigned char>(image[at]) |
                                       static_cast<unsigned char>(image[at + 1]) << 8
                                 : -1;
  };
  const std::size_t pe = static_cast<std::size_t>(word(0x3C)) | static_cast<std::size_t>(word(0x3E))
                                                                    << 16;
  // Signature (4), file header (20), then the optional header's subsystem at 68.
  return word(pe + 4 + 20 + 68);
}

class WindowsResources : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    LAB_REQUIRE(!e2e::find_program("wrestool").empty(), "wrestool is not installed (icoutils)");
    ASSERT_TRUE(fs::is_directory(shipped)) << shipped << ": build the target windows_package";
  }
};

TEST_P(WindowsResources, IconVersionAndManifestInEachForm) {
  const std::string& program = GetParam();
  const std::string icon = e2e::read_file(windows_build / "icon" / "lab-suite.ico");
  ASSERT_FALSE(icon.empty());
  for (const std::string& file : {program + ".exe", program + "w.exe"}) {
    SCOPED_TRACE(file);
    const fs::path path = shipped / file;
    // wrestool writes the icon file back, the images as drawn (what follows them is padding).
    const std::string carried = resource(path, "group_icon", false);
    EXPECT_TRUE(carried.starts_with(icon))
        << "the icon carried (" << carried.size() << " bytes) is not lab-suite.ico (" << icon.size()
        << " bytes)";

    const std::string version = utf8_of_utf16(resource(path, "version", true));
    for (const std::string& text :
         {desktop_value(program, "Comment"), desktop_value(program, "Comment[ru]"),
          std::string("OriginalFilename"), file, std::string(LAB_PUBLISHER),
          std::string("ProductVersion"), std::string(LAB_VERSION)})
      EXPECT_NE(version.find(text), std::string::npos) << text << "\n" << version;
    // A block of strings in Russian (0419) and one in English (0409), both in UTF-16.
    EXPECT_NE(version.find("041904B0"), std::string::npos);
    EXPECT_NE(version.find("040904B0"), std::string::npos);

    const std::string manifest = resource(path, "24", true);
    for (const char* setting :
         {"PerMonitorV2", "true/pm", "<longPathAware", ">true</longPathAware>",
          "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "asInvoker"})
      EXPECT_NE(manifest.find(setting), std::string::npos) << setting << "\n" << manifest;
  }
  EXPECT_EQ(subsystem(shipped / (program + ".exe")), 3);
  EXPECT_EQ(subsystem(shipped / (program + "w.exe")), 2);
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsResources, ::testing::ValuesIn(programs));

// README.txt as Notepad reads it: UTF-8 with a byte order mark, CR LF lines; in Russian, then in
// English, on what a lab room asks about.
TEST(WindowsReadme, IsRussianAndEnglishForNotepad) {
  const std::string readme = e2e::read_file(shipped / "README.txt");
  ASSERT_TRUE(readme.starts_with("\xEF\xBB\xBF")) << "no byte order mark";
  for (std::size_t at = 0; (at = readme.find('\n', at)) != std::string::npos; ++at)
    ASSERT_TRUE(at > 0 && readme[at - 1] == '\r') << "a line without CR at byte " << at;
  const std::size_t russian = readme.find("Консоль или окно"),
                    english = readme.find("Console or window");
  EXPECT_NE(russian, std::string::npos);
  EXPECT_NE(english, std::string::npos);
  EXPECT_LT(russian, english);
  for (const char* topic :
       {"80", "0.16", "rezalt1", "F12", "LINKLAB_INSTRUCTOR_NAME", "setx", "GetEncoding(866)",
        "Нажмите любую клавишу / Press any key", "msiexec"}) {
    // Each topic once in each language.
    const std::size_t first = readme.find(topic);
    EXPECT_TRUE(first < english && readme.find(topic, english) != std::string::npos) << topic;
  }
}

}  // namespace
}  // namespace windows_test
