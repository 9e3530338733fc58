// The admission test as a student meets it: identification, five drawn questions answered from
// the screen, the verdict boxes, the credits; and the instructor's way round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "linklab_run.h"
#include "screen_texts.h"

namespace {

using namespace linklab_test;

// An empty group and then a name that is not the instructor's, so a run goes on to the
// introduction; the "x" added by the tests leads from there to the first question.
const std::string student = "{Enter}Иванов{Enter}";

// The right answer of each question, as typed.
const std::map<int, std::string> right_answers = {
    {1, "2"},  {2, "1"},  {3, "3"},  {4, "3"},  {5, "2"},  {6, "4"},  {7, "2"},
    {8, "1"},  {9, "2"},  {10, "5"}, {11, "3"}, {12, "1"}, {13, "4"}, {14, "0.16"},
    {15, "2"}, {16, "1"}, {17, "1"}, {18, "3"}, {19, "2"}, {20, "2"},
};

// The question is recognised by its first text line on row 2, below the top border of its box.
// Screens without a question, such as the prompts, give nullopt.
std::optional<int> question_on(const std::vector<std::string>& text) {
  for (int k = 1; k <= 20; ++k)
    if (row(text, 2) == question_first_lines[k - 1]) return k;
  return std::nullopt;
}

// The questions a run with the clock at `clock` asks, in order, read from its screens.
std::vector<int> questions_asked(double clock) {
  // The questions depend on the clock alone, so a run made only to read them tells a later run at
  // the same clock what to type.
  std::string keys = student + "x";
  // "0" is the right answer to none of the twenty questions, yet it still leads on to the next
  // one.
  for (int i = 0; i < 5; ++i) keys += "0{Enter}";
  const LabRun run = run_linklab(keys, {}, clock);
  std::vector<int> asked;
  for (std::size_t i = 0; i < run.shots.size(); ++i) {
    const auto k = question_on(run.text(i));
    // A question can stand on several snapshots in a row, so a repeat of the last number is not
    // counted again.
    if (k && (asked.empty() || asked.back() != *k)) asked.push_back(*k);
  }
  return asked;
}

// Keys for the drawn questions with the first `right` of them answered correctly and the rest with
// "0": for 3 the last two answers are wrong.
std::string answers(const std::vector<int>& asked, int right) {
  std::string keys;
  for (std::size_t i = 0; i < asked.size(); ++i)
    keys += (static_cast<int>(i) < right ? right_answers.at(asked[i]) : "0") + "{Enter}";
  return keys;
}

std::string box_line(std::string_view left, int width, std::string_view right) {
  std::string line(left);
  // The line character takes several bytes in UTF-8, so it is appended as a string `width` times.
  for (int i = 0; i < width; ++i) line += "─";
  return line + std::string(right);
}

// Row `r` holds `text` from column `col` on (trailing blanks of the row dropped).
void expect_at(const std::vector<std::string>& screen, int r, int col, std::string_view text) {
  // The whole row is compared, so anything left of `col` or behind the text fails too. Column 15
  // means 14 blanks in front.
  EXPECT_EQ(row(screen, r), trimmed(std::string(col - 1, ' ') + std::string(text))) << "row " << r;
}

TEST(LinklabAdmission, FiveQuestionsStepThroughTheBankCyclically) {
  for (double clock : {100.0, 36000.0, 61234.5}) {
    const auto asked = questions_asked(clock);
    ASSERT_EQ(asked.size(), 5u) << clock;
    // The step is recovered from the first two questions; adding 20 keeps the difference from
    // going negative. Questions 18 and 2 give (2 - 18 + 20) % 20 = 4.
    const int s = (asked[1] - asked[0] + 20) % 20;
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 4);
    // Numbers run from 1 to 20, hence the shift to base 0 and back. From 18 with step 4 come 2, 6,
    // 10 and 14; a step of at most 4 cannot repeat a question within five.
    for (std::size_t i = 1; i < 5; ++i)
      EXPECT_EQ(asked[i], (asked[0] - 1 + static_cast<int>(i) * s) % 20 + 1) << clock;
    EXPECT_EQ(questions_asked(clock), asked) << "the same clock draws the same questions";
  }
}

