/*
 * Decides who reaches the menu. instructor_name_setting turns the UTF-8 setting into the CP866
 * bytes that the name prompt would return, so admission_test can compare the two strings directly.
 * admission_test asks for the group and the name and returns at once on a match. Otherwise it puts
 * five questions and passes the number of right answers to refuse, or to admit and then credits.
 */
#include "admission_test.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/cp866.h"
#include "console/line_input.h"
#include "console/single.h"
#include "frames.h"
#include "question_bank.h"

namespace linklab {
namespace {

constexpr std::string_view default_instructor_name = "tofe";

constexpr std::array<std::string_view, 4> introduction = {
    "Вам будет дано 5 задач.", "Если, по крайней мере, на 4 из них будет дан",
    "правильный ответ, то вы будете допущены ", "к выполнению работы."};

constexpr int test_length = 5;
constexpr int admission_minimum = 4;

void start_screen(con::Console& console) {
  console.set_color(std::nullopt, 0);
  console.clear_screen();
  console.set_color(7, 1);
  console.print_text(" " + frame_top(50));
  console.print_newline();
  console.print_text(" │Лабораторная работа:     ИССЛЕДОВАНИЕ ЗВЕНЬЕВ САР.│");
  console.print_newline();
  console.print_text(" " + frame_bottom(50));
  console.print_newline();
  console.print_newline();
}

// The name is CP866 as typed, so it goes through print_bytes, while the UTF-8 literals go through
// print_text. An empty name leaves out the greeting line and its comma.
void introduce(con::Console& console, const std::string& name) {
  if (!name.empty()) {
    console.print_bytes(name);
    console.print_text(",");
    console.print_newline();
  }
  for (std::string_view line : introduction) {
    console.print_text(line);
    console.print_newline();
  }
  console.read_keys(1);
}

// Five questions q, q + s, ... counted cyclically through the bank; q and s drawn from the
// generator seeded with the clock.
float ask_five_questions(con::Console& console) {
  float right_count = 0;
  // Seeding must come before both draws, and r1 must be drawn before r2, or the same clock reading
  // would give another set of questions.
  console.randomize(console.seconds_since_midnight());
  const double r1 = console.random_unit();
  int q = 1 + con::floor_whole(question_count * r1);
  const double r2 = console.random_unit();
  // For r2 in [0, 1) the step is 1 to 4: 0.8 gives floor(3.2) + 1 = 4. The last question lies at
  // most 4 * 4 = 16 places from the first, so a bank of more than 16 questions gives no repeats.
  const int s = 1 + con::floor_whole(4 * r2);
  for (int n = 1; n <= test_length; ++n) {
    if (n > 1) {
      q += s;
      // One subtraction is enough, because q passes the end by at most 4. With 20 questions, q =
      // 18 and s = 4 the order is 18, 2, 6, 10, 14.
      if (q > question_count) q -= question_count;
    }
    if (ask_question(console, q)) right_count = con::store_single(right_count + 1);
  }
  return right_count;
}

void refuse(con::Console& console, float right_count) {
  console.clear_screen();
  console.print_text(frame_top(38));
  console.print_newline();
  console.print_text("│Вы не допущены к работе.              │");
  console.print_newline();
  console.print_text("│Число правильных ответов всего ");
  // The text around the number leaves three columns of the 38 for it, and the box of admit
  // likewise leaves three of its 53. Changing the wording or the width breaks the right edge.
  console.print_number(right_count);
  console.print_text(" !  │");
  console.print_newline();
  console.print_text(frame_bottom(38));
  console.print_newline();
  console.play_tune("o0l4EDC");
  console.read_keys(1);
}

void admit(con::Console& console, float right_count) {
  console.clear_screen();
  console.print_text(frame_top(53));
  console.print_newline();
  console.print_text("│Вы допущены к работе. Число правильных ответов ");
  console.print_number(right_count);
  console.print_text(" ! │");
  console.print_newline();
  console.print_text(frame_bottom(53));
  console.print_newline();
  console.play_tune("o3l8CDE");
  console.read_keys(1);
  console.clear_screen();
}

// The two credit lines climb from rows 23 and 24 up the scrolling area.
void credits(con::Console& console) {
  console.locate(23, 15);
  console.print_text("Кафедра Квинтары 1998 г.");
  console.locate(24, 15);
  console.print_text("                            Брестум");
  console.print_newline();
  for (int i = 0; i < 20; ++i) {
    console.print_newline();
    console.delay(0.03);
  }
  console.delay(1);
  console.clear_screen();
}

}  // namespace

InstructorName instructor_name_setting(const char* utf8_value) {
  // Null must be ruled out first, since a string_view cannot be built from it.
  if (!utf8_value) return {.name = std::string(default_instructor_name), .notice = {}};
  const std::string_view value(utf8_value);
  if (value.empty()) return {};
  // Builds each refusal of a setting: no name, so the comparison in admission_test cannot match,
  // and a notice with the reason.
  auto off = [](std::string_view why) {
    return InstructorName{
        .name = std::nullopt,
        .notice = "linklab: LINKLAB_INSTRUCTOR_NAME " + std::string(why) +
                  ", so it cannot be typed as the name; the instructor path is off"};
  };

  std::string name;
  for (std::size_t pos = 0; pos < value.size();) {
    const std::size_t start = pos;
    // next_utf8 moves pos past the character it reads, which is why the loop has no step of its
    // own.
    const char32_t c = con::next_utf8(value, pos);
    // U+FFFD stands both for malformed bytes and for a properly encoded U+FFFD. The bytes consumed
    // tell them apart, and the genuine one goes on to the code page check.
    if (c == 0xFFFD && value.substr(start, pos - start) != "\xEF\xBF\xBD")
      return off("is not valid UTF-8");
    const auto byte = con::unicode_to_cp866(c);
    if (!byte) return off("holds a character outside code page 866");
    if (c < 0x20 || c == 0x7F) return off("holds a control character");
    name += static_cast<char>(*byte);
  }
  // The size counts CP866 bytes, one per character, so 255 Cyrillic letters fit although they take
  // 510 bytes in UTF-8. The 255 in the messages is fixed text and does not follow max_length.
  const std::size_t longest = con::LineEditRules{}.max_length;
  if (name.size() > longest) return off("is longer than the 255 characters a line takes");

  // Typed as it is, or, when the prompt would drop leading blanks or stop at a comma, between
  // double quotes.
  const bool as_it_is = con::parse_input_text(name) == name;
  // An opening quote alone is put in front, so this form needs one character more than the name:
  // with a limit of 255, a name of 254 can be tried and one of 255 cannot.
  const bool quoted = name.size() < longest && con::parse_input_text('"' + name) == name;
  if (as_it_is) return {.name = name, .notice = {}};
  if (quoted)
    return {.name = name,
            .notice =
                "linklab: LINKLAB_INSTRUCTOR_NAME holds a comma or begins with a blank: "
                "type the name in double quotes"};
  // front() needs a name that is not empty. That holds here, because value was not empty and each
  // pass of the loop either added a byte or returned.
  if (name.front() == '"') return off("begins with a double quote");
  if (name.find('"') != std::string::npos)
    return off("holds a double quote as well as a comma or a leading blank");
  return off("needs double quotes round it, and 255 characters leave no room for them");
}

Admission admission_test(con::Console& console, const std::optional<std::string>& instructor_name) {
  start_screen(console);
  // The group is asked for and kept; nothing depends on it.
  [[maybe_unused]] const std::string group = console.input_text("Номер вашей группы ");
  console.print_newline();
  const std::string name = console.input_text("Ваша фамилия и инициалы ");
  console.clear_screen();
  // The match is byte for byte, so case and blanks count. An empty answer cannot match a name from
  // instructor_name_setting, which gives no name for an empty setting.
  if (instructor_name && name == *instructor_name) return Admission::instructor;

  introduce(console, name);
  const float right_count = ask_five_questions(console);
  if (right_count < admission_minimum) {
    refuse(console, right_count);
    return Admission::refused;
  }
  admit(console, right_count);
  credits(console);
  return Admission::admitted;
}

}  // namespace linklab
