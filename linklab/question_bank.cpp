/*
 * Holds the twenty test questions as constant tables and runs one question at a time on the
 * console. Each bank row joins the boxed text of a question with the rule that judges it.
 * ask_question looks the row up, draws the box, reads a number, hands it to judge_answer and
 * prints the verdict. judge_answer touches no console, and the tables are constant, so one
 * question leaves nothing behind for the next except the returned bool.
 */
#include "question_bank.h"

#include <array>

#include "console/console.h"
#include "console/single.h"
#include "frames.h"

namespace linklab {
namespace {

// Option 2: the inertial link divides k by jwt+1. The box is 60 characters wide inside, as its
// bank row says, so an edited text needs lines of equal length and the same width there.
constexpr std::string_view q1[] = {
    "│Укажите комплексный коэффициент передачи инерционного звена:│",
    "│          1)     К(jw)=k/jw                                 │",
    "│          2)     K(jw)=k/jwt+1                              │",
    "│          3)     K(jw)=jwk/jwt+1                            │",
};
constexpr std::string_view q2[] = {
    "│Как правильно определяется передаточная функция:│",
    "│          1)     K(р)=Y(р)/X(р)                 │",
    "│          2)     K(р)=X(р)/Y(р)                 │",
    "│где X(р) и Y(р) - входной и выходной сигналы.   │",
    "│                                                │",
};
// Option 3: the modulus is sqrt(3^2 + 4^2) = 5.
constexpr std::string_view q3[] = {
    "│Чему равен модуль комплексного коэффициента передачи,если│",
    "│его мнимая часть равна 4, а действительная - 3:          │",
    "│          1)     7                                       │",
    "│          2)     1                                       │",
    "│          3)     5                                       │",
};
// Option 3: the response (k/t)*exp(-t1/t) starts at 20 / 0.1 = 200 when t1 is 0.
constexpr std::string_view q4[] = {
    "│Чему равно значение переходной характеристики реального дифференцирующего│",
    "│звена с параметрами: k=20, t=0.1с при t1=0 (t1 - текущее время):         │",
    "│          1)      10                                                     │",
    "│          2)      20                                                     │",
    "│          3)     200                                                     │",
    "│          4)     100                                                     │",
};
// Option 2: 15*(1 - exp(-100/10)) is about 14.9993, so the link has settled at k.
constexpr std::string_view q5[] = {
    "│Чему равно значение переходной характеристики инерционного       │",
    "│звена с параметрами: k=15, t=10 при t1=100с (t1 - текущее время):│",
    "│          1)     10                                              │",
    "│          2)     15                                              │",
    "│          3)     1.5                                             │",
    "│          4)     1                                               │",
};
// Option 4: far above resonance the phase of a second-order link tends to -180 degrees, and this f
// is large enough to reach that limit.
constexpr std::string_view q6[] = {
    "│Чему равно значение ФЧХ колебательного звена при f=9999999999999 Гц:│",
    "│          1)       0                                                │",
    "│          2)      90                                                │",
    "│          3)     -90                                                │",
    "│          4)    -180                                                │",
    "│          5)     180                                                │",
};
// Option 2: the gain is k/w = 2/4 = 0.5.
constexpr std::string_view q7[] = {
    "│Чему равно значение АЧХ интегрирующего звена с параметром k=2│",
    "│при круговой частоте w=4:                                    │",
    "│          1)     1                                           │",
    "│          2)     0.5                                         │",
    "│          3)     2                                           │",
    "│          4)     4                                           │",
    "│                                                             │",
};
// Option 1: a unit step has the transform 1/р, so the output before the inverse transform is
// K(р)/р.
constexpr std::string_view q8[] = {
    "│Как связаны между собой переходная характеристика звена Н(t)  │",
    "│и его передаточная  функция К(р):                             │",
    "│          1)     H(t)=L(K(р)/р)                               │",
    "│          2)     H(t)=L(K(р))                                 │",
    "│          3)     H(t)=L(р*К(р))                               │",
    "│где L - обратное преобразование Лапласа.                      │",
    "│                                                              │",
};
// Option 2: the numerator gives +90 degrees and the denominator takes off arctan(100*0.01) = 45.
constexpr std::string_view q9[] = {
    "│Чему равно значение ФЧХ для реального дифференцирующего звена с параметрами:│",
    "│k=20 и t=0.01с, при круговой частоте w=100:                                 │",
    "│          1)       0                                                        │",
    "│          2)      45                                                        │",
    "│          3)     -45                                                        │",
    "│          4)      90                                                        │",
};
// Option 5: the response grows as k*t, here 10*0.5 = 5.
constexpr std::string_view q10[] = {
    "│Чему равно значение переходной характеристики интегрирующего звена│",
    "│с параметром k=10 при t=0.5c:                                     │",
    "│          1)     2                                                │",
    "│          2)     4                                                │",
    "│          3)     3                                                │",
    "│          4)     6                                                │",
    "│          5)     5                                                │",
};
// Option 3: the phase is -arctan(w*t), and w = 1/t makes that -arctan(1) = -45 degrees whatever k
// is.
constexpr std::string_view q11[] = {
    "│Чему равно значение ФЧХ для инерционного звена с параметрами:│",
    "│k=8, t=0.1с, на круговой частоте, равной 1/t:                │",
    "│          1)       0 град                                    │",
    "│          2)      45 град                                    │",
    "│          3)     -45 град                                    │",
    "│          4)      60 град                                    │",
    "│          5)     -60 град                                    │",
};
// Option 1: after one time constant the response is 20*(1 - exp(-1)), about 12.64.
constexpr std::string_view q12[] = {
    "│Чему равно значение переходной характеристики инерционного звена│",
    "│с параметрами: k=20 и t=0.2с, в момент времени 0.2с:            │",
    "│                                                                │",
    "│          1)     12.6                                           │",
    "│          2)     15                                             │",
    "│          3)     8.4                                            │",
    "│          4)     20                                             │",
};
// Option 4: the phase of k/jw is -90 degrees at every positive frequency, so k and f do not
// matter.
constexpr std::string_view q13[] = {
    "│Чему равно значение ФЧХ интегрирующего звена │",
    "│с параметром k=10 на частоте f=20 Гц:        │",
    "│          1)     -20 град                    │",
    "│          2)      60 град                    │",
    "│          3)     -45 град                    │",
    "│          4)     -90 град                    │",
};
// Has no options, so it is judged by range: w = 2*pi*100 is about 628.3, and 10/sqrt(62.83^2 + 1)
// is about 0.159, between range_low and range_high.
constexpr std::string_view q14[] = {
    "│Параметры инерционного звена: k=10, t=0.1с │",
    "│Рассчитайте значение АЧХ при f=100 Гц      │",
    "│и введите полученное значение              │",
};
// Option 2: the w in the numerator makes the gain 0 at w = 0; option 3 is the inertial link.
constexpr std::string_view q15[] = {
    "│ Укажите АЧХ реального дифференцирующего звена:  │",
    "│    1)     K(w)=k/w                              │",
    "│    2)     К(w)=k*w/SQR((t*w)^2+1)               │",
    "│    3)     K(w)=k/SQR((t*w)^2+1)                 │",
};
constexpr std::string_view q16[] = {
    "│Комплексный коэффициент усиления является функцией частоты(1) или времени(2)│",
};
constexpr std::string_view q17[] = {
    "│Что такое переходная характеристика:            │",
    "│    1)     реакция на ступенчатую функцию       │",
    "│    2)     реакция на синусоидальный сигнал     │",
    "│    3)     реакция на сигнал произвольной формы │",
};
constexpr std::string_view q18[] = {
    "│    Укажите переходную функцию интегрирующего звена:   │",
    "│                                                       │",
    "│          1)     H(t1)=(k/t)*exp(-t/t1)                │",
    "│          2)     H(t1)=k*(1-exp(-t/t1))                │",
    "│          3)     H(t1)=k*t1                            │",
    "│          4)     H(t1)=k*(1+exp(-t/t1))                │",
    "│    Где k и t - постоянные звена, а t1 - текущее время │",
};
// Option 2: its transform gives K(р) = k/(T*р + 1), in agreement with the answer to q1.
constexpr std::string_view q19[] = {
    "│Укажите дифференциальное уравнение инерционного звена:│",
    "│                                                      │",
    "│          1)     Dy/Dt=k*X                            │",
    "│          2)     T*Dy/Dt+Y=k*X                        │",
    "│          3)     T*Dy/Dt+Y=k*Dx/Dt                    │",
};
// The right answer, 2, comes from exact_answer and not from the bank row.
constexpr std::string_view q20[] = {
    "│Переходная функция звена является функцией частоты(1) или времени(2)│",
};

// The place in the table is the question number, starting at 1. A missing row would still compile,
// as a question of width 0 without lines, so the rows must be kept in step with question_count.
// The 0 for right_option in the range and exact rows is not read by judge_answer. The spans refer
// to the q arrays, which therefore need static storage.
constexpr std::array<Question, question_count> bank = {{
    {60, q1, false, AnswerRule::choice, 2, false},  {48, q2, false, AnswerRule::choice, 1, false},
    {57, q3, false, AnswerRule::choice, 3, false},  {73, q4, false, AnswerRule::choice, 3, false},
    {65, q5, false, AnswerRule::choice, 2, false},  {68, q6, false, AnswerRule::choice, 4, false},
    {61, q7, false, AnswerRule::choice, 2, false},  {62, q8, false, AnswerRule::choice, 1, false},
    {76, q9, false, AnswerRule::choice, 2, false},  {66, q10, false, AnswerRule::choice, 5, false},
    {61, q11, false, AnswerRule::choice, 3, false}, {64, q12, false, AnswerRule::choice, 1, false},
    {45, q13, true, AnswerRule::choice, 4, false},  {43, q14, false, AnswerRule::range, 0, false},
    {49, q15, false, AnswerRule::choice, 2, false}, {76, q16, false, AnswerRule::choice, 1, true},
    {48, q17, false, AnswerRule::choice, 1, false}, {55, q18, false, AnswerRule::choice, 3, false},
    {54, q19, false, AnswerRule::choice, 2, false}, {68, q20, false, AnswerRule::exact, 0, true},
}};

struct VerdictWords {
  std::string_view right, wrong;
};
constexpr VerdictWords plain_words{"Правильно", "Неправильно"};
constexpr VerdictWords full_stop_words{"Правильно.", "Неправильно."};

// Float bounds, to match the typed value after store_single: 0.15f lies slightly above 0.15, so a
// typed 0.15 left in double precision would miss the lower bound. They belong to the rule, so a
// second range question would share them.
constexpr float range_low = 0.15f, range_high = 0.18f;
constexpr double exact_answer = 2;

}  // namespace

// at() checks the index: k = 0 turns into a huge unsigned value and k = 21 into 20, and both throw
// std::out_of_range.
const Question& question(int k) { return bank.at(static_cast<std::size_t>(k - 1)); }

bool judge_answer(const Question& q, double typed) {
  switch (q.rule) {
    case AnswerRule::choice:
      // Rounding comes first, so 1.8 counts as option 2.
      return con::to_whole(typed) == q.right_option;
    case AnswerRule::range: {
      const float a = con::store_single(typed);
      return a >= range_low && a <= range_high;
    }
    case AnswerRule::exact:
      // Compared in double precision without rounding, so 1.9 is wrong here though the choice rule
      // would take it as 2.
      return typed == exact_answer;
  }
  // Reached only if rule holds a value outside the enumerators; such a question counts as answered
  // wrongly.
  return false;
}

// The order matters: the box must be complete before input_number asks for the answer, and the
// verdict is known before any word is printed. An overflow thrown by judge_answer leaves through
// here, so no verdict appears and the caller gets no result.
bool ask_question(con::Console& console, int k) {
  const Question& q = question(k);
  console.clear_screen();
  console.print_text(frame_top(q.width));
  console.print_newline();
  for (std::string_view line : q.lines) {
    console.print_text(line);
    console.print_newline();
  }
  console.print_text(frame_bottom(q.width));
  console.print_newline();
  if (q.blank_after) console.print_newline();
  const bool right = judge_answer(q, console.input_number());
  const VerdictWords& words = q.full_stop ? full_stop_words : plain_words;
  console.print_text(right ? words.right : words.wrong);
  console.print_newline();
  // The next screen clears at once; hold the verdict long enough to be read.
  console.delay(1);
  return right;
}

}  // namespace linklab