TEST(LinklabAdmission, StartScreenIdentificationAndIntroduction) {
  const LabRun run = run_linklab("101{Enter}Иванов,И.И.{Enter}", {}, 36000);
  // The keys end at the introduction and nothing leaves the program, so the run does not finish
  // with status 0.
  EXPECT_EQ(run.result.status, 124);
  ASSERT_GE(run.shots.size(), 3u);
  const auto start = run.text(0);
  EXPECT_EQ(row(start, 1), box_line(" ┌", 50, "┐"));
  EXPECT_EQ(row(start, 3), box_line(" └", 50, "┘"));
  EXPECT_EQ(row(start, 5), std::string(group_prompt) + "?");
  const auto attr = run.attr(0);
  // Attributes are indexed from 0 while row() counts from 1. The box line fills 53 columns, so
  // column index 60 lies outside it.
  EXPECT_EQ(attr[0][0], 0x17);   // written characters stand on blue
  EXPECT_EQ(attr[0][60], 0x07);  // the rest of the first screen is black
  EXPECT_EQ(attr[3][0], 0x07);
  EXPECT_EQ(row(run.text(1), 7), std::string(name_prompt) + "?");
  EXPECT_EQ(row(run.text(1), 5), std::string(group_prompt) + "? 101");

  // The name up to the comma, then the introduction; the whole screen is blue now.
  const auto intro = run.text(2);
  EXPECT_EQ(row(intro, 1), "Иванов,");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(row(intro, 2 + i), trimmed(introduction[i]));
  }
  for (const auto& r : run.attr(2))
    for (int a : r) ASSERT_EQ(a, 0x17);

  // An empty name drops the greeting.
  const LabRun unnamed = run_linklab("{Enter}{Enter}", {}, 36000);
  // Without the greeting the introduction moves up from row 2 to row 1.
  EXPECT_EQ(row(unnamed.text(unnamed.find(std::string(introduction[0]))), 1), introduction[0]);
}

TEST(LinklabAdmission, AllFiveRightAdmitsWithVerdictWordsAndCredits) {
  const auto asked = questions_asked(36000);
  ASSERT_EQ(asked.size(), 5u);
  const LabRun run = run_linklab(student + "x" + answers(asked, 5) + "x{Esc}", {}, 36000);
  EXPECT_EQ(run.result.status, 0) << run.result.err;

  // Each verdict word stands below the answer while the program holds it.
  std::size_t at = 0;
  for (int k : asked) {
    const bool stop = k == 16 || k == 20;
    const std::string word(stop ? right_stop_word : right_word);
    // Each search starts where the last one ended, since the same verdict word comes back for
    // later questions and an earlier screen would match.
    at = run.find(std::string(question_first_lines[k - 1]), at);
    const std::size_t verdict = run.find(word, at);
    ASSERT_LT(verdict, run.shots.size());
    const auto text = run.text(verdict);
    // Finds the bottom border of the question box, whose height varies with the text. With text on
    // rows 2 to 4 this gives 5, and the answer is expected on row 6, or on row 7 for question 13.
    const int box_rows = [&] {
      int r = 2;
      while (row(text, r + 1).rfind("│", 0) == 0) ++r;
      return r + 1;
    }();
    const int answer_row = box_rows + 1 + (k == 13 ? 1 : 0);
    EXPECT_EQ(row(text, answer_row), "? " + right_answers.at(k)) << k;
    EXPECT_EQ(row(text, answer_row + 1), word) << k;
    at = verdict;
  }

  const std::size_t box = run.find(std::string(admitted_count), at);
  ASSERT_LT(box, run.shots.size());
  const auto text = run.text(box);
  EXPECT_EQ(row(text, 1), box_line("┌", 53, "┐"));
  EXPECT_EQ(row(text, 2), std::string(admitted_count) + " 5 " + std::string(admitted_tail));
  EXPECT_EQ(row(text, 3), box_line("└", 53, "┘"));

  // The credits climb one row a line end, from rows 22 and 23 to rows 2 and 3.
  std::size_t shot = box;
  for (int top = 21; top >= 2; --top) {
    // Starting one past the last match forces a new snapshot for each row climbed; otherwise the
    // same one would be found again.
    shot = run.find(std::string(credits_top), shot + 1);
    ASSERT_LT(shot, run.shots.size()) << top;
    const auto credits = run.text(shot);
    expect_at(credits, top, 15, credits_top);
    expect_at(credits, top + 1, 15, credits_bottom);
  }
  // Then the menu with item 1 highlighted.
  const std::size_t menu = run.find(std::string(menu_items[1]), shot);
  ASSERT_LT(menu, run.shots.size());
  // Attribute row 6 is screen row 7, where item 1 stands, and attribute row 8 holds item 2, which
  // must not be highlighted.
  EXPECT_EQ(run.attr(menu)[6][14], 0x01);
  EXPECT_EQ(run.attr(menu)[8][14], 0x07);
}

