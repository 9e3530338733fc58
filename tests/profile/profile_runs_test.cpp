// Whole runs of profile: key scripts headless (--display=none) and filter use through stdin,
// checked against the dialogue model of profile_oracle.h and against hand-computed rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "console/cp866.h"
#include "profile_oracle.h"
#include "support/headless_run.h"
#include "support/requirements.h"

namespace {

namespace fs = std::filesystem;
using oracle::Transcript;

const std::string profile_bin = PROFILE_BIN;

// The program writes rezalt1 in its working directory, so the directory given here decides where a
// run's results land. Give two runs separate directories if both files are still needed
// afterwards.
e2e::RunOptions in_dir(const fs::path& dir) {
  e2e::RunOptions options;
  options.cwd = dir;
  return options;
}

// Plays a key script without a display and returns only the exit status and stderr. What the run
// showed is read afterwards from the files it leaves in `dir`: screen.txt through last_screen, the
// shots directory, and rezalt1 through results.
e2e::Run headless(const fs::path& dir, const std::string& keys) {
  e2e::HeadlessOptions options;
  options.dir = dir;
  return e2e::run_headless(profile_bin, keys, options).result;
}

// Feeds the whole input through stdin, which then ends. A dialogue that still wants an answer at
// that point stops with status 124, so `input` has to carry the answer that ends the run if status
// 0 is expected.
e2e::Run filter(const fs::path& dir, const std::string& input) {
  auto options = in_dir(dir);
  options.stdin_text = input;
  return e2e::run(profile_bin, {}, options);
}

// Counts only text closed by a line feed: "a\n\nb" gives "a" and "", and the unfinished "b" is
// dropped. Tests that check the number of lines in the results file therefore count complete
// lines. A carriage return before the line feed stays in the line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The rows come without their trailing blanks and are indexed directly by the tests, counting from
// 0, with 24 as the last of the 25 screen rows.
std::vector<std::string> last_screen(const fs::path& dir) {
  return lines_of(e2e::read_file(dir / "screen.txt"));
}

// The results file converted to UTF-8 (it is CP866).
std::string results(const fs::path& dir) {
  // The conversion makes the text comparable with the UTF-8 strings of the oracle. It leaves the
  // CR LF line ends in place, so expected text needs them too.
  return con::cp866_to_utf8(e2e::read_file(dir / "rezalt1"));
}

// One element may hold several answers separated by blanks, as in "2 1000 0 1000 4". It still
// becomes a single input line, and the last line gets its line feed too.
std::string joined(const std::vector<std::string>& typed) {
  std::string s;
  for (const auto& line : typed) s += line + "\n";
  return s;
}

// A run through keys and the same run through stdin: same screen rows, same file.
void expect_run(const std::vector<std::string>& typed, const std::string& what) {
  // One model run serves both ways of running: it supplies the screen rows, the filter output and
  // the file lines that the two real runs are held to.
  const Transcript expected = oracle::straightening_run(typed);
  const auto dir = e2e::fresh_dir();
  // An older results file is put there first. The comparison of the whole file below then also
  // shows that a run replaces it and does not append to it.
  std::ofstream(dir / "rezalt1") << "an earlier run\r\n";
  const auto r = headless(dir, oracle::keys_of(typed));
  EXPECT_EQ(r.status, 0) << what << r.err;
  EXPECT_EQ(last_screen(dir), oracle::screen_of(expected)) << what;
  EXPECT_EQ(results(dir), oracle::file_text(expected.file)) << what;

  // The filter run gets a sibling directory because rezalt1 of the first run is still needed for
  // the comparison at the end.
  const auto piped = fs::path(dir.string() + "-filter");
  fs::create_directories(piped);
  const auto f = filter(piped, joined(typed));
  EXPECT_EQ(f.status, 0) << what << f.err;
  EXPECT_EQ(f.out, oracle::filter_output(expected)) << what;
  // Compared as raw bytes, so the encoding and the line ends must agree as well as the readable
  // text.
  EXPECT_EQ(e2e::read_file(piped / "rezalt1"), e2e::read_file(dir / "rezalt1")) << what;
}

TEST(ProfileRun, OneSectionShowsAndRecordsTheResults) {
  // Two elements (1000 long at 2, 500 long at 3.5), one curve (300 long, radius 600), and the
  // answer 1 to end the run. Sc = 1500, Ici = (1000 * 2 + 500 * 3.5) / 1500 = 2.5, Icr = 700 *
  // (300 / 600) / 1500 = 0.233, I1 = Ici + Icr = 2.733 and I2 = Icr - Ici = -2.267.
  const std::vector<std::string> typed = {"2", "1000", "2", "500", "3.5", "1", "300", "600", "1"};
  expect_run(typed, "one section");
  // Rows and lines worked out by hand.
  const auto dir = e2e::fresh_dir();
  ASSERT_EQ(headless(dir, oracle::keys_of(typed)).status, 0);
  const auto screen = last_screen(dir);
  // Row 0 is blank and row 1 is the header. The eight answers before the results take rows 2 to 9,
  // which puts the first result on row 10.
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], oracle::header_1 + "1" + oracle::header_2);
  EXPECT_EQ(screen[10], oracle::sc_1 + "1" + oracle::sc_2 + "1500.00");
  EXPECT_EQ(screen[11], oracle::ici + "2.500");
  EXPECT_EQ(screen[12], oracle::icr + "0.233");
  EXPECT_EQ(screen[13], oracle::i1 + "2.733");
  EXPECT_EQ(screen[14], oracle::i2 + "-2.267");
  EXPECT_EQ(screen[15], oracle::question_1 + "2" + oracle::question_2 + "1");
  const std::string bytes = e2e::read_file(dir / "rezalt1");
  // Looked up as bytes because the Latin letters a and c look the same on the screen but have
  // other codes (0x61 and 0x63).
  EXPECT_NE(bytes.find("\xA0=2\r\n"), std::string::npos);  // Cyrillic а in CP866
  EXPECT_NE(bytes.find("\xE1=1\r\n"), std::string::npos);  // Cyrillic с in CP866
  EXPECT_NE(bytes.find("S[1]=1000.00\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("i[2]=3.500\r\n"), std::string::npos);
  // Six empty lines close a finished section, so the text ends in seven line ends, the first of
  // them belonging to the I2 line.
  EXPECT_TRUE(bytes.ends_with("I2=-2.267\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
}

TEST(ProfileRun, SectionsElementsAndCurvesAsTyped) {
  // Beyond the numbers, these runs cover the closing question: 2 and 3 both lead to another
  // section, while 1, 0 and -5 end the run. In the case with D = 0 the second element's gradient
  // is 3, equal to Ici = (500 * 2 + 500 * 3 + 500 * 4) / 1500, so it has no finite permitted
  // length 2000 / D.
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{"2", "1000", "0", "3000", "4", "2", "1000", "2", "500", "3.5", "1", "300", "600", "1"},
       "a failed element, then a passing attempt"},
      {{"2", "1000", "2", "500", "3.5", "1",   "300", "600", "2",  //
        "3", "500",  "2", "500", "3",   "500", "4",   "1",   "200", "800", "1"},
       "two sections; an element with D = 0"},
      {{"1", "987.654", "-1.5",   "2",    "300", "600", "150", "0.996", "3",  //
        "2", "1000",    "0",      "1000", "4",   "0",   "300", "600",   "2",  //
        "3", "100",     "9.9996", "200",  "1",   "250", "2.5", "1",     "400", "1000", "0"},
       "three sections, answers 3, 2 and 0; screen scrolled"},
      {{"1", "500", "2", "0", "300", "600", "-5"}, "curve count 0"},
      {{"1", "700", "1.25", "1", "10", "500", "1"}, "a count of 1: Ici is that element's gradient"},
      {{"2 1000 0 1000 4", "1", "300 600", "1"}, "several answers on one line"},
      {{"+3 100 1 200 2 300 3 03 10 100 20 200 30 300 +1"}, "a whole section on one line"},
      {{"", "  ", "2", "1e3", "0", "1E3", "4", "1", "3e2", "6e2", "1"}, "empty lines, exponents"},
  };
  for (const auto& [typed, what] : runs) expect_run(typed, what);
}

TEST(ProfileRun, HandWorkedCases) {
  // Expected rows and lines are literal results worked out by hand, so these cases hold even if
  // the oracle's arithmetic and the program's were to go wrong in the same way. Both lists may
  // leave out rows, but must keep the order of the run.
  struct Case {
    std::vector<std::string> typed;
    std::vector<std::string> rows;  // rows of the screen that must appear, in order
    std::vector<std::string> file;  // lines of the file that must appear, in order
  };
  const auto h = [](int k) { return oracle::header_1 + std::to_string(k) + oracle::header_2; };
  const Case cases[] = {
      // Ici = 3: element 1 fails (2000 / 3 < 1000); the section is asked again under number 1.
      {{"2", "1000", "0", "3000", "4", "1", "5", "7", "0", "1", "1", "1"},
       {"1" + oracle::fails, h(1), oracle::count_a + "1"},
       {h(1), oracle::count_a + "2", h(1), oracle::count_a + "1"}},
      // Both elements have D = 2 and a permitted length of exactly 1000: both pass.
      {{"2 1000 0 1000 4", "1", "300 600", "1"},
       {oracle::sc_1 + "1" + oracle::sc_2 + "2000.00", oracle::ici + "2.000", oracle::icr + "0.175",
        oracle::i1 + "2.175", oracle::i2 + "-1.825"},
       {oracle::i1_file + "2.175", oracle::i2_file + "-1.825"}},
      {{"3", "500", "2", "500", "3", "500", "4", "1", "200", "800", "1"},
       {oracle::ici + "3.000", oracle::icr + "0.117", oracle::i1 + "3.117", oracle::i2 + "-2.883"},
       {oracle::sc_1 + "1" + oracle::sc_2 + "1500.00"}},
      // A curve count of 0 still asks for curve 1 and records it, but Icr is 0.
      {{"1", "500", "2", "0", "300", "600", "1"},
       {oracle::icr + "0.000", oracle::i1 + "2.000", oracle::i2 + "-2.000"},
       {oracle::count_c + "0", oracle::curve_len_1 + "1" + oracle::curve_len_2 + "1]=300.00",
        oracle::radius_1 + "1" + oracle::radius_2 + "1]=600.00", oracle::i1_file + "2.000"}},
      // Numbers as stored, not as typed.
      {{"+3", "987.654", "9.9996", "0.996", "-1.5", "1e3", "0", "1", "1", "1", "1"},
       {},
       {oracle::count_a + "3", oracle::len_1 + "1" + oracle::len_2 + "1]=987.65",
        oracle::grad_1 + "1" + oracle::grad_2 + "1]=10.000",
        oracle::len_1 + "2" + oracle::len_2 + "2]=1.00",
        oracle::grad_1 + "2" + oracle::grad_2 + "2]=-1.500",
        oracle::len_1 + "3" + oracle::len_2 + "3]=1000.00",
        oracle::grad_1 + "3" + oracle::grad_2 + "3]=0.000"}},
  };
  for (const auto& c : cases) {
    const auto dir = e2e::fresh_dir();
    // The exit status is left unchecked because the last case does not reach the end of its
    // dialogue. There Ici is about 4.97, element 1 differs from it by about 5.03 and may be only
    // about 397 long, less than its 987.65. The section is asked again, and the four remaining
    // answers run out at the curve length.
    const auto r = filter(dir, joined(c.typed));
    const auto rows = lines_of(r.out);
    const auto file = results(dir);
    // `at` stays on the row it matched, and so does `pos` below on its line. Two equal
    // expectations in a row would therefore both be met by one line; the repeated header in the
    // first case is told apart by the count line between them. Once a search fails, the later ones
    // fail with it.
    std::size_t at = 0;
    for (const auto& row : c.rows) {
      while (at < rows.size() && !rows[at].ends_with(row)) ++at;
      EXPECT_LT(at, rows.size()) << "row " << row << "\n" << r.out;
    }
    std::size_t pos = 0;
    for (const auto& line : c.file) {
      // The line end belongs to the search text so that a number cannot match as the start of a
      // longer one, as "2.00" would within "2.000".
      pos = file.find(line + "\r\n", pos);
      EXPECT_NE(pos, std::string::npos) << "line " << line << "\n" << file;
    }
  }
}

TEST(ProfileRun, TheFailureRowIsFollowedByTheBlanksOfTheNextSection) {
  const auto dir = e2e::fresh_dir();
  std::string keys = oracle::keys_of({"2", "1000", "0", "3000", "4"});
  const auto r = headless(dir, keys);
  // The keys end at the new count prompt, so the run stops with 124 and the last screen shows the
  // section being asked again.
  EXPECT_EQ(r.status, 124);
  const auto screen = last_screen(dir);
  // The failure is on row 7 and the next header directly on row 8. The blank row that stands
  // before the first header does not appear here, because its blanks went onto the failure row.
  EXPECT_EQ(screen[7], "1" + oracle::fails);
  EXPECT_EQ(screen[8], oracle::header_1 + "1" + oracle::header_2);
  EXPECT_EQ(screen[9], oracle::count_a);
  // In filter use the row keeps its 29 blanks only on the screen: lines end without blanks.
  const auto f = filter(dir, "2\n1000\n0\n3000\n4\n");
  EXPECT_NE(f.out.find("\n1" + oracle::fails + "\n" + oracle::header_1), std::string::npos)
      << f.out;
}

TEST(ProfileRun, SeveralAnswersOnOneLineWaitOnlyAtTheNextPrompt) {
  const auto dir = e2e::fresh_dir();
  ASSERT_EQ(headless(dir, oracle::keys_of({"2 1000 0 1000 4", "1", "300 600", "1"})).status, 0);
  const auto shots = e2e::snapshots(dir / "shots");
  // A snapshot belongs to a wait for input. The first is taken at the element count; the rest of
  // that line then answers four prompts without a wait, so the second is taken at the curve count.
  ASSERT_GE(shots.size(), 2u);
  const auto second = e2e::snapshot_text(shots[1]);
  // Four prompts one right after another (wrapped at 80 columns), then the curve prompt.
  const auto expected =
      oracle::wrapped(oracle::len_1 + "1" + oracle::len_2 + "1]=" + oracle::grad_1 + "1" +
                      oracle::grad_2 + "1]=" + oracle::len_1 + "2" + oracle::len_2 +
                      "2]=" + oracle::grad_1 + "2" + oracle::grad_2 + "2]=" + oracle::count_c);
  ASSERT_EQ(second.size(), 25u);
  // Row 0 is blank, row 1 the header and row 2 the count prompt with the whole typed line behind
  // it, so the unanswered-looking prompts start at row 3.
  EXPECT_EQ(std::vector<std::string>(second.begin() + 3, second.begin() + 3 + expected.size()),
            expected);
  EXPECT_EQ(second[3 + expected.size()], "");
}

TEST(ProfileRun, TheThreeOpenChoices) {
  const auto dir = e2e::fresh_dir();
  // A count above 10 is refused and asked again (the rest of its line is dropped); a section
  // whose lengths add up to 0 is asked again; a radius of 0 of a summed curve is asked again.
  const auto r = filter(dir, joined({"12 1 2 3", "2", "100", "1", "-100", "1", "0", "5", "1", "1",
                                     "2", "11", "1", "300", "0", "600", "1"}));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected_rows = {
      "",
      oracle::header_1 + "1" + oracle::header_2,
      oracle::count_a + "12 1 2 3",
      "Элементов не может быть больше 10, введите количество снова",
      oracle::count_a + "2",
      oracle::len_1 + "1" + oracle::len_2 + "1]=100",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=1",
      oracle::len_1 + "2" + oracle::len_2 + "2]=-100",
      oracle::grad_1 + "2" + oracle::grad_2 + "2]=1",
      "Длина участка равна 0, участок не спрямляется",
      oracle::header_1 + "1" + oracle::header_2,
      oracle::count_a + "0",
      oracle::len_1 + "1" + oracle::len_2 + "1]=5",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=1",
      "Длина участка равна 0, участок не спрямляется",
      oracle::header_1 + "1" + oracle::header_2,
      oracle::count_a + "1",
      oracle::len_1 + "1" + oracle::len_2 + "1]=2",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=11",
      oracle::count_c + "1",
      oracle::curve_len_1 + "1" + oracle::curve_len_2 + "1]=300",
      oracle::radius_1 + "1" + oracle::radius_2 + "1]=0",
      "Радиус не может быть равен 0, введите радиус снова",
      oracle::radius_1 + "1" + oracle::radius_2 + "1]=600",
      oracle::sc_1 + "1" + oracle::sc_2 + "2.00",
      oracle::ici + "11.000",
      oracle::icr + "175.000",  // 700 * 0.5 / 2
      oracle::i1 + "186.000",
      oracle::i2 + "164.000",
      oracle::question_1 + "2" + oracle::question_2 + "1",
  };
  // All rows are compared, so an extra message or a prompt asked once too often fails as well. In
  // the second attempt the count is 0: element 1 is still asked for, but its length 5 does not
  // enter the sum, which stays 0.
  EXPECT_EQ(lines_of(r.out), expected_rows);
  const auto h = oracle::header_1 + "1" + oracle::header_2;
  // The file keeps accepted answers only. The count of 12, the radius of 0 and the messages about
  // them are missing here, and so are the Ici and Icr rows. Values appear as stored, 100.00 where
  // the screen has 100.
  const std::vector<std::string> expected_file = {
      h,
      oracle::count_a + "2",
      oracle::len_1 + "1" + oracle::len_2 + "1]=100.00",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=1.000",
      oracle::len_1 + "2" + oracle::len_2 + "2]=-100.00",
      oracle::grad_1 + "2" + oracle::grad_2 + "2]=1.000",
      h,
      oracle::count_a + "0",
      oracle::len_1 + "1" + oracle::len_2 + "1]=5.00",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=1.000",
      h,
      oracle::count_a + "1",
      oracle::len_1 + "1" + oracle::len_2 + "1]=2.00",
      oracle::grad_1 + "1" + oracle::grad_2 + "1]=11.000",
      oracle::count_c + "1",
      oracle::curve_len_1 + "1" + oracle::curve_len_2 + "1]=300.00",
      oracle::radius_1 + "1" + oracle::radius_2 + "1]=600.00",
      oracle::sc_1 + "1" + oracle::sc_2 + "2.00",
      oracle::i1_file + "186.000",
      oracle::i2_file + "164.000",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  EXPECT_EQ(results(dir), oracle::file_text(expected_file));

  // A curve count above 10 is refused the same way; with a curve count of 0 a radius of 0 is
  // taken, since that curve does not enter the sum.
  const auto g = filter(dir, joined({"1", "10", "2", "11", "0", "5", "0", "1"}));
  // The answers are read as one element (10 long at 2), the refused curve count 11, the count 0,
  // curve 1 with length 5 and radius 0, and the closing 1.
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_NE(g.out.find(oracle::count_c +
                       "11\nКривых не может быть больше 10, введите количество "
                       "снова\n" +
                       oracle::count_c + "0\n"),
            std::string::npos)
      << g.out;
  EXPECT_NE(g.out.find(oracle::icr + "0.000\n"), std::string::npos) << g.out;
  EXPECT_NE(results(dir).find(oracle::radius_1 + "1" + oracle::radius_2 + "1]=0.00\r\n"),
            std::string::npos);
}

// Ends of the run before the last answer: the file holds every line written so far, closed.
TEST(ProfileRun, EveryEndClosesTheFileWithItsLines) {
  const auto h = oracle::header_1 + "1" + oracle::header_2;
  // The file after the answers 2 and 1000. The gradient has no line because an answer is recorded
  // only once it has been accepted.
  const std::vector<std::string> three_lines = {h, oracle::count_a + "2",
                                                oracle::len_1 + "1" + oracle::len_2 + "1]=1000.00"};
  // `last_row` is compared as the start of the row, since the address in a runtime error message
  // is not fixed by the test. `file_lines` counts complete lines.
  struct Case {
    std::string keys;
    int status;
    std::string last_row;  // the screen row where the run ended
    std::string err;       // on stderr
    std::size_t file_lines;
  };
  const std::string prompt_i1 = oracle::grad_1 + "1" + oracle::grad_2 + "1]=";
  // The line counts show how far each run came: 32768 is refused as the count, leaving the header
  // alone, and 1e39 is too large for a length, leaving header and count. In the last case 2.5 is
  // no whole number for the closing question. Its 12 lines are the header, eight answers, Sc, I1
  // and I2; the six empty lines come only after an accepted answer.
  const Case cases[] = {
      {"2{Enter}1000{Enter}x{Enter}", 106, "Runtime error 106 at 0000:", "Runtime error 106", 3},
      {"2{Enter}1000{Enter}2,5{Enter}", 106, "Runtime error 106 at 0000:", "Runtime error 106", 3},
      {"2{Enter}1000{Enter}2{Ctrl+Break}", 255, prompt_i1 + "2^C", "", 3},
      {"2{Enter}1000{Enter}2", 124, prompt_i1 + "2", "keys ran out", 3},
      {"2{Enter}1e39{Enter}", 205, "Runtime error 205 at 0000:", "Runtime error 205", 2},
      {"32768{Enter}", 106, "Runtime error 106 at 0000:", "Runtime error 106", 1},
      {"2{Enter}1000{Enter}2{Enter}500{Enter}3.5{Enter}1{Enter}300{Enter}600{Enter}2.5{Enter}", 106,
       "Runtime error 106 at 0000:", "Runtime error 106", 12},
  };
  for (const auto& c : cases) {
    const auto dir = e2e::fresh_dir();
    const auto r = headless(dir, c.keys);
    EXPECT_EQ(r.status, c.status) << c.keys;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.keys << r.err;
    const auto screen = last_screen(dir);
    // Searches upwards from the bottom row for the last one with text, which is where the run
    // stopped.
    std::size_t last = 24;
    while (last > 0 && screen[last].empty()) --last;
    EXPECT_EQ(screen[last].rfind(c.last_row, 0), 0u) << c.keys << "\n" << screen[last];
    const auto file = results(dir);
    EXPECT_EQ(lines_of(file).size(), c.file_lines) << c.keys << file;
    EXPECT_EQ(file.substr(0, h.size() + 2), h + "\r\n") << c.keys;
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n") << c.keys;
    // The cases with three lines all stop at the first gradient, so they share one exact file.
    if (c.file_lines == 3) {
      EXPECT_EQ(file, oracle::file_text(three_lines)) << c.keys;
    }
  }
}

TEST(ProfileRun, AResultsFileThatCannotBeWrittenStopsTheRun) {
  // A directory of that name: access denied, 5, before the first prompt.
  auto dir = e2e::fresh_dir("-directory");
  fs::create_directory(dir / "rezalt1");
  auto r = headless(dir, "2{Enter}");
  EXPECT_EQ(r.status, 5);
  auto screen = last_screen(dir);
  // The message stands on the very first row: the file is opened before anything of the dialogue
  // is written.
  EXPECT_EQ(screen[0].rfind("Runtime error 005 at 0000:", 0), 0u) << screen[0];
  EXPECT_EQ(screen[1], "");
  EXPECT_NE(r.err.find("Runtime error 005"), std::string::npos);

  // A full disk: the first line cannot be written, 101. (rezalt1 is the full device itself, as
  // a link to it would be refused; making a device takes root.)
  dir = e2e::fresh_dir("-full");
  LAB_REQUIRE(geteuid() == 0, "making a full device (/dev/full's own) as rezalt1 takes root");
  // Device 1, 7 is Linux's full device. It can be opened, but writes to it fail for lack of space,
  // so the error comes at the first line and not at the opening.
  ASSERT_EQ(mknod((dir / "rezalt1").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  r = headless(dir, "2{Enter}");
  EXPECT_EQ(r.status, 101);
  screen = last_screen(dir);
  // The header is already on the screen when writing it to the file fails, so the message follows
  // on row 2.
  EXPECT_EQ(screen[1], oracle::header_1 + "1" + oracle::header_2);
  EXPECT_EQ(screen[2].rfind("Runtime error 101 at 0000:", 0), 0u) << screen[2];
  EXPECT_NE(r.err.find("Runtime error 101"), std::string::npos);

  // A read-only file, for a user who may not write it.
  dir = e2e::fresh_dir("-readonly");
  std::ofstream(dir / "rezalt1") << "kept\r\n";
  fs::permissions(dir / "rezalt1",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write a file whatever its permission bits say, so the program has to run as another
  // user for the bits to count.
  if (geteuid() == 0) {
    LAB_REQUIRE(access("/usr/bin/setpriv", X_OK) == 0,
                "setpriv (util-linux) is missing to drop root");
    // The other user must be able to enter the directory and create files there. What remains in
    // the way is the mode of rezalt1 itself.
    fs::permissions(dir, fs::perms::all);
    std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    // The command that starts the program can consist of several parts, and all of them have to
    // follow setpriv's own options.
    for (const auto& part : e2e::program_command(profile_bin)) args.push_back(part);
    args.insert(args.end(), {"--display=none", "--keys=2{Enter}"});
    r = e2e::run("/usr/bin/setpriv", args, in_dir(dir));
  } else {
    r = headless(dir, "2{Enter}");
  }
  EXPECT_EQ(r.status, 5) << r.err;
  // The old content must survive: a refused opening may not empty the file.
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"), "kept\r\n");
}

TEST(ProfileRun, FilterUseRunsFromStdin) {
  // Tabs separate answers, carriage returns are dropped, a last line needs no line end.
  const std::vector<std::string> typed = {"2", "1000", "2", "500", "3.5", "1", "300", "600", "1"};
  const auto dir = e2e::fresh_dir();
  auto r = filter(dir, "2\r\n1000\t2\r\n500 3.5\n1\n300\n600\n1");
  EXPECT_EQ(r.status, 0) << r.err;
  // The model gets the same answers with a blank in place of the tab and no carriage returns. The
  // grouping into lines has to match the input, since it decides which prompts share a row.
  const auto expected =
      oracle::straightening_run({"2", "1000 2", "500 3.5", "1", "300", "600", "1"});
  EXPECT_EQ(r.out, oracle::filter_output(expected));
  EXPECT_EQ(results(dir), oracle::file_text(expected.file));

  // Input running out: 124, the prompt written, the file closed with its lines.
  r = filter(dir, "2\n1000\n");
  EXPECT_EQ(r.status, 124);
  EXPECT_NE(r.err.find("input ran out"), std::string::npos);
  // The prompt is still found as a complete line, so the program closes the row it stopped on;
  // lines_of would drop it otherwise.
  EXPECT_EQ(lines_of(r.out).back(), oracle::grad_1 + "1" + oracle::grad_2 + "1]=");
  EXPECT_EQ(lines_of(results(dir)).size(), 3u);
  // No answers at all: the screen was cleared and the file created, empty.
  r = filter(dir, "");
  EXPECT_EQ(r.status, 124);
  // The header of section 1 is written before the first answer is read, so it is in the file even
  // when there is no input at all.
  EXPECT_EQ(e2e::read_file(dir / "rezalt1"),
            con::to_cp866(oracle::header_1 + "1" + oracle::header_2 + "\r\n"));
}

// A filter run whose stdin stays open, stopped by a signal once it waits for i[1].
int run_until_signal(const fs::path& dir, int sig) {
  // Returns the exit status, 1000 plus the signal number if the signal itself killed the program,
  // or -1 if the pipes or the write failed. The child is started by hand because the test needs
  // its process id and a stdin that stays open.
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    // The copies made by dup2 stay open. The originals must go, above all in[1]: while the child
    // held a write end of its own stdin, that pipe could never come to an end.
    for (int fd : {in[0], in[1], out[0], out[1], null_fd}) close(fd);
    // An ignored signal stays ignored across exec, so a SIGINT ignored by whatever started the
    // tests would otherwise be ignored in the program too.
    signal(SIGINT, SIG_DFL);  // as from an interactive shell
    // _exit leaves the child without flushing buffers or running exit handlers copied from the
    // test process.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(profile_bin.c_str(), profile_bin.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // With the parent's copy of the write end closed, read returns 0 once the child has ended, and
  // the loop below can stop.
  close(out[1]);
  const std::string answers = "2\n1000\n";
  if (write(in[1], answers.data(), answers.size()) < 0) return -1;
  std::string seen;
  // The echoed row with its line end shows that the length was taken, so the signal does not
  // arrive before that answer. Output may come in pieces, hence the search in everything collected
  // so far.
  const std::string awaited = "S[1]=1000\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen.find(awaited) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // Waiting at most a second at a time brings the loop back to its deadline even when the
    // program writes nothing.
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    char buf[512];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  kill(pid, sig);
  int status = 0;
  // Looks every 10 ms. After 3000 tries, about 30 seconds, a program that ignores the signal is
  // killed, and the loop goes on until it is reaped; the result is then 1009.
  for (int tries = 0; waitpid(pid, &status, WNOHANG) == 0; ++tries) {
    if (tries == 3000) kill(pid, SIGKILL);
    usleep(10000);
  }
  close(in[1]);
  close(out[0]);
  // Exit statuses end at 255, so the two outcomes cannot be confused: a handled SIGTERM gives 143,
  // one that killed the program gives 1015.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(ProfileRun, SignalsCloseTheFile) {
  if (e2e::wasm_programs())
    LAB_SKIP_BECAUSE("a signal to Node ends it at once: WebAssembly has no signal handlers");
  // SIGTERM and SIGHUP end with 128 + the signal; Ctrl+C on the terminal a filter was started
  // from is Ctrl+Break.
  for (const auto& [sig, status] : {std::pair{SIGTERM, 128 + SIGTERM},
                                    std::pair{SIGHUP, 128 + SIGHUP}, std::pair{SIGINT, 255}}) {
    const auto dir = e2e::fresh_dir(std::to_string(sig));
    EXPECT_EQ(run_until_signal(dir, sig), status) << sig;
    const auto file = results(dir);
    // Header, count and first length, the same three lines as when the keys run out at this
    // prompt.
    EXPECT_EQ(lines_of(file).size(), 3u) << file;
    EXPECT_NE(file.find("S[1]=1000.00\r\n"), std::string::npos) << file;
  }
}

}  // namespace
