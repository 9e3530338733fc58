// Every run-time error and error stop a student can meet ends with the program's own report,
// unchanged, on stderr and then one line in Russian and English that says what went wrong and
// what to do: the file and the system's reason, a comma typed for a point, the missing picture.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name, program, keys;
  std::function<void(const fs::path&)> prepare;  // the folder the run starts in
  int status;
  std::string report;                    // the start of stderr's first line, after the name
  std::vector<std::string> explanation;  // parts of the second line, in this order
};

void rezalt1_folder(const fs::path& dir) { fs::create_directory(dir / "rezalt1"); }
void foreign_picture(const fs::path& dir) { std::ofstream(dir / "shem.dat") << "GIF89a not ours"; }
void nothing(const fs::path&) {}

const Case cases[] = {
    {"ResultsFileCannotBeCreated",
     "profile",
     "",
     rezalt1_folder,
     5,
     "Runtime error 005 at 0000:",
     {"не удалось создать файл rezalt1 (это папка)", "папке, где можно писать", " / ",
      "cannot create rezalt1 (", "a folder you may write in"}},
    {"CommaInAReal",
     "profile",
     "2{Enter}2,5{Enter}",
     nothing,
     106,
     "Runtime error 106 at 0000:",
     {"дробную часть отделяют точкой, а не запятой: введите 2.5, а не 2,5",
      " / a comma is no decimal point: type 2.5, not 2,5"}},
    {"FractionForACount",
     "profile",
     "2.5{Enter}",
     nothing,
     106,
     "Runtime error 106 at 0000:",
     {"здесь нужно целое число, а введено 2.5", " / a whole number is asked for here, not 2.5"}},
    {"TextForANumber",
     "profile",
     "два{Enter}",
     nothing,
     106,
     "Runtime error 106 at 0000:",
     {"\"два\" не число: введите число цифрами", " / \"два\" is not a number"}},
    {"NoPicture",
     "detector",
     "{Enter}",
     nothing,
     53,
     "Error 53  at pgm-ctr:",
     {"нет файла картинки shem.dat: положите его в текущую папку",
      " / the picture shem.dat is missing"}},
    {"ForeignPicture",
     "detector",
     "{Enter}",
     foreign_picture,
     54,
     "Error 54  at pgm-ctr:",
     {"shem.dat не подходит: это не картинка этой программы", " / ",
      "shem.dat cannot be shown: it is not this program's picture"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Explanation : public testing::TestWithParam<Case> {};

TEST_P(Explanation, FollowsTheReportOnStderr) {
  const Case& c = GetParam();
  e2e::RunOptions o;
  o.cwd = e2e::fresh_dir("-" + c.name);
  c.prepare(o.cwd);
  const std::string binary = c.program == "detector" ? DETECTOR_BIN : PROFILE_BIN;
  const auto r = e2e::run(binary, {"--display=none", "--keys=" + c.keys, "--screen=last.txt"}, o);
  EXPECT_EQ(r.status, c.status) << r.err;
  const std::string prefix = c.program + ": ";
  ASSERT_EQ(r.err.rfind(prefix + c.report, 0), 0u) << r.err;
  // The report as the screen shows it, then the lines after it; the explanation is the last.
  const std::size_t report_end = r.err.find('\n');
  const std::string report = r.err.substr(prefix.size(), report_end - prefix.size());
  EXPECT_NE(e2e::read_file(o.cwd / "last.txt").find(report + "\n"), std::string::npos);
  ASSERT_TRUE(r.err.ends_with("\n")) << r.err;
  const std::size_t last = r.err.rfind('\n', r.err.size() - 2) + 1;
  const std::string explanation = r.err.substr(last, r.err.size() - 1 - last);
  ASSERT_EQ(explanation.rfind(prefix, 0), 0u) << r.err;
  std::size_t at = 0;
  for (const std::string& part : c.explanation) {
    at = explanation.find(part, at);
    ASSERT_NE(at, std::string::npos) << "no " << part << " in " << explanation;
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, Explanation, testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