TEST(LinklabAdmission, FourRightAdmitsThreeRightRefuses) {
  const auto asked = questions_asked(61234.5);
  ASSERT_EQ(asked.size(), 5u);
  const LabRun four = run_linklab(student + "x" + answers(asked, 4) + "x{Esc}", {}, 61234.5);
  EXPECT_EQ(four.result.status, 0);
  const std::size_t box = four.find(std::string(admitted_count));
  ASSERT_LT(box, four.shots.size());
  EXPECT_EQ(row(four.text(box), 2),
            std::string(admitted_count) + " 4 " + std::string(admitted_tail));
  four.find(trimmed(menu_items[0]), box);

  // The last answer wrong shows the wrong word.
  const int last = asked.back();
  const bool stop = last == 16 || last == 20;
  four.find(std::string(stop ? wrong_stop_word : wrong_word));

  const LabRun three = run_linklab(student + "x" + answers(asked, 3) + "x", {}, 61234.5);
  // There is no Esc among the keys, so status 0 shows that a refusal ends the program by itself.
  EXPECT_EQ(three.result.status, 0) << three.result.err;
  const std::vector<std::string> want = {
      box_line("┌", 38, "┐"),
      std::string(refused_line),
      std::string(refused_count) + " 3 " + std::string(refused_tail),
      box_line("└", 38, "┘"),
  };
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(row(three.screen, r), want[r - 1]) << r;
  // The refusal has the final screen to itself: nothing of the last question may remain below the
  // box.
  for (int r = 5; r <= 25; ++r) EXPECT_EQ(row(three.screen, r), "") << r;
}

