// Bad input at every prompt of the three programs, headless (--display=none): each prompt is
// reached by a road of good answers and then given each kind of bad input in turn. Only what
// the programs define may follow: the value read, linklab's error screen, the run-time error
// report with its number as the exit status, profile's error stop 106 or 205, a refusal with
// its message. Every run must also leave sound screens (25 lines of valid UTF-8 in every
// snapshot and in the last screen), nothing on stderr but the run's own message, and for
// profile every line written so far in "rezalt1", each ended by CR LF.
//
// End of input at a prompt: no keys follow the bad answer's line except the answers the road
// still needs, so most runs end at the next wait with the key script run out. That end is
// defined: exit status 124 and "keys ran out" on stderr ("input ran out" in filter use), after
// every file is closed and the snapshots and the last screen are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "detector_test/detector_run.h"
#include "linklab_test/linklab_run.h"
#include "linklab_test/oracle.h"
#include "linklab_test/screen_texts.h"
#include "profile_test/profile_oracle.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// ---- the bad inputs, and what each way of reading makes of them ----

struct BadInput {
  const char* what;
  std::string keys;   // typed before Enter
  double number;      // input_number (linklab, detector)
  std::string text;   // input_text (linklab's name)
  bool token = true;  // profile: the line holds a token (an empty line does not end the wait)
  std::optional<int> whole = std::nullopt;    // profile's read_integer (none: error 106)
  std::optional<double> real = std::nullopt;  // profile's read_real (none: error 106)
};

const std::string zeros_and_five = std::string(299, '0') + "5";

// The line editors keep the first 255 characters (profile's 126): of the 300 only zeros.
const BadInput bad_inputs[] = {
    {"empty line", "", 0, "", false},
    {"letters", "abc", 0, "abc"},
    {"300 characters", zeros_and_five, 0, std::string(255, '0'), true, 0, 0},
    {"control keys", "{Tab}{Ctrl+B}{F1}{Del}", 0, "", false},
    {"Cyrillic", "абв", 0, "абв"},
    {"minus", "-", 0, "-"},
    {"point", ".", 0, "."},
    {"exponent alone", "e5", 0, "e5"},
    {"exponent without digits", "1e", 1, "1e"},
    {"beyond single precision", "1e39", 1e39, "1e39", true, std::nullopt, 1e39},
    {"beyond 16 bits", "40000", 40000, "40000", true, std::nullopt, 40000},
    {"minus zero", "-0", -0.0, "-0", true, 0, -0.0},
    {"number and junk", "12abc", 12, "12abc"},
};

// The characters the keys put on the line (control keys put none).
std::string shown(const BadInput& input) { return input.keys.starts_with('{') ? "" : input.keys; }

// The first `count` characters of a UTF-8 text.
std::string first_chars(const std::string& utf8, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t seen = 0; pos < utf8.size() && seen < count; ++seen)
    for (++pos; pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80;) ++pos;
  return utf8.substr(0, pos);
}

// ---- what every run must leave ----

