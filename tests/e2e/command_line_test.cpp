// The command line of the three programs as users of other programs know it: --version, a
// --help within 80 columns that says what the program is, reads and returns, a bad flag
// answered in one line and a pointer to --help, and every line on stderr after the program's
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  std::string name, binary;
  std::vector<std::string> help_mentions;  // its environment, files and own exit statuses
};

const Program programs[] = {
    {"linklab", LINKLAB_BIN, {"LINKLAB_INSTRUCTOR_NAME", "\n  6 "}},
    {"detector", DETECTOR_BIN, {"shem.dat", "\n  53, 54 "}},
    {"profile", PROFILE_BIN, {"rezalt1", "\n  106 ", "< ANSWERS"}},
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t columns(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TEST(CommandLine, VersionNamesTheProgramAndTheProjectVersion) {
  for (const Program& p : programs) {
    const auto r = e2e::run(p.binary, {"--version"});
    EXPECT_EQ(r.status, 0) << p.name;
    EXPECT_EQ(r.out, p.name + " (lab-suite) " LAB_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, HelpFitsEightyColumnsAndSaysWhatTheProgramIsReadsAndReturns) {
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    for (const char* flag : {"--help", "-h"}) {
      const auto r = e2e::run(p.binary, {flag});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      const auto lines = lines_of(r.out);
      ASSERT_GT(lines.size(), 3u);
      EXPECT_EQ(lines[0], "Usage: " + p.name + " [OPTION]...");
      for (const std::string& line : lines) EXPECT_LE(columns(line), 80u) << line;
      // The one line saying what the program is comes right after the synopsis.
      const std::size_t description = p.name == "profile" ? 2 : 1;
      EXPECT_GT(lines[description].size(), 30u) << lines[description];
      EXPECT_EQ(lines[description + 1], "");
      for (const std::string heading : {"Options:", "Environment:", "Exit status:"})
        EXPECT_NE(r.out.find("\n" + heading + "\n"), std::string::npos) << heading;
      for (const std::string& mention : p.help_mentions)
        EXPECT_NE(r.out.find(mention), std::string::npos) << mention;
      for (const std::string status : {"0", "2", "124", "128+N", "255"})
        EXPECT_NE(r.out.find("\n  " + status + " "), std::string::npos) << status;
      for (const std::string flag_named : {"--version", "--aspect=native|4:3", "--window"})
        EXPECT_NE(r.out.find(flag_named), std::string::npos) << flag_named;
      // The exit statuses in numeric order (of their first number).
      const std::size_t from = r.out.find("\nExit status:\n");
      std::vector<int> order;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (r.out.find(lines[i]) > from && lines[i].size() > 2 && lines[i].rfind("  ", 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(lines[i][2])))
          order.push_back(std::atoi(lines[i].c_str() + 2));
      EXPECT_GE(order.size(), 6u);
      EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << r.out;
    }
  }
}

TEST(CommandLine, ABadFlagIsOneLineAndAPointerToHelp) {
  const std::vector<std::vector<std::string>> refused = {
      {"--bogus"},
      {"--display=hologram"},
      {"--clock=noon"},
      {"--keys"},
      {"--help=me"},
      {"--version=2"},
      {"--aspect=16:9"},
      {"stray"},
      {"--terminal", "--window"},
      {"--keys={Nope}"},
  };
  for (const Program& p : programs)
    for (const auto& args : refused) {
      SCOPED_TRACE(p.name + " " + args.back());
      const auto r = e2e::run(p.binary, args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      const auto lines = lines_of(r.err);
      ASSERT_EQ(lines.size(), 2u) << r.err;
      EXPECT_EQ(lines[0].rfind(p.name + ": ", 0), 0u) << lines[0];
      EXPECT_EQ(lines[1], "Try '" + p.name + " --help' for more information.");
      // What is not an option is named as what it is.
      const bool argument = !args.back().starts_with("-");
      EXPECT_EQ(lines[0].find(": unexpected argument: ") != std::string::npos, argument)
          << lines[0];
    }
}

// Runs that end with a message: keys that ran out, a run-time error with its report and the
// line on the missing picture, an error stop, a stdin that ended. Each line of stderr begins
// with the program's name.
TEST(CommandLine, EveryLineOnStderrBeginsWithTheProgramsName) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::string> stdin_text;
    int status;
    std::size_t lines;
  };
  const Case cases[] = {
      {"linklab", {"--display=none", "--keys=x"}, {}, 124, 1},
      // No shem.dat here: the report, where it was looked for, what to do.
      {"detector", {"--display=none", "--keys={Enter}"}, {}, 53, 3},
      {"profile", {"--display=none", "--keys=2,5{Enter}"}, {}, 106, 2},
      {"profile", {}, "2\n", 124, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + (c.args.empty() ? "" : c.args.back()));
    e2e::RunOptions o;
    o.cwd = e2e::fresh_dir("-" + c.program);
    o.stdin_text = c.stdin_text;
    const std::string binary = c.program == "linklab"    ? LINKLAB_BIN
                               : c.program == "detector" ? DETECTOR_BIN
                                                         : PROFILE_BIN;
    const auto r = e2e::run(binary, c.args, o);
    EXPECT_EQ(r.status, c.status) << r.err;
    const auto lines = lines_of(r.err);
    EXPECT_EQ(lines.size(), c.lines) << r.err;
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(c.program + ": ", 0), 0u) << line;
  }
}

}  // namespace