TEST(LinklabAdmission, InstructorNameOpensTheMenuAtOnce) {
  // One setting of the variable, the name typed at the prompt, and whether that opens the menu or
  // is taken as a student's name.
  struct Case {
    const char* what;
    // A bare variable name removes the variable, which brings in the default; it also keeps
    // run_linklab from setting "tofe" itself.
    std::vector<std::string> env;
    std::string typed;
    bool menu;
    std::string notice = "";  // what the one line on stderr at start says, if any
  };
  const std::string name = "LINKLAB_INSTRUCTOR_NAME=";
  // The two notices differ in effect: with `off` no typed name opens the menu, with `quotes` the
  // name still works if it is typed in double quotes, which protect a comma or a leading blank.
  const std::string off = "the instructor path is off", quotes = "type the name in double quotes";
  const Case cases[] = {
      {"default name", {"LINKLAB_INSTRUCTOR_NAME"}, "tofe", true},
      {"leading blanks dropped", {"LINKLAB_INSTRUCTOR_NAME"}, "   tofe", true},
      {"capital letter", {"LINKLAB_INSTRUCTOR_NAME"}, "Tofe", false},
      {"trailing blank", {"LINKLAB_INSTRUCTOR_NAME"}, "tofe ", false},
      {"set to a Cyrillic name", {name + "Учитель"}, "Учитель", true},
      {"default no longer works", {name + "Учитель"}, "tofe", false},
      {"empty disables", {name}, "tofe", false},
      {"empty disables for the empty name", {name}, "", false},
      {"a double quote inside", {name + "O\"Brien"}, "O\"Brien", true},
      {"255 characters", {name + std::string(255, 'a')}, std::string(255, 'a'), true},
      {"a comma, typed in quotes", {name + "Иванов, И.И."}, "\"Иванов, И.И.\"", true, quotes},
      {"a comma, typed as it is", {name + "Иванов, И.И."}, "Иванов, И.И.", false, quotes},
      {"a leading blank, typed in quotes", {name + " Петрова"}, "\" Петрова\"", true, quotes},
      {"a double quote first", {name + "\"tofe"}, "\"tofe", false, off},
      {"a double quote and a comma", {name + "a,\"b"}, "a,\"b", false, off},
      {"256 characters", {name + std::string(256, 'a')}, std::string(255, 'a'), false, off},
      {"outside CP866", {name + "to€fe"}, "tofe", false, off},
      {"not UTF-8", {name + "to\xFF" + "fe"}, "tofe", false, off},
      {"a tab", {name + "to\tfe"}, "tofe", false, off},
  };
  for (const auto& c : cases) {
    const LabRun run = run_linklab("{Enter}" + c.typed + "{Enter}", c.env);
    EXPECT_EQ(run.result.status, 124) << c.what;
    const auto last = run.text(run.shots.size() - 1);
    if (c.menu) {
      // No greeting, test or credits: the menu with no item highlighted.
      EXPECT_EQ(run.shots.size(), 3u) << c.what;
      // Items stand on every second row: index 4 is on screen row 15, which is attribute row 14.
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row(last, 2 * i + 7), std::string(14, ' ') + trimmed(menu_items[i])) << c.what;
        EXPECT_EQ(run.attr(run.shots.size() - 1)[2 * i + 6][14 + 23], 0x07) << c.what;
      }
    } else {
      // The introduction is looked for on any row, because the case with an empty name has no
      // greeting above it.
      EXPECT_NE(std::find(last.begin(), last.end(), std::string(introduction[0])), last.end())
          << c.what;
    }
    // Said once, first, or not at all.
    const std::string& err = run.result.err;
    const std::string head = "linklab: LINKLAB_INSTRUCTOR_NAME ";
    if (c.notice.empty()) {
      EXPECT_EQ(err.find(head), std::string::npos) << c.what << err;
    } else {
      EXPECT_EQ(err.rfind(head, 0), 0u) << c.what << err;
      // The notice must come before the first line end. If it is missing, find gives npos, the
      // largest value, and the comparison fails as well.
      EXPECT_LT(err.find(c.notice), err.find('\n')) << c.what << err;
      // Searching from position 1 skips the message at the very start, so a second one would be
      // found.
      EXPECT_EQ(err.find(head, 1), std::string::npos) << c.what << err;
    }
  }
}

TEST(LinklabAdmission, AnswerTooLargeForAChoiceEndsWithOverflow) {
  const auto asked = questions_asked(100);
  std::string keys = student + "x";
  for (int k : asked) {
    // Questions 14 and 20 take 40000 as just a wrong answer, so the keys go on to the first
    // question that converts it. Five different questions cannot all be these two, so one is
    // reached.
    if (k == 14 || k == 20) {
      keys += "40000{Enter}";  // judged, no conversion
      continue;
    }
    keys += "40000{Enter}";
    break;
  }
  const LabRun run = run_linklab(keys, {}, 100);
  EXPECT_EQ(run.result.status, 6) << run.result.err;
  EXPECT_NE(run.result.err.find("Error 6 "), std::string::npos) << run.result.err;
  bool reported = false;
  // The message may stand on any row, and what follows "pgm-ctr:" is not compared.
  for (const auto& line : run.screen) reported |= line.rfind("Error 6  at pgm-ctr:", 0) == 0;
  EXPECT_TRUE(reported);
}

}  // namespace