bool valid_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int length = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || i + length > s.size()) return false;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// 25 lines in every snapshot and in the last screen, each ended by LF, valid UTF-8; 25 rows of
// 80 attributes.
void expect_sound_screens(const fs::path& dir) {
  std::vector<fs::path> texts = {dir / "screen.txt"};
  const auto shots = e2e::snapshots(dir / "shots");
  EXPECT_FALSE(shots.empty());
  for (const auto& shot : shots) {
    texts.push_back(shot.string() + ".txt");
    const auto attr = e2e::snapshot_attr(shot);
    EXPECT_EQ(attr.size(), 25u) << shot;
    for (const auto& row : attr) EXPECT_EQ(row.size(), 80u) << shot;
  }
  for (const auto& file : texts) {
    const std::string text = e2e::read_file(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << file;
    EXPECT_TRUE(text.ends_with('\n')) << file;
    EXPECT_TRUE(valid_utf8(text)) << file;
  }
}

// The screen's rows without the empty ones at the end.
std::vector<std::string> written_rows(const std::vector<std::string>& screen) {
  std::vector<std::string> rows = screen;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string last_row(const std::vector<std::string>& screen) {
  const auto rows = written_rows(screen);
  return rows.empty() ? "" : rows.back();
}

std::string keys_ran_out(const std::string& program) { return program + ": keys ran out\n"; }

// The run-time error report: stderr gets its text after the program's name, and then one line
// that explains it in Russian and English; a row of the screen starts with the report (the rest
// of that row may still hold what was there).
void expect_report(const std::string& program, const e2e::Run& run,
                   const std::vector<std::string>& screen, const std::string& start) {
  const std::string prefix = program + ": ";
  EXPECT_EQ(run.err.rfind(prefix + start, 0), 0u) << run.err;
  ASSERT_TRUE(run.err.ends_with('\n')) << run.err;
  const std::size_t end = run.err.find('\n');
  const std::string report = run.err.substr(prefix.size(), end - prefix.size());
  const std::string explanation = run.err.substr(end + 1);
  EXPECT_EQ(explanation.rfind(prefix, 0), 0u) << run.err;
  EXPECT_EQ(std::count(explanation.begin(), explanation.end(), '\n'), 1) << run.err;
  EXPECT_NE(explanation.find(" / "), std::string::npos) << run.err;
  EXPECT_TRUE(std::any_of(screen.begin(), screen.end(),
                          [&](const std::string& r) { return r.rfind(report, 0) == 0; }))
      << "no row starts with " << report;
}

std::string name_of(std::string what) {
  for (char& c : what)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return what;
}

// ---- linklab ----

using linklab_test::row;
using linklab_test::trimmed;

// Clock 36007 draws questions 14 (a range), 17, 20 (exactly 2), 3 and 6 (options).
constexpr double question_clock = 36007;

struct Verdict {
  int error = 0;  // overflow (6), or 0 and the verdict
  bool right = false;
};

// Option questions: the right option after rounding half to even (overflow beyond 16 bits);
// question 14: a single-precision value from 0.15 to 0.18 (overflow beyond single
// precision); question 20: exactly 2.
Verdict judge(int question, double v) {
  if (question == 14) {
    if (std::fabs(v) > FLT_MAX) return {6};
    const float a = static_cast<float>(v);
    return {0, a >= 0.15f && a <= 0.18f};
  }
  if (question == 20) return {0, v == 2};
  const double whole = std::nearbyint(v);
  if (std::fabs(whole) > 32767) return {6};
  const int right_option = question == 17 ? 1 : question == 3 ? 3 : 4;  // 6: option 4
  return {0, whole == right_option};
}

// The good parameters k = 1, t = 1, d = 0.5 with one of them replaced. It fails before the
// step table when the value is beyond single precision, t = 0 (a division by zero) or
// |d| >= 1 (a negative root or no oscillation). d = 0 is the undamped link, shown.
bool link_fails(int parameter, double v) {
  if (std::fabs(v) > FLT_MAX) return true;
  if (parameter == 1) return v == 0;
  if (parameter == 2) return std::fabs(v) >= 1;
  return false;
}

enum class LinklabPromptKind { group, name, question, parameter };

struct LinklabPrompt {
  std::string what;
  LinklabPromptKind kind;
  int position = 0;   // question: 1 to 5; parameter: the menu item 1 to 4
  int parameter = 0;  // 0 k, 1 t, 2 d
  int count = 0;      // how many parameters the link asks for
  friend void PrintTo(const LinklabPrompt& p, std::ostream* out) { *out << p.what; }
};

std::vector<LinklabPrompt> linklab_prompts() {
  std::vector<LinklabPrompt> prompts = {{"group", LinklabPromptKind::group},
                                        {"name", LinklabPromptKind::name}};
  for (int p = 1; p <= 5; ++p)
    prompts.push_back({"answer_" + std::to_string(p), LinklabPromptKind::question, p});
  const char* links[] = {"inertial", "real_differentiating", "integrating", "oscillating"};
  const int counts[] = {2, 2, 1, 3};
  for (int item = 1; item <= 4; ++item)
    for (int p = 0; p < counts[item - 1]; ++p)
      prompts.push_back({std::string(links[item - 1]) + "_" + "ktd"[p],
                         LinklabPromptKind::parameter, item, p, counts[item - 1]});
  return prompts;
}

class LinklabBadInput : public testing::TestWithParam<LinklabPrompt> {};

TEST_P(LinklabBadInput, OnlyDefinedOutcomes) {
  using namespace linklab_test;
  const LinklabPrompt& prompt = GetParam();
  const int drawn[] = {14, 17, 20, 3, 6};
  for (const BadInput& input : bad_inputs) {
    SCOPED_TRACE(input.what);
    const std::string bad = input.keys + "{Enter}";
    std::string keys;
    switch (prompt.kind) {
      case LinklabPromptKind::group:
        keys = bad;
        break;
      case LinklabPromptKind::name:
        keys = "{Enter}" + bad;
        break;
      case LinklabPromptKind::question:
        keys = "{Enter}Иванов{Enter}x";
        for (int p = 1; p < prompt.position; ++p) keys += "0{Enter}";
        keys += bad;
        break;
      case LinklabPromptKind::parameter:
        keys = to_menu;
        for (int i = 0; i < prompt.position; ++i) keys += "{Space}";
        keys += "{Enter}";
        for (int p = 0; p < prompt.count; ++p)
          keys += p == prompt.parameter ? bad : std::string(p == 2 ? ".5" : "1") + "{Enter}";
        break;
    }
    const LabRun run = run_linklab(keys, {}, question_clock);
    expect_sound_screens(run.dir);
    const auto& screen = run.screen;

    if (prompt.kind == LinklabPromptKind::question) {
      const int question = drawn[prompt.position - 1];
      const Verdict verdict = judge(question, input.number);
      if (verdict.error) {
        EXPECT_EQ(run.result.status, 6);
        expect_report("linklab", run.result, screen, "Error" + seven_digits(6) + " at pgm-ctr:");
        continue;
      }
      EXPECT_EQ(run.result.status, 124);
      EXPECT_EQ(run.result.err, keys_ran_out("linklab"));
      // The question's last snapshot holds its verdict on the last written row.
      std::optional<std::size_t> last;
      for (std::size_t i = 0; i < run.shots.size(); ++i)
        if (row(run.text(i), 2) == question_first_lines[question - 1]) last = i;
      ASSERT_TRUE(last) << "question " << question << " never shown";
      const bool stop = question == 20;
      EXPECT_EQ(last_row(run.text(*last)), verdict.right ? (stop ? right_stop_word : right_word)
                                                         : (stop ? wrong_stop_word : wrong_word));
      continue;
    }

    EXPECT_EQ(run.result.status, 124);
    EXPECT_EQ(run.result.err, keys_ran_out("linklab"));
    switch (prompt.kind) {
      case LinklabPromptKind::group:  // nothing depends on the group: the name is asked next
        EXPECT_EQ(last_row(screen), trimmed(std::string(name_prompt) + "? "));
        break;
      case LinklabPromptKind::name: {  // the introduction addresses the student by name
        std::string rows;
        std::size_t r = 0;
        for (; r < screen.size() && screen[r] != introduction[0]; ++r) rows += screen[r];
        EXPECT_LT(r, screen.size());
        EXPECT_EQ(rows, input.text.empty() ? "" : input.text + ",");
        break;
      }
      case LinklabPromptKind::parameter: {
        const double v = input.number;
        if (link_fails(prompt.parameter, v)) {  // the keys after it lead back to the menu
          const std::size_t error = run.find(std::string(error_top));
          if (error < run.shots.size()) {
            EXPECT_EQ(row(run.text(error), 2), error_bottom);
          }
          break;
        }
        LinkCase c{static_cast<Link>(prompt.position - 1), 1, 1, 0.5};
        (prompt.parameter == 0 ? c.k : prompt.parameter == 1 ? c.t : c.d) = static_cast<float>(v);
        EXPECT_EQ(row(screen, 1), trimmed(step_titles[prompt.position - 1]));
        EXPECT_EQ(std::vector<std::string>(screen.begin() + 1, screen.begin() + 21), step_rows(c));
        break;
      }
      case LinklabPromptKind::question:
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, LinklabBadInput, testing::ValuesIn(linklab_prompts()),
                         [](const auto& info) { return info.param.what; });

// ---- detector ----

struct DetectorInput {
  const char* name;
  std::string good;  // the answer of the road
  bool divides;      // 0 is a division by zero on a later page
};

// The ten inputs in the order they are asked. A value beyond single precision is overflow (6)
// where it is stored; 0 for n, Fpr, dFr, R or Fv divides by zero (11); a negative n takes the
// root of a negative number on page 6 (5).
const DetectorInput detector_inputs[] = {
    {"n", ".8", true},      {"Fpr", "465000", true}, {"dFr", "50000", true}, {"R", "15000", true},
    {"Fv", "10000", true},  {"Cout1", "10", false},  {"Cm1", "8", false},    {"Ck", "100", false},
    {"n_csv", "25", false}, {"Ik1", ".01", false},
};

int detector_error(std::size_t input, double v) {
  if (std::fabs(v) > FLT_MAX) return 6;
  if (detector_inputs[input].divides && v == 0) return 11;
  if (input == 0 && v < 0) return 5;
  return 0;
}

class DetectorBadInput : public testing::TestWithParam<std::size_t> {};

TEST_P(DetectorBadInput, OnlyDefinedOutcomes) {
  const std::size_t at = GetParam();
  for (const BadInput& input : bad_inputs) {
    SCOPED_TRACE(input.what);
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < std::size(detector_inputs); ++i)
      typed.push_back(i == at ? input.keys : detector_inputs[i].good);
    auto line = [&](std::size_t i) { return typed[i] + "{Enter}"; };
    // The opening pages, then the six calculation pages, each closed by a key.
    const std::string keys = "{Enter}{Enter}{Enter}{Enter}" + line(0) + line(1) + line(2) +
                             "{Enter}{Enter}" + line(3) + line(4) + "{Enter}" + line(5) + line(6) +
                             line(7) + "{Enter}" + line(8) + line(9) + "{Enter}{Enter}";
    const auto r = detector_test::run_detector(keys, detector_test::generated_picture());
    expect_sound_screens(r.dir);
    const int error = detector_error(at, input.number);
    EXPECT_EQ(r.result.status, error);
    if (error) {
      expect_report(
          "detector", r.result, r.screen,
          "Error" + detector_test::sixteen_digits(static_cast<float>(error)) + " at pgm-ctr:");
    } else {
      EXPECT_EQ(r.result.err, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DetectorBadInput,
                         testing::Range<std::size_t>(0, std::size(detector_inputs)),
                         [](const auto& info) { return detector_inputs[info.param].name; });

// ---- profile ----

// The road: two elements (1000, 2) and (500, 3.5), one curve (310, 600), then the answer 1.
const std::vector<std::string> road = {"2", "1000", "2", "500", "3.5", "1", "310", "600", "1"};
enum Step {
  a_count,
  s1_length,
  i1_gradient,
  s2_length,
  i2_gradient,
  c_count,
  skp1_length,
  r1_radius,
  continue_answer
};

std::string prompt_at(int step) {
  using oracle::curve_len_1, oracle::curve_len_2, oracle::grad_1, oracle::grad_2, oracle::len_1,
      oracle::len_2, oracle::question_1, oracle::question_2;
  switch (step) {
    case a_count:
      return oracle::count_a;
    case s1_length:
    case s2_length:
      return len_1 + std::to_string(step / 2 + 1) + len_2 + std::to_string(step / 2 + 1) +
             oracle::close;
    case i1_gradient:
    case i2_gradient:
      return grad_1 + std::to_string(step / 2) + grad_2 + std::to_string(step / 2) + oracle::close;
    case c_count:
      return oracle::count_c;
    case skp1_length:
      return curve_len_1 + "1" + curve_len_2 + "1" + oracle::close;
    case r1_radius:
      return oracle::radius_1 + "1" + oracle::radius_2 + "1" + oracle::close;
    default:
      return question_1 + "2" + question_2;
  }
}

// A negative zero writes as 0: the 48-bit real has no negative zero.
std::string fixed(double v, int decimals) { return oracle::fixed(v + 0.0, decimals); }

// The lines of rezalt1 written once the answer v at `step` is taken (the others from the road).
std::vector<std::string> lines_after(int step, double v) {
  using oracle::header_1, oracle::header_2, oracle::i1_file, oracle::i2_file, oracle::sc_1,
      oracle::sc_2;
  switch (step) {
    case a_count:
    case c_count:
      return {prompt_at(step) + std::to_string(static_cast<int>(v))};
    case s1_length:
    case s2_length:
      return {prompt_at(step) + fixed(v, 2)};
    case i1_gradient:
    case i2_gradient:
      return {prompt_at(step) + fixed(v, 3)};
    case skp1_length:
      return {};
    case r1_radius: {
      const double icr = 310 / v * 700 / 1500, ici = 2.5;
      return {prompt_at(skp1_length) + "310.00", prompt_at(step) + fixed(v, 2),
              sc_1 + "1" + sc_2 + "1500.00", i1_file + fixed(icr + ici, 3),
              i2_file + fixed(icr - ici, 3)};
    }
    default:
      if (v <= 1) return std::vector<std::string>(6, "");
      return {header_1 + "2" + header_2};
  }
}

// The refusals of an answer that cannot be used.
using oracle::too_many_curves, oracle::too_many_elements, oracle::zero_radius;

struct ProfilePrompt {
  const char* what;
  int step;
  friend void PrintTo(const ProfilePrompt& p, std::ostream* out) { *out << p.what; }
};

const ProfilePrompt profile_prompts[] = {
    {"element_count", a_count},           {"element_length", s1_length},
    {"element_gradient", i1_gradient},    {"curve_count", c_count},
    {"curve_length", skp1_length},        {"curve_radius", r1_radius},
    {"continue_answer", continue_answer},
};

class ProfileBadInput : public testing::TestWithParam<ProfilePrompt> {};

TEST_P(ProfileBadInput, OnlyDefinedOutcomes) {
  const int step = GetParam().step;
  const bool whole = step == a_count || step == c_count || step == continue_answer;
  std::vector<std::string> file = {oracle::header_1 + "1" + oracle::header_2};
  std::string keys;
  for (int s = 0; s < step; ++s) {
    keys += road[s] + "{Enter}";
    for (const auto& l : lines_after(s, std::stod(road[s]))) file.push_back(l);
  }
  for (const BadInput& input : bad_inputs) {
    SCOPED_TRACE(input.what);
    e2e::HeadlessOptions options;
    options.dir = e2e::fresh_dir(name_of(input.what));
    const auto headless = e2e::run_headless(PROFILE_BIN, keys + input.keys + "{Enter}", options);
    const e2e::Run& run = headless.result;
    const auto& dir = headless.dir;
    expect_sound_screens(dir);
    const auto screen = written_rows(headless.screen);
    ASSERT_FALSE(screen.empty());
    // The prompt's rows with the line as typed (126 characters at most).
    const auto answered = oracle::wrapped(prompt_at(step) + first_chars(shown(input), 126));
    auto last_rows = [&](std::size_t n) {
      return std::vector<std::string>(screen.end() - std::min(screen.size(), n), screen.end());
    };

    std::vector<std::string> expected_file = file;
    const std::optional<double> value =
        whole ? (input.whole ? std::optional<double>(*input.whole) : std::nullopt) : input.real;
    if (!input.token) {  // the wait goes on: the run ends there with the keys run out
      EXPECT_EQ(run.status, 124);
      EXPECT_EQ(run.err, keys_ran_out("profile"));
      EXPECT_EQ(screen.back(), prompt_at(step));
    } else if (!value || std::fabs(*value) > 1.7e38) {  // error stop 106, or 205 beyond range
      const int error = value ? 205 : 106;
      EXPECT_EQ(run.status, error);
      expect_report("profile", run, screen, "Runtime error " + std::to_string(error) + " at 0000:");
      auto above = last_rows(answered.size() + 1);
      above.pop_back();
      EXPECT_EQ(above, answered);
    } else if ((step == a_count || step == c_count) && *value > 10) {  // refused, asked again
      EXPECT_EQ(run.status, 124);
      EXPECT_EQ(run.err, keys_ran_out("profile"));
      EXPECT_EQ(last_rows(2),
                (std::vector<std::string>{step == a_count ? too_many_elements : too_many_curves,
                                          prompt_at(step)}));
    } else if (step == r1_radius && *value == 0) {
      EXPECT_EQ(run.status, 124);
      EXPECT_EQ(run.err, keys_ran_out("profile"));
      EXPECT_EQ(last_rows(2), (std::vector<std::string>{zero_radius, prompt_at(step)}));
    } else {  // taken: its lines are in the file, the next prompt waits (or the run ends)
      for (const auto& l : lines_after(step, *value)) expected_file.push_back(l);
      if (step == continue_answer && *value <= 1) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(last_rows(answered.size()), answered);
      } else {
        EXPECT_EQ(run.status, 124);
        EXPECT_EQ(run.err, keys_ran_out("profile"));
        EXPECT_EQ(screen.back(), prompt_at(step == continue_answer ? a_count : step + 1));
      }
    }
    std::string expected_text;
    for (const auto& l : expected_file) expected_text += l + "\r\n";
    EXPECT_EQ(con::cp866_to_utf8(e2e::read_file(dir / "rezalt1")), expected_text);
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, ProfileBadInput, testing::ValuesIn(profile_prompts),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
