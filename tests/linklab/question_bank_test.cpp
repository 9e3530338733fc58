// The question bank as data and the three answer rules.
#include "linklab/question_bank.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp866.h"
#include "console/errors.h"

namespace {

using linklab::question;

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  // next_utf8 moves pos forward itself, so the loop has no increment.
  for (std::size_t pos = 0; pos < utf8.size();) out += con::next_utf8(utf8, pos);
  return out;
}

TEST(LinklabQuestionBank, EveryTextLineFillsItsFrame) {
  for (int k = 1; k <= linklab::question_count; ++k) {
    const auto& q = question(k);
    ASSERT_FALSE(q.lines.empty()) << k;
    for (std::string_view line : q.lines) {
      const std::u32string text = code_points(line);
      // width counts the text between the borders; the 2 adds the left and right frame characters.
      // Counting code points matters because a Cyrillic letter takes two bytes in UTF-8.
      EXPECT_EQ(text.size(), static_cast<std::size_t>(q.width + 2)) << k << ": " << line;
      EXPECT_EQ(text.front(), U'\u2502') << k;
      EXPECT_EQ(text.back(), U'\u2502') << k;
      // A '?' is taken as the sign of a character that code page 866 lacks, so a question line may
      // not contain a real question mark either.
      EXPECT_EQ(con::to_cp866(line).find('?'), std::string::npos) << k << ": " << line;
    }
  }
}

// Letters that look Latin but are Cyrillic (and the Latin ones beside them).
TEST(LinklabQuestionBank, LookAlikeLettersStayWhereTheyAre) {
  struct Case {
    int k;
    std::size_t line;
    std::u32string fragment;
  };
  const Case cases[] = {
      {1, 1, U"\u041A(jw)=k/jw "},
      {1, 2, U"K(jw)=k/jwt+1"},
      {15, 2, U"\u041A(w)=k*w/SQR((t*w)^2+1)"},
      {15, 1, U"K(w)=k/w"},
      {15, 3, U"K(w)=k/SQR"},
      {2, 1, U"K(\u0440)=Y(\u0440)/X(\u0440)"},
      {2, 3, U"X(\u0440) \u0438 Y(\u0440)"},
      {8, 0, U"\u041D(t)"},
      {8, 1, U"\u041A(\u0440):"},
      {8, 2, U"H(t)=L(K(\u0440)/\u0440)"},
      {8, 4, U"H(t)=L(\u0440*\u041A(\u0440))"},
      {10, 1, U"t=0.5c:"},
      {4, 1, U"t=0.1\u0441 "},
      {5, 1, U"t1=100\u0441"},
      {9, 1, U"t=0.01\u0441,"},
      {11, 1, U"t=0.1\u0441,"},
      {12, 1, U"0.2\u0441,"},
      {12, 1, U"0.2\u0441:"},
      {14, 0, U"t=0.1\u0441 "},
  };
  for (const auto& c : cases) {
    const auto& q = question(c.k);
    // Stops before q.lines is indexed with a line that does not exist.
    ASSERT_LT(c.line, q.lines.size()) << c.k;
    EXPECT_NE(code_points(q.lines[c.line]).find(c.fragment), std::u32string::npos)
        << "question " << c.k << " line " << c.line << ": " << q.lines[c.line];
  }
}

TEST(LinklabQuestionBank, OnlyQuestionThirteenHasABlankRowBeforeTheAnswer) {
  for (int k = 1; k <= linklab::question_count; ++k)
    EXPECT_EQ(question(k).blank_after, k == 13) << k;
}

TEST(LinklabQuestionBank, VerdictWordsWithAFullStopForSixteenAndTwenty) {
  for (int k = 1; k <= linklab::question_count; ++k)
    EXPECT_EQ(question(k).full_stop, k == 16 || k == 20) << k;
}

// Choice answers are rounded before they are compared. Question 10 wants 5: 5.4 rounds to 5 and
// passes, while 4.5 goes to 4 and 5.5 to 6. Rounding halves up would accept 4.5. In question 17,
// which wants 1, 0.5 goes to 0 and 1.5 to 2.
TEST(LinklabAnswerRules, ChoiceRoundsHalfToEvenAndRangeAndExactCompare) {
  struct Case {
    int k;
    double typed;
    bool right;
  };
  // Question 14 accepts 0.15 to 0.18. As a float 0.15 is slightly larger than as a double, so
  // comparing a double answer with a float bound would reject the lower bound. Question 20 does
  // not round: 2.4 and 1.9 would both pass as 2 under the choice rule.
  const Case cases[] = {
      // the right option of each choice question, and a neighbour
      {1, 2, true},
      {1, 3, false},
      {2, 1, true},
      {2, 2, false},
      {3, 3, true},
      {3, 1, false},
      {4, 3, true},
      {4, 4, false},
      {5, 2, true},
      {5, 1, false},
      {6, 4, true},
      {6, 5, false},
      {7, 2, true},
      {7, 3, false},
      {8, 1, true},
      {8, 3, false},
      {9, 2, true},
      {9, 1, false},
      {10, 5, true},
      {10, 4, false},
      {11, 3, true},
      {11, 2, false},
      {12, 1, true},
      {12, 2, false},
      {13, 4, true},
      {13, 3, false},
      {15, 2, true},
      {15, 3, false},
      {16, 1, true},
      {16, 2, false},
      {17, 1, true},
      {17, 2, false},
      {18, 3, true},
      {18, 4, false},
      {19, 2, true},
      {19, 1, false},
      // rounding to the nearest whole number, a half to the even neighbour
      {17, 1.4, true},
      {17, 0.6, true},
      {17, 1.5, false},
      {17, 0.5, false},
      {10, 4.5, false},
      {10, 5.5, false},
      {10, 5.4, true},
      {16, 1.4, true},
      {1, 6, false},
      {1, 0, false},
      {1, -1, false},
      // the range rule in single precision, bounds included
      {14, 0.15, true},
      {14, 0.159, true},
      {14, 0.18, true},
      {14, 0.16, true},
      {14, 0.149, false},
      {14, 0.181, false},
      {14, 0, false},
      {14, 1e38, false},
      // the exact rule
      {20, 2, true},
      {20, 2.4, false},
      {20, 1.9, false},
      {20, 0, false},
      {20, 1e300, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(linklab::judge_answer(question(c.k), c.typed), c.right) << c.k << " " << c.typed;
}

TEST(LinklabAnswerRules, ValuesThatCannotBeConvertedOverflow) {
  // Choice answers must fit a signed 16-bit integer, which 40000 and -32769 do not; the range rule
  // needs a float, and 1e39 is beyond its largest value of about 3.4e38.
  for (const auto& [k, typed] : {std::pair{1, 40000.0}, {17, -32769.0}, {14, 1e39}}) {
    try {
      linklab::judge_answer(question(k), typed);
      // Reached when no exception was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << k << " " << typed << " was judged";
    } catch (const con::RuntimeError& e) {
      EXPECT_EQ(e.number, 6);
    }
  }
  // The outermost 16-bit values still convert, so they are judged as plain wrong answers and do
  // not raise the error.
  EXPECT_FALSE(linklab::judge_answer(question(1), 32767));
  EXPECT_FALSE(linklab::judge_answer(question(1), -32768));
}

}  // namespace
