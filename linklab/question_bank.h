#pragma once
// The twenty questions of the admission test and how a typed answer is judged.
#include <span>
#include <string_view>

namespace con {
class Console;
}

namespace linklab {

enum class AnswerRule {
  choice,  // the number of the right option, after rounding to a whole number
  range,   // a computed value within fixed bounds, held in single precision
  exact,   // exactly the right value, no rounding
};

struct Question {
  int width;                                // characters between the two vertical frame lines
  std::span<const std::string_view> lines;  // the text lines, each from "│" to "│"
  bool blank_after;                         // one empty row between the box and the answer
  AnswerRule rule;
  int right_option;  // choice rule
  bool full_stop;    // the verdict words end with a full stop
};

inline constexpr int question_count = 20;

// Question k, 1 to 20.
const Question& question(int k);

// Whether the typed value is right; a choice value beyond the whole-number range and a range
// value beyond single precision are overflow (con::RuntimeError 6).
bool judge_answer(const Question& q, double typed);

// Shows question k on a cleared screen, reads the answer, prints the verdict word, holds it
// for a second and returns whether the answer was right.
bool ask_question(con::Console& console, int k);

}  // namespace linklab
